#pragma once
// The daily table of Review Data: one row per day of the chosen period, one
// column per time slot with the mean of that slot's readings, and the day's
// mean coloured against the user's target limits. Above it the period and user
// selectors and the export, e-mail and print buttons; a double-click on a date
// lists that day's readings.

#include "controls/background_painter.h"
#include "views/pane_view.h"

class CDateTimeEditCtrl;
class CImageButton;
class CListCtrlExt;
class CPeriodSelection;
class QComboBox;
class QLabel;

class CTevrinAllDataView : public CPaneView {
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
    static constexpr int kButtonCount = 13;

    explicit CTevrinAllDataView(QWidget* parent = nullptr);
    ~CTevrinAllDataView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) override;
    void Refresh() override;
    void OnFrameClosing() override;

    // The selectors back to their defaults (default period, "4 weeks", users).
    void ResetRange();
    // Rebuilds the table from the statistics tables; returns TRUE.
    BOOL FillDailyTable();
    // Computes again the period this screen showed and refills the table (after
    // a dialog that computed a period of its own).
    void RecomputePeriod();

    void OnListDblClk(int nItem, int nSubItem);
    void OnExportCsv();
    void OnMailReport();
    void OnPrint();

    // The cell text of a mean in mg/dL (GlucoseForm::TableCell).
    static CString MeanText(int value, BOOL bMmol);

    CImageButton* Button(int id) const;
    CListCtrlExt* List() const { return m_pList; }
    QComboBox* PeriodCombo() const { return m_pPeriod; }
    QComboBox* UserCombo() const { return m_pUser; }
    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }
    CPeriodSelection* Selection() const { return m_pSelection; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CImageButton* m_pButtons[kButtonCount];
    QLabel* m_pTabPicture;
    QComboBox* m_pPeriod;
    QComboBox* m_pUser;
    CDateTimeEditCtrl* m_pStart;
    CDateTimeEditCtrl* m_pEnd;
    CListCtrlExt* m_pList;
    CPeriodSelection* m_pSelection;
    CBackgroundPainter m_painter;
    bool m_bListReady = false;
    bool m_bStateSaved = false;
};
