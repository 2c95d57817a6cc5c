#pragma once
// The daily table of Review Data: one row per day of the chosen period, one
// column per time slot with the mean of that slot's readings, and the day's
// mean coloured against the user's target limits. Above it the period and user
// selectors and the export, e-mail and print buttons; a double-click on a date,
// or Enter on a row, lists that day's readings.

#include <QStringList>

#include "views/tevrin_review_view.h"

class CTevrinAllDataView : public CTevrinReviewView {
    Q_OBJECT
public:
    static constexpr int IDC_SUMMARY_TAB = 1004;
    static constexpr int IDC_BY_DATE_TAB = 1005;
    static constexpr int IDC_HOME = 1006;
    static constexpr int IDC_EXPORT = 1007;
    static constexpr int IDC_MAIL = 1008;
    static constexpr int IDC_BY_TIME_TAB = 1009;
    static constexpr int IDC_BY_MEALTIME_TAB = 1010;
    static constexpr int IDC_DOWNLOAD = 1011;
    static constexpr int IDC_MANUAL = 1012;
    static constexpr int IDC_SETUP = 1013;
    static constexpr int IDC_ALL_DATA = 1014;
    static constexpr int IDC_SEARCH = 1060;
    static constexpr int IDC_PRINT = 1167;
    static constexpr int IDC_PERIOD = 1059;
    static constexpr int IDC_USER = 1185;
    static constexpr int IDC_START = 1200;
    static constexpr int IDC_END = 1201;
    static constexpr int IDC_LIST = 1061;

    explicit CTevrinAllDataView(QWidget* parent = nullptr);
    ~CTevrinAllDataView() override;

    // Rebuilds the table from the statistics tables; returns TRUE.
    BOOL FillDailyTable();

    void OnListDblClk(int nItem, int nSubItem);

    // The cell text of a mean in mg/dL (GlucoseForm::TableCell).
    static CString MeanText(int value, BOOL bMmol);

    // What a screen reader reads for a cell: the row's date, the column's
    // heading as the language file has it, and the cell's text, as in
    // "31-03-2011, before sleep: 95".
    QString CellName(int nItem, int nSubItem) const;

protected:
    void LoadTexts() override;
    QString ListName() const override;
    void SetUpOnce() override;

private:
    // The columns' headings unwrapped, in column order.
    QStringList m_headings;
};
