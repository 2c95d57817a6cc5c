/*
 * Tests the summary view. PercentText must give whole-number shares rounded down, computed without
 * floating point. The fixture fills the global period tables and language strings by hand: 40
 * readings over 28 days, 10 above, 25 within and 5 below, ranging from 20 to 600, with limits 70
 * and 180. It then checks the labels, counts, shares, readings per day, unit conversion, the
 * per-slot distribution rows and what a screen reader reads for each figure. These tables are
 * global, so TearDown resets the totals, profile and language set.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>

#include <string>

#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/tevrin_summary_view.h"

namespace {

// Shares are rounded down: 25 of 40 gives 62 and 2 of 3 gives 66. A total of 0 gives "0 %" even
// with a count of 7. 21474836 x 100 = 2147483600, which is just under INT_MAX.
TEST(SummaryPercent, ExactIntegerShares) {
    const struct {
        int n, total;
        const char* text;
    } cases[] = {
        {29, 50, "58 %"}, // 0.58 x 100 in floating point would be 57
        {10, 40, "25 %"}, {25, 40, "62 %"},
        {5, 40, "12 %"},  {40, 40, "100 %"},
        {1, 3, "33 %"},   {2, 3, "66 %"},
        {0, 40, "0 %"},   {0, 0, "0 %"},
        {7, 0, "0 %"},    {21474836, 21474836, "100 %"}, // no overflow in n x 100
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTevrinSummaryView::PercentText(c.n, c.total), c.text) << c.n << " of " << c.total;
}

// The view on its own, filled from tables set by hand.
class SummaryTexts : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_langSummarySet = CLangSummarySet();
        // The format strings keep their "%s" and "%d", and the expected labels contain them as
        // written, so the view puts them into labels unformatted.
        g_langSummarySet.m_strExcessTarget = "Excess%s";
        g_langSummarySet.m_strTarget = "target%d";
        g_langSummarySet.m_strBelowTarget = "Below";
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_profile.m_nLimit[LIMIT_LOW] = 70;
        g_dataManager.m_profile.m_nLimit[LIMIT_HIGH] = 180;
        g_dataManager.m_vecUserIds = {"anna", "bob"};
        g_strCurrentUser = "bob";
        // The view is initialised before the tables are filled; the tests refill it with
        // FillSummaryList and UpdateSummaryTexts.
        m_view.OnInitialUpdate();
        // 40 readings over 28 days (12 days with two, 16 with one): 10 above,
        // 25 within, 5 below.
        for (auto& s : g_slotStats)
            s = SlotStats();
        PeriodState::m_nDayCount = 28;
        for (int d = 0; d < 28; ++d)
            g_dayStats[d].m_nCount = d < 12 ? 2 : 1;
        PeriodTotals::m_all.m_nCount = 40;
        PeriodTotals::m_all.m_nMax = 600;
        PeriodTotals::m_all.m_nMin = 20;
        PeriodTotals::m_excess.m_nCount = 10;
        PeriodTotals::m_target.m_nCount = 25;
        PeriodTotals::m_below.m_nCount = 5;
    }
    void TearDown() override {
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_vecUserIds.clear();
        g_langSummarySet = CLangSummarySet();
        PeriodTotals::m_all = PeriodAll();
        PeriodTotals::m_excess = PeriodBand();
        PeriodTotals::m_target = PeriodBand();
        PeriodTotals::m_below = PeriodBand();
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::string text(int id) const { return m_view.Text(id)->text().toStdString(); }

    qvtest::IsolatedEnvironment m_env;
    CTevrinSummaryView m_view;
};

TEST_F(SummaryTexts, CountsSharesAndLabelsInBothUnits) {
    const struct {
        int mmol;
        const char* above;
        const char* within;
        const char* below;
        const char* highest;
        const char* lowest;
        const char* rowAbove;
        const char* rowWithin;
        const char* rowBelow;
    } cases[] = {
        {0, "Excess%s ( > 180 ) ", "target%d ( 70 ~ 180 ) ", "Below ( < 70 ) ", "600 mg/dl", "20 mg/dl",
         "Excess%s (>180) ", "target%d (70~180) ", "Below (<70) "},
        {1, "Excess%s ( > 10.0 ) ", "target%d ( 3.9 ~ 10.0 ) ", "Below ( < 3.9 ) ", "33.3 mmol/L",
         "1.1 mmol/L", "Excess%s (>10.0) ", "target%d (3.9~10.0) ", "Below (<3.9) "},
    };
    for (const auto& c : cases) {
        g_dataManager.m_profile.m_bMmol = c.mmol;
        m_view.FillSummaryList();
        m_view.UpdateSummaryTexts();
        SCOPED_TRACE(c.mmol);
        EXPECT_EQ(text(CTevrinSummaryView::IDC_LABEL_ABOVE), c.above);
        EXPECT_EQ(text(CTevrinSummaryView::IDC_LABEL_WITHIN), c.within);
        EXPECT_EQ(text(CTevrinSummaryView::IDC_LABEL_BELOW), c.below);
        EXPECT_EQ(text(CTevrinSummaryView::IDC_HIGHEST), c.highest);
        EXPECT_EQ(text(CTevrinSummaryView::IDC_LOWEST), c.lowest);
        EXPECT_EQ(m_view.List()->GetItemText(3, 0), c.rowAbove);
        EXPECT_EQ(m_view.List()->GetItemText(4, 0), c.rowWithin);
        EXPECT_EQ(m_view.List()->GetItemText(5, 0), c.rowBelow);
        // Counts stay integers in either unit.
        EXPECT_EQ(text(CTevrinSummaryView::IDC_TOTAL), "40");
        // 40 / 28 = 1.428..., shown with two decimals. The shares are rounded down: 10/40 = 25,
        // 25/40 = 62.5 to 62, 5/40 = 12.5 to 12.
        EXPECT_EQ(text(CTevrinSummaryView::IDC_PER_DAY), "1.43"); // 40 / 28
        EXPECT_EQ(text(CTevrinSummaryView::IDC_COUNT_ABOVE), "10");
        EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_ABOVE), "25 %");
        EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_WITHIN), "62 %");
        EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_BELOW), "12 %");
    }
    // The user combo box is refilled with the texts.
    EXPECT_EQ(m_view.UserCombo()->count(), 2);
    EXPECT_EQ(m_view.UserCombo()->currentText().toStdString(), "bob");
}

TEST_F(SummaryTexts, EmptyPeriodAndEmptySlots) {
    // All totals are emptied, and only slot 2 holds a reading: one value of 100, within the
    // target.
    PeriodTotals::m_all = PeriodAll();
    PeriodTotals::m_excess = PeriodBand();
    PeriodTotals::m_target = PeriodBand();
    PeriodTotals::m_below = PeriodBand();
    for (int d = 0; d < 28; ++d)
        g_dayStats[d].m_nCount = 0;
    g_slotStats[2].m_nCount = 1;
    g_slotStats[2].m_nMax = g_slotStats[2].m_nMin = g_slotStats[2].m_nMean = g_slotStats[2].m_nSum = 100;
    g_slotStats[2].m_target.m_nCount = 1;
    m_view.FillSummaryList();
    m_view.UpdateSummaryTexts();
    EXPECT_EQ(text(CTevrinSummaryView::IDC_TOTAL), "0");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PER_DAY), "0");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_ABOVE), "0 %");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_WITHIN), "0 %");
    // With no readings, the highest value is shown as an empty text rather than 0.
    EXPECT_EQ(text(CTevrinSummaryView::IDC_HIGHEST), "");
    CListCtrlExt* list = m_view.List();
    // Column 3 lists slot 2's six rows: its range, 100, one reading, 0 above, 1 within and 0
    // below.
    const char* slot2[6] = {"( 100 ~ 100 )", "100", "1", "0", "1", "0"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(list->GetItemText(row, 3), slot2[row]) << row;
        EXPECT_EQ(list->GetItemText(row, 1), "") << row; // not "( 0 ~ 0 )" or "0"
    }
}

TEST_F(SummaryTexts, ReadingsPerDay) {
    const struct {
        int days;
        int perDay;
        const char* text;
    } cases[] = {{28, 2, "2.00"}, {3, 1, "1.00"}, {0, 2, "0"}, {28, 0, "0"}};
    for (const auto& c : cases) {
        PeriodState::m_nDayCount = c.days;
        for (int d = 0; d < 28; ++d)
            g_dayStats[d].m_nCount = c.perDay;
        m_view.UpdateSummaryTexts();
        EXPECT_EQ(text(CTevrinSummaryView::IDC_PER_DAY), c.text) << c.days << " days";
    }
    // 7 readings over 3 days.
    PeriodState::m_nDayCount = 3;
    g_dayStats[0].m_nCount = 3;
    g_dayStats[1].m_nCount = 0;
    g_dayStats[2].m_nCount = 4;
    // (3 + 0 + 4) / 3 = 2.333..., shown as "2.33"; the day with no readings still counts as a day.
    m_view.UpdateSummaryTexts();
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PER_DAY), "2.33");
}

// A screen reader reads each figure by the caption the background picture puts
// beside it, in the user's language, and then by the figure itself; the
// distribution's figures by their row and their column.
TEST_F(SummaryTexts, FiguresReadByTheirCaptionsInTheUsersLanguage) {
    // The guard restores the language tables that LoadSummarySetTexts and LoadGraphTexts replace.
    qvtest::LanguageTablesGuard tables;
    const struct {
        int id;
        const char* english;
        const char* german;
        const char* figure;
    } figures[] = {
        {CTevrinSummaryView::IDC_TOTAL, "measuring number of times", "Anzahl der Messungen", "40"},
        {CTevrinSummaryView::IDC_PER_DAY, "average", "Mittelwert", "1.43"},
        {CTevrinSummaryView::IDC_HIGHEST, "maximum", "Maximum", "600 mg/dl"},
        {CTevrinSummaryView::IDC_LOWEST, "minimum", "Minimum", "20 mg/dl"},
        {CTevrinSummaryView::IDC_COUNT_ABOVE, "Excess ( > 180 ), measuring number of times",
         "Über ( > 180 ), Anzahl der Messungen", "10"},
        {CTevrinSummaryView::IDC_COUNT_WITHIN, "target ( 70 ~ 180 ), measuring number of times",
         "im Ziel ( 70 ~ 180 ), Anzahl der Messungen", "25"},
        {CTevrinSummaryView::IDC_COUNT_BELOW, "Below ( < 70 ), measuring number of times",
         "Unter ( < 70 ), Anzahl der Messungen", "5"},
        {CTevrinSummaryView::IDC_PERCENT_ABOVE, "Excess ( > 180 ), %", "Über ( > 180 ), %", "25 %"},
        {CTevrinSummaryView::IDC_PERCENT_WITHIN, "target ( 70 ~ 180 ), %", "im Ziel ( 70 ~ 180 ), %", "62 %"},
        {CTevrinSummaryView::IDC_PERCENT_BELOW, "Below ( < 70 ), %", "Unter ( < 70 ), %", "12 %"},
    };
    // Language 1 gives the English captions and language 3 the German ones.
    for (int lang : {1, 3}) {
        g_dataManager.LoadSummarySetTexts(lang);
        g_dataManager.LoadGraphTexts(lang);
        // UpdateSummaryTexts is run again after each language load, so the accessible names follow
        // the loaded texts.
        m_view.UpdateSummaryTexts();
        for (const auto& f : figures) {
            SCOPED_TRACE(std::to_string(f.id) + " in language " + std::to_string(lang));
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_view.Text(f.id));
            ASSERT_NE(iface, nullptr);
            EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), lang == 1 ? f.english : f.german);
            // Each band's caption joins the band label and its limits to the column's caption; the
            // description is the figure exactly as shown.
            EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), f.figure);
        }
    }
}

} // namespace
