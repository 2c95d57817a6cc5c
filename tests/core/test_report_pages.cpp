// The printed report's page content, built without Qt on the recording device:
// the daily table of a short period across a new year in mmol/L with its reading
// list, the summary table composed from another language's texts, a period
// without days; and the readings the list is made of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "printing/print_layout.h"
#include "printing/recording_print_device.h"
#include "report/printed_report.h"
#include "tests/report_globals.h"

namespace {

using Texts = std::vector<std::string>;

ReadingRecord Reading(const char* dateTime, const char* value, int meal) {
    ReadingRecord r;
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nMealCode = meal;
    return r;
}

// The texts from the first one equal to first to the end.
Texts From(const Texts& texts, const std::string& first) {
    const auto at = std::find(texts.begin(), texts.end(), first);
    return Texts(at, texts.end());
}

using qvtest::kEnglishDailyHeader;
using qvtest::kEnglishDailyLegend;
const Texts kEnglishListHeader = {"No.", "Date", "Time", "Result", "before/after meal"};

class ReportPages : public ::testing::Test {
protected:
    ReportPages() {
        g_strCurrentUser = "jana";
        UserProfile& p = g_dataManager.m_profile;
        std::snprintf(p.m_szName, sizeof p.m_szName, "%s", "Jana Dvo\xC5\x99\xC3\xA1k");
        p.m_nSex = 0;
        p.m_dtBirth.SetDate(1985, 11, 23);
        p.m_nDateFormat = 1;
        p.m_bMmol = 0;
        p.m_nLimit[LIMIT_LOW] = 72;
        p.m_nLimit[LIMIT_HIGH] = 162;
        // 30 December 2011 to 1 January 2012: the start is the day before.
        PeriodState::m_dtStart.SetDate(2011, 12, 29);
        PeriodState::m_nDayCount = 3;
        g_langSummarySet.m_strAverageResult = "average blood glucose result";
    }

    int Print(int kind, int list) { return PrintReport(layout, &device, kind, list); }

    qvtest::ReportInputs m_inputs;
    CPrintLayout layout;
    CRecordingPrintDevice device{2490, 3508};
};

TEST_F(ReportPages, DailyTableAndReadingListOfThreeDaysInMmol) {
    g_dataManager.m_profile.m_bMmol = 1;
    // mmol/L is (mg/dL x 10000 / 1802, whole) / 100 with one decimal: 100 -> 5.54
    // -> 5.5; 130 -> 7.21 -> 7.2; 250 -> 13.87 -> 13.9. 600 and 10 are words, 0
    // (no reading) one space.
    g_slotDayStats[2][0].m_nMean = 100;
    g_dayStats[0].m_nMean = 100;
    g_slotDayStats[4][1].m_nMean = 600;
    g_dayStats[1].m_nMean = 600;
    g_slotDayStats[0][2].m_nMean = 10;
    g_slotDayStats[7][2].m_nMean = 250;
    g_dayStats[2].m_nMean = 130;
    g_dataManager.m_vecPeriodReadings = {Reading("201201010705", "250", 4),
                                         Reading("201112302359", "010", 0)};
    ASSERT_EQ(Print(REPORT_TOTAL, 1), 1);

    // The term in dashes, month first, then the legend and the table; the list's
    // term in dots; the list's dates in dots and its times on the 24-hour clock.
    Texts expected = {"(Term : 12-30-2011 ~ 01-01-2012 )"};
    expected.insert(expected.end(), kEnglishDailyLegend.begin(), kEnglishDailyLegend.end());
    expected.insert(expected.end(), kEnglishDailyHeader.begin(), kEnglishDailyHeader.end());
    const Texts rows[] = {
        {"12-30-2011", " ", " ", "5.5", " ", " ", " ", " ", " ", "5.5"},
        {"12-31-2011", " ", " ", " ", " ", "Hi", " ", " ", " ", "Hi"},
        {"01-01-2012", "Lo", " ", " ", " ", " ", " ", " ", "13.9", "7.2"},
        {"Blood Glucose data(total)", "(Term : 12.30.2011 ~ 01.01.2012 )"},
    };
    for (const Texts& row : rows)
        expected.insert(expected.end(), row.begin(), row.end());
    expected.insert(expected.end(), kEnglishListHeader.begin(), kEnglishListHeader.end());
    const Texts list = {"1", "01.01.2012", "07:05", "13.9 mmol/L", "after exercise",
                        "2", "12.30.2011", "23:59", "Lo",          "Not chosen"};
    expected.insert(expected.end(), list.begin(), list.end());
    EXPECT_EQ(From(device.Texts(), expected.front()), expected);
    EXPECT_EQ(device.CountOf(CRecordingPrintDevice::Op::StartPage), 1);
}

TEST_F(ReportPages, SummaryTableComposedFromTheLanguageTexts) {
    g_nCurrentLang = 3;
    CLangTotalPrint& tp = g_langTotalPrint;
    tp.m_strShortDawn = "Fr\xC3\xBCh";
    tp.m_strB = "V";
    tp.m_strA = "N";
    tp.m_strBreakfast = "Fr\xC3\xBChst\xC3\xBC\x63k";
    tp.m_strLunch = "Mittag";
    tp.m_strAfterLunch = "Nachmittag";
    tp.m_strDinner = "Abend";
    tp.m_strBedtime = "Nacht";
    tp.m_strRange = "Bereich";
    tp.m_strShortAverage = "Mittel";
    tp.m_strTimes = "Anzahl";
    g_langByDateSet.m_strItem = "Posten";
    CLangSummarySet& ss = g_langSummarySet;
    ss.m_strShortExcess = "Hoch";
    ss.m_strShortTarget = "Ziel";
    ss.m_strShortBelow = "Tief";
    ss.m_strBeforeMealAfternoon = "vor dem Mittagessen";
    ss.m_strAfterMealAfternoon = "nach dem Mittagessen";
    ss.m_strBeforeMealEvening = "vor dem Abendessen";
    // Dawn: four readings from 72 to 250, mean 161: one above 162, two within,
    // one at the low limit (below). Before dinner: 600 and 10.
    SlotStats& dawn = g_slotStats[0];
    dawn.m_nMax = 250;
    dawn.m_nMin = 72;
    dawn.m_nMean = 161;
    dawn.m_nCount = 4;
    dawn.m_excess.m_nCount = 1;
    dawn.m_target.m_nCount = 2;
    dawn.m_below.m_nCount = 1;
    SlotStats& dinner = g_slotStats[5];
    dinner.m_nMax = 600;
    dinner.m_nMin = 10;
    dinner.m_nMean = 305;
    dinner.m_nCount = 2;
    dinner.m_excess.m_nCount = 1;
    dinner.m_below.m_nCount = 1;
    ASSERT_EQ(Print(REPORT_SUMMARY, 0), 1);

    const Texts texts = device.Texts();
    // The summary kind pairs "A" with "After Lunch" in the legend's second line.
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  "V Mittag = vor dem Mittagessen, N Nachmittag = nach dem Mittagessen , V Abend = vor dem "
                  "Abendessen"),
        texts.end());
    // Ranges and means are plain numbers (600 is no "Hi" here); a slot without
    // readings has empty range and mean cells and counts of 0.
    const Texts rows[] = {
        {"Posten", "Fr\xC3\xBCh", "V Fr\xC3\xBChst\xC3\xBC\x63k", "N Fr\xC3\xBChst\xC3\xBC\x63k", "V Mittag",
         "N Mittag", "V Abend", "N Abend", "V Nacht"},
        {"Bereich", "(250 ~ 72)", " ", " ", " ", " ", "(600 ~ 10)", " ", " "},
        {"Mittel", "161", " ", " ", " ", " ", "305", " ", " "},
        {"Anzahl", "4", "0", "0", "0", "0", "2", "0", "0"},
        {"Hoch (>162)", "1", "0", "0", "0", "0", "1", "0", "0"},
        {"Ziel (72~162)", "2", "0", "0", "0", "0", "0", "0", "0"},
        {"Tief (<72)", "1", "0", "0", "0", "0", "1", "0", "0"},
    };
    Texts expected;
    for (const Texts& row : rows)
        expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(From(texts, "Posten"), expected);
}

TEST_F(ReportPages, APeriodWithoutDaysPrintsEmptyTermsAndHeaderRowsAlone) {
    PeriodState::m_nDayCount = 0;
    ASSERT_EQ(Print(REPORT_TOTAL, 1), 1);
    // A man's birth date has no trailing space, whatever the kind.
    Texts expected = {"Blood Glucose Report",
                      "average blood glucose result",
                      "Patient name :  Jana Dvo\xC5\x99\xC3\xA1k ",
                      "ID:  jana ",
                      "Male , 1985-11-23",
                      "(Term :  ~  )"};
    expected.insert(expected.end(), kEnglishDailyLegend.begin(), kEnglishDailyLegend.end());
    expected.insert(expected.end(), kEnglishDailyHeader.begin(), kEnglishDailyHeader.end());
    expected.insert(expected.end(), {"Blood Glucose data(total)", "(Term :  ~  )"});
    expected.insert(expected.end(), kEnglishListHeader.begin(), kEnglishListHeader.end());
    EXPECT_EQ(device.Texts(), expected);
}

// The period of the fixture is 30 December 2011 to 1 January 2012: the readings
// of those days in their order, the others (and a damaged date-time) left out.
TEST_F(ReportPages, TheListHoldsTheReadingsOfThePeriodsDays) {
    g_dataManager.ReplaceReadings(
        {qvtest::StoredReading("201201020000", 1, "100"), qvtest::StoredReading("201201012359", 2, "101"),
         qvtest::StoredReading("201112311200", 3, "102"), qvtest::StoredReading("2011123", 0, "103"),
         qvtest::StoredReading("201112300000", 4, "104"), qvtest::StoredReading("201112292359", 5, "105")});
    g_dataManager.m_vecPeriodReadings = {qvtest::StoredReading("200001010000", 0, "050")};
    CollectPeriodReadings();
    EXPECT_EQ(g_dataManager.m_vecPeriodDates, (std::vector<CString>{"20111230", "20111231", "20120101"}));
    std::vector<std::string> listed;
    for (const ReadingRecord& r : g_dataManager.m_vecPeriodReadings)
        listed.push_back(r.m_strDateTime + " " + std::to_string(r.m_nMealCode) + " " + r.m_strValue);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"201201012359 2 101", "201112311200 3 102", "201112300000 4 104"}));

    // A period without days lists nothing.
    PeriodState::m_nDayCount = 0;
    CollectPeriodReadings();
    EXPECT_TRUE(g_dataManager.m_vecPeriodDates.empty());
    EXPECT_TRUE(g_dataManager.m_vecPeriodReadings.empty());
}

} // namespace
