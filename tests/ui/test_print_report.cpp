// The printed report on the recording device: the texts in order for each kind,
// English and composed, in both units; the reading list; page heads and feet on
// every page; refused jobs and pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "platform/text_format.h"
#include "printing/print_layout.h"
#include "printing/recording_print_device.h"
#include "report/printed_report.h"
#include "tests/report_globals.h"

using Op = CRecordingPrintDevice::Op;
using Texts = std::vector<std::string>;

namespace {

// Builds one reading as the list shows it: the date-time is year, month, day, hour and minute run
// together (201103050709 prints as 05.03.2011 and 07:09), the value is a digit string (099 prints
// as 99 mg/dL), and the meal code picks the list's meal text, 0 being Not chosen and 1 before
// meal.
ReadingRecord Reading(const char* dateTime, const char* value, int meal) {
    ReadingRecord r;
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nMealCode = meal;
    return r;
}

class PrintReportTest : public ::testing::Test {
protected:
    // Every test starts from this profile and period: a female user, limits of 70 and 180 mg/dL,
    // dates in year-month-day, and two days whose rows print as 2011-03-02 and 2011-03-03. The
    // statistics tables are written directly, so the printed numbers follow from these values
    // alone, not from readings.
    PrintReportTest() {
        g_strCurrentUser = "anna";
        UserProfile& p = g_dataManager.m_profile;
        std::snprintf(p.m_szName, sizeof p.m_szName, "%s", "Anna Novak");
        p.m_nSex = 1;
        p.m_dtBirth.SetDate(1980, 4, 2);
        p.m_nDateFormat = 0;
        p.m_bMmol = 0;
        p.m_nLimit[LIMIT_LOW] = 70;
        p.m_nLimit[LIMIT_HIGH] = 180;
        PeriodState::m_dtStart.SetDate(2011, 3, 1);
        PeriodState::m_nDayCount = 2;
        // Day 0: slot means 600, 10, none, 599; day mean 599. Day 1: bedtime 123.
        g_slotDayStats[0][0].m_nMean = 600;
        g_slotDayStats[1][0].m_nMean = 10;
        g_slotDayStats[3][0].m_nMean = 599;
        g_dayStats[0].m_nMean = 599;
        g_slotDayStats[7][1].m_nMean = 123;
        g_dayStats[1].m_nMean = 123;
        // Slot 0 over the period: 200, 150, 100; slot 1 to 7 without readings.
        SlotStats& s = g_slotStats[0];
        s.m_nMax = 200;
        s.m_nMin = 100;
        s.m_nMean = 150;
        s.m_nCount = 3;
        s.m_excess.m_nCount = 1;
        s.m_target.m_nCount = 1;
        s.m_below.m_nCount = 1;
    }

    // Runs one whole print job on the fixture's layout and recording device; the tests expect 1
    // when the job went through and -1 when the device refused it or was null.
    int Print(int kind, int list = 0) { return PrintReport(layout, &device, kind, list); }

    // The language texts start from their defaults in language 1, the tables empty.
    qvtest::ReportInputs m_inputs;
    // JobStarted on this layout tells whether the last job got past the start of its document.
    CPrintLayout layout;
    // A page of 2490 by 3508 units; the rules show 50-unit margins, so the text runs from x 50 to
    // 2440, a width of 2390.
    CRecordingPrintDevice device{2490, 3508};
};

void Append(Texts& to, const Texts& more) {
    to.insert(to.end(), more.begin(), more.end());
}

using qvtest::kEnglishDailyHeader;
using qvtest::kEnglishDailyLegend;
// Ten cells a day: the date, the eight slot means and the day mean. Means of 600 and 10 print as
// Hi and Lo, 599 and 123 as numbers, and a slot without a mean as a single space.
const Texts kDailyRows = {"2011-03-02", "Hi", "Lo", " ", "599", " ", " ", " ", " ",   "599",
                          "2011-03-03", " ",  " ",  " ", " ",   " ", " ", " ", "123", "123"};

} // namespace

TEST_F(PrintReportTest, DailyReportInEnglish) {
    // The daily table of two days, without the reading list, fills a single page.
    ASSERT_EQ(Print(REPORT_TOTAL), 1);
    Texts expected = {"Blood Glucose Report",        "Average",
                      "Patient name :  Anna Novak ", "ID:  anna ",
                      "Female , 1980-04-02 ",        "(Term : 2011-03-02 ~ 2011-03-03 )"};
    Append(expected, kEnglishDailyLegend);
    Append(expected, kEnglishDailyHeader);
    Append(expected, kDailyRows);
    EXPECT_EQ(device.Texts(), expected);
    EXPECT_EQ(device.DocumentName(), "Quorvane");
    EXPECT_EQ(device.CountOf(Op::StartPage), 1);
    EXPECT_EQ(device.CountOf(Op::EndPage), 1);
    EXPECT_EQ(device.Records().back().op, Op::EndDoc);

    // Without the reading list the report ends with two thin rules, then the
    // page's yellow foot rule.
    std::vector<CRecordingPrintDevice::Record> lines;
    // Only horizontal rules count here: lines whose two ends share a y.
    for (const auto& r : device.Records())
        if (r.op == Op::Line && r.y1 == r.y2)
            lines.push_back(r);
    // The two closing thin rules and the foot must all have been drawn.
    ASSERT_GE(lines.size(), 3u);
    const auto& foot = lines[lines.size() - 1];
    EXPECT_EQ(foot.pen.color, RGB(230, 200, 20));
    EXPECT_EQ(foot.pen.width, 5);
    for (size_t i : {lines.size() - 3, lines.size() - 2}) {
        EXPECT_EQ(lines[i].pen.width, 0);
        EXPECT_EQ(lines[i].x1, 50);
        EXPECT_EQ(lines[i].x2, 2440);
    }
    EXPECT_EQ(lines[lines.size() - 2].y1 - lines[lines.size() - 3].y1, 21);
}

TEST_F(PrintReportTest, PageHeadPositionsAndFonts) {
    ASSERT_EQ(Print(REPORT_TOTAL), 1);
    const auto& r = device.Records();
    // Head: an empty line (208 -> 270), a thin rule at 270, the title at 291 centred
    // in the 8-point set (20 characters of 16 units), the yellow rule at 353; an empty
    // line (374 -> 436); then the report's first blank (-> 498) and its title,
    // "Average", 7 characters; the text lines use the first size, 8 points, too.
    const CRecordingPrintDevice::Record* title = nullptr;
    const CRecordingPrintDevice::Record* average = nullptr;
    std::vector<const CRecordingPrintDevice::Record*> firstLines;
    for (const auto& rec : r) {
        if (rec.op == Op::Text && rec.text == "Blood Glucose Report")
            title = &rec;
        if (rec.op == Op::Text && rec.text == "Average")
            average = &rec;
        // The first two lines drawn are the head's thin rule and its yellow rule.
        if (rec.op == Op::Line && firstLines.size() < 2)
            firstLines.push_back(&rec);
    }
    ASSERT_TRUE(title && average && firstLines.size() == 2);
    // Centred text starts at the left margin 50 plus half the 2390 width, 1195, less half its own
    // width: 20 characters of 16 units halved give 160; Average's 7 characters give 56.
    EXPECT_EQ(title->x1, 50 + 1195 - 160);
    EXPECT_EQ(title->y1, 291);
    EXPECT_EQ(device.FontOf(title->font).height, 33);
    EXPECT_EQ(device.FontOf(title->font).weight, 400);
    EXPECT_EQ(firstLines[0]->y1, 270);
    EXPECT_EQ(firstLines[0]->pen.width, 0);
    EXPECT_EQ(firstLines[1]->y1, 353);
    EXPECT_EQ(firstLines[1]->pen.color, RGB(230, 200, 20));
    EXPECT_EQ(average->x1, 50 + 1195 - 56);
    EXPECT_EQ(average->y1, 498);
    EXPECT_EQ(device.FontOf(average->font).height, 33);
    EXPECT_EQ(device.FontOf(average->font).weight, 400);
    // The daily header is bold, the rows regular.
    for (const auto& rec : r) {
        if (rec.op == Op::Text && (rec.text == "B(morning)" || rec.text == "2011-03-02")) {
            // 700 is the bold weight, 400 the regular one.
            EXPECT_EQ(device.FontOf(rec.font).weight, rec.text == "B(morning)" ? 700 : 400);
        }
    }
}

TEST_F(PrintReportTest, SummaryReportComposedInMmol) {
    g_nCurrentLang = 2;
    g_dataManager.m_profile.m_bMmol = 1;
    ASSERT_EQ(Print(REPORT_SUMMARY), 1);
    Texts expected = {
        "Blood Glucose Report", "summary data", "Patient name :  Anna Novak", "ID:  anna ",
        "Female , 1980-04-02", "(Term : 2011.03.02 ~ 2011.03.03 )",
        // Line breaks of the screens' texts print as spaces; kind 2 pairs "A" with "After Lunch".
        "Short Dawn = dawn, B breakfast = before meal (morning) , A breakfast = after meal (morning)",
        "B lunch = before meal (afternoon), A After Lunch = after meal (afternoon) , B dinner = before meal "
        "(evening)",
        "A dinner = after meal (evening), B bedtime = before sleep",
        " range = Results range , Short Average =  average  , times = measuring number of times ,",
        "Short Excess = Excess , Short Target = target , Short Below = Below", "Item", "Short Dawn",
        "B breakfast", "A breakfast", "B lunch", "A lunch", "B dinner", "A dinner", "B bedtime"};
    // Limits 70 and 180 mg/dL are 3.9 and 10.0 mmol/L; 200, 150, 100 are 11.1, 8.3, 5.5.
    const Texts rows[] = {
        {"range", "(11.1 ~ 5.5)"},     {"Short Average", "8.3"},         {"times", "3"},
        {"Short Excess (>10.0)", "1"}, {"Short Target (3.9~10.0)", "1"}, {"Short Below (<3.9)", "1"}};
    // Rows 0 and 1 are range and mean, whose empty slots print spaces; the four count rows print 0
    // for each of slots 1 to 7.
    for (int i = 0; i < 6; ++i) {
        Append(expected, rows[i]);
        // Slots without readings: empty range and mean cells, counts of 0.
        Append(expected, Texts(7, i < 2 ? " " : "0"));
    }
    EXPECT_EQ(device.Texts(), expected);
}

TEST_F(PrintReportTest, BothKindsWithTheReadingList) {
    // Date format 2 prints the daily table's dates as day-month-year with dashes and the summary's
    // term with dots; the list's dates use dots.
    g_dataManager.m_profile.m_nDateFormat = 2;
    // The list keeps this order and numbers the readings 1 to 6; 600 and 010 print as Hi and Lo as
    // in the daily table, the rest with mg/dL and leading zeros dropped.
    g_dataManager.m_vecPeriodReadings = {
        Reading("201103050709", "600", 0), Reading("201103050630", "010", 1),
        Reading("201103042100", "123", 2), Reading("201103041200", "099", 3),
        Reading("201103040800", "200", 4), Reading("201103030700", "055", 5)};
    ASSERT_EQ(Print(REPORT_BOTH, 1), 1);
    const Texts texts = device.Texts();

    Texts head = {
        "Blood Glucose Report",
        "summary data",
        "Patient name :  Anna Novak ",
        "ID:  anna ",
        "Female , 1980-04-02",
        "(Term : 02.03.2011 ~ 03.03.2011 )",
        "dawn = early morning , B(morning) =  before meal(morning) , A(morning) = after meal(morning)",
        "B(noon) = before meal(afternoon) , A(noon) =  after meal(afternoon) , B(evening) = before "
        "meal(evening)",
        "A(evening) = after meal(evening) , B(sleep) =  before sleep",
        "range = Results range , Average =  Average  , times = measuring number of times , E = Excess , "
        "T = target , B = Below",
        "item"};
    ASSERT_GT(texts.size(), head.size());
    // Only the start is compared, up to the summary table's item column; its cells are searched
    // for below.
    EXPECT_EQ(Texts(texts.begin(), texts.begin() + static_cast<long>(head.size())), head);

    // After the summary table: its title, the daily legend, the daily table (dates
    // by the profile's format), then the list without a term line.
    Texts tail = {"Average"};
    Append(tail, kEnglishDailyLegend);
    Append(tail, kEnglishDailyHeader);
    Texts rows = kDailyRows;
    rows[0] = "02-03-2011";
    rows[10] = "03-03-2011";
    Append(tail, rows);
    Append(tail, {"Blood Glucose data(total)",
                  "No.",
                  "Date",
                  "Time",
                  "Result",
                  "before/after meal",
                  "1",
                  "05.03.2011",
                  "07:09",
                  "Hi",
                  "Not chosen",
                  "2",
                  "05.03.2011",
                  "06:30",
                  "Lo",
                  "before meal",
                  "3",
                  "04.03.2011",
                  "21:00",
                  "123 mg/dL",
                  "after meal",
                  "4",
                  "04.03.2011",
                  "12:00",
                  "99 mg/dL",
                  "after medicine",
                  "5",
                  "04.03.2011",
                  "08:00",
                  "200 mg/dL",
                  "after exercise",
                  "6",
                  "03.03.2011",
                  "07:00",
                  "55 mg/dL",
                  "control solution"});
    ASSERT_GT(texts.size(), tail.size());
    // The end of the output must match exactly, from the daily report's title to the last reading,
    // with no term line under the list's title.
    EXPECT_EQ(Texts(texts.end() - static_cast<long>(tail.size()), texts.end()), tail);
    // The summary's "E (>180)", "T (70~180)", "B (<70)" rows in English.
    for (const char* label : {"E (>180)", "T (70~180)", "B (<70)", "(200 ~ 100)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
}

// Format 1 prints month first: 2 March 2011 becomes 03.02.2011 in the list's term and 03-02-2011
// in the daily table's; mmol turns 150 and 100 into 8.3 and 5.5 mmol/L.
TEST_F(PrintReportTest, ReadingListOfTheDailyReportHasATermInDotsInMmol) {
    g_dataManager.m_profile.m_bMmol = 1;
    g_dataManager.m_profile.m_nDateFormat = 1;
    // 2 March: a day other than the month, so that month and day cannot swap unseen.
    g_dataManager.m_vecPeriodReadings = {Reading("201103031015", "150", 1),
                                         Reading("201103020805", "100", 2)};
    ASSERT_EQ(Print(REPORT_TOTAL, 1), 1);
    const Texts texts = device.Texts();
    // With the daily report alone, the list carries its own term line under its title.
    const Texts tail = {"Blood Glucose data(total)",
                        "(Term : 03.02.2011 ~ 03.03.2011 )",
                        "No.",
                        "Date",
                        "Time",
                        "Result",
                        "before/after meal",
                        "1",
                        "03.03.2011",
                        "10:15",
                        "8.3 mmol/L",
                        "before meal",
                        "2",
                        "03.02.2011",
                        "08:05",
                        "5.5 mmol/L",
                        "after meal"};
    ASSERT_GT(texts.size(), tail.size());
    EXPECT_EQ(Texts(texts.end() - static_cast<long>(tail.size()), texts.end()), tail);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(Term : 03-02-2011 ~ 03-03-2011 )"), texts.end());
}

TEST_F(PrintReportTest, EveryPageHasItsHeadAndFootAndNoDayIsLost) {
    // Ninety days from 2 March run to 30 May (30 days each of March, April and May) and fill three
    // pages.
    PeriodState::m_nDayCount = 90;
    ASSERT_EQ(Print(REPORT_TOTAL), 1);
    const int pages = device.CountOf(Op::StartPage);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(device.CountOf(Op::EndPage), pages);
    std::vector<std::string> dates;
    bool pageStart = false;
    const CRecordingPrintDevice::Record* lastLine = nullptr;
    for (const auto& r : device.Records()) {
        if (r.op == Op::StartPage)
            pageStart = true;
        if (r.op == Op::Text) {
            if (pageStart) {
                // The first text after each page starts must be the head's title, so the head
                // repeats on every page.
                EXPECT_EQ(r.text, "Blood Glucose Report");
            }
            pageStart = false;
            // Only the daily rows' dates match: ten characters starting with 201; the term line is
            // longer.
            if (r.text.size() == 10 && r.text.compare(0, 3, "201") == 0)
                dates.push_back(r.text);
        }
        if (r.op == Op::Line)
            lastLine = &r;
        // The last line drawn before each page ends is the yellow foot, and it stays within the
        // page's 3508-unit height.
        if (r.op == Op::EndPage) {
            ASSERT_TRUE(lastLine);
            EXPECT_EQ(lastLine->pen.color, RGB(230, 200, 20));
            EXPECT_LE(lastLine->y1, 3508);
        }
    }
    ASSERT_EQ(dates.size(), 90u);
    EXPECT_EQ(dates.front(), "2011-03-02");
    EXPECT_EQ(dates.back(), "2011-05-30");
    // Strictly rising dates mean no day was printed twice or out of order across the page breaks.
    for (size_t i = 1; i < dates.size(); ++i)
        EXPECT_LT(dates[i - 1], dates[i]);
}

TEST_F(PrintReportTest, ABarInsideALanguageTextDoesNotRunPastTheColumns) {
    g_nCurrentLang = 2;
    // Only the text before the bar may be printed; the part after it must not become an eleventh
    // column.
    g_langTotalPrint.m_strShortAverage = "Avg|extra";
    ASSERT_EQ(Print(REPORT_TOTAL), 1);
    const Texts texts = device.Texts();
    const auto header = std::find(texts.begin(), texts.end(), "Date");
    ASSERT_NE(header, texts.end());
    // Date is the first header cell, so header + 9 is the tenth, the day mean's, and header + 10
    // is already the first row's date.
    EXPECT_EQ(*(header + 9), "Avg");
    EXPECT_EQ(*(header + 10), "2011-03-02");
}

TEST_F(PrintReportTest, RefusedJobOrPageGivesMinusOneAndNoFinishedDocument) {
    {
        // A default-built device; refusing StartDoc makes the job fail before anything is started.
        CRecordingPrintDevice refusing;
        refusing.RefuseStartDoc(true);
        EXPECT_EQ(PrintReport(layout, &refusing, REPORT_TOTAL, 0), -1);
        EXPECT_FALSE(layout.JobStarted());
        EXPECT_EQ(PrintReport(layout, nullptr, REPORT_TOTAL, 0), -1);
    }
    // Each case refuses StartPage or EndPage only, the other given 0; with three pages, counts up
    // to 3 are within reach.
    const struct { int refuseStart, refuseEnd; } cases[] = {{1, 0}, {2, 0}, {0, 1}, {0, 3}};
    for (const auto& c : cases) {
        CRecordingPrintDevice refusing(2490, 3508);
        refusing.RefuseStartPage(c.refuseStart);
        refusing.RefuseEndPage(c.refuseEnd);
        PeriodState::m_nDayCount = 90; // three pages
        EXPECT_EQ(PrintReport(layout, &refusing, REPORT_TOTAL, 0), -1) << c.refuseStart << c.refuseEnd;
        // A job refused after it started is aborted: AbortDoc is recorded last and no EndDoc at
        // all.
        EXPECT_TRUE(layout.JobStarted());
        EXPECT_EQ(refusing.CountOf(Op::EndDoc), 0);
        EXPECT_EQ(refusing.Records().back().op, Op::AbortDoc);
    }
}
