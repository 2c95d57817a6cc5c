#pragma once
// The summary of Review Data: for the chosen period the number of readings, the
// readings per day, the highest and lowest reading, how many lie above, within
// and below the target range with their shares, and a six-row table over the
// eight time slots of the day. The same selectors and buttons as the daily table.

#include "views/tevrin_review_view.h"

class QLabel;

class CTevrinSummaryView : public CTevrinReviewView {
    Q_OBJECT
public:
    static constexpr int IDC_ALL_DATA = 1003;
    static constexpr int IDC_EXPORT = 1007;
    static constexpr int IDC_HOME = 1008;
    static constexpr int IDC_MAIL = 1009;
    static constexpr int IDC_DOWNLOAD = 1015;
    static constexpr int IDC_SETUP = 1016;
    static constexpr int IDC_MANUAL = 1017;
    static constexpr int IDC_SEARCH = 1060;
    static constexpr int IDC_ALL_DATA_TAB = 1162;
    static constexpr int IDC_BY_DATE_TAB = 1164;
    static constexpr int IDC_BY_TIME_TAB = 1165;
    static constexpr int IDC_BY_MEALTIME_TAB = 1166;
    static constexpr int IDC_PRINT = 1167;
    static constexpr int IDC_LIST = 1084;
    static constexpr int IDC_PERIOD = 1095;
    static constexpr int IDC_END = 1096;
    static constexpr int IDC_START = 1097;
    static constexpr int IDC_USER = 1185;
    // The static texts, in id order from 1085 (total) to 1100 (below label).
    static constexpr int IDC_TOTAL = 1085;
    static constexpr int IDC_PER_DAY = 1086;
    static constexpr int IDC_HIGHEST = 1087;
    static constexpr int IDC_LOWEST = 1088;
    static constexpr int IDC_COUNT_ABOVE = 1089;
    static constexpr int IDC_COUNT_WITHIN = 1090;
    static constexpr int IDC_COUNT_BELOW = 1091;
    static constexpr int IDC_PERCENT_ABOVE = 1092;
    static constexpr int IDC_PERCENT_WITHIN = 1093;
    static constexpr int IDC_PERCENT_BELOW = 1094;
    static constexpr int IDC_LABEL_ABOVE = 1098;
    static constexpr int IDC_LABEL_WITHIN = 1099;
    static constexpr int IDC_LABEL_BELOW = 1100;
    static constexpr int kTextCount = 13;

    explicit CTevrinSummaryView(QWidget* parent = nullptr);
    ~CTevrinSummaryView() override;

    // Rebuilds the table from the per-slot statistics; returns TRUE.
    BOOL FillSummaryList();
    // The six rows of the per-slot summary into a list with its nine columns (the
    // Print & Export dialog's summary list is the same).
    static BOOL FillSummaryRows(CListCtrlExt* pList);
    // The counts, shares, per-day average, highest and lowest, and the user combo box.
    void UpdateSummaryTexts();

    // n of N as "%d %" of n x 100 / N in integers, truncated; "0 %" when either is 0.
    static CString PercentText(int n, int total);

    QLabel* Text(int id) const;

protected:
    void LoadTexts() override;
    QString ListName() const override;
    void SetUpOnce() override;

private:
    void Refill();

    QLabel* m_pTexts[kTextCount];
};
