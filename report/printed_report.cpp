/*
 * Lays out the printed report on a CPrintLayout. PrintReport opens the job and adds two font sets,
 * whose order gives kTables and kLines their meaning. It then installs ReportPageCallback and
 * drives a ReportWriter through particulars, period, legends, tables and the reading list, in an
 * order chosen by the report kind. The tables read the statistics globals (g_slotDayStats,
 * g_dayStats, g_slotStats) and the period in PeriodState, so those must be computed first. The
 * reading list prints g_dataManager.m_vecPeriodReadings, which CollectPeriodReadings fills; texts
 * come from the global language records, or fixed English texts when the current language is 1.
 */
#include "report/printed_report.h"

#include <cstdlib>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/text_format.h"

using platform::Format;
using platform::PrintPenStyle;

namespace {

// Indices into the font sets in the order PrintReport adds them: the first set added is 0, the
// second is 1.
constexpr int kTables = 0; // font set of the tables and the page head
constexpr int kLines = 1;  // font set of the text lines
constexpr COLORREF kPageRuleColor = RGB(230, 200, 20);
constexpr int kPageRuleWidth = 5;

enum class DateStyle { Dashes, Dots };

const CLangTotalPrint& TP() {
    return g_langTotalPrint;
}
const CLangSummarySet& SS() {
    return g_langSummarySet;
}

// Language 1 selects the fixed English texts in place of the language records throughout the
// report.
bool English() {
    return g_nCurrentLang == 1;
}
// Read from the profile on each call, so a report always uses the unit the profile holds at that
// moment.
GlucoseUnit Unit() {
    return GlucoseUnitOf(g_dataManager.m_profile.m_bMmol);
}
// A glucose value as a bare number in the profile's unit, as the summary table writes its cells
// and its limits.
CString Number(int mgdl) {
    return GlucoseText(mgdl, Unit(), GlucoseForm::Number);
}

// Some language texts break their line for the screens; on paper the break is
// one space.
CString OneLine(CString text) {
    // "\r\n" is searched first so that a CR LF pair becomes one space, not two; each search then
    // resumes one past the space just written.
    for (const char* brk : {"\r\n", "\r", "\n"}) {
        const size_t n = std::char_traits<char>::length(brk);
        for (size_t at = text.find(brk); at != CString::npos; at = text.find(brk, at + 1))
            text.replace(at, n, " ");
    }
    return text;
}

// Writes the report's sections onto a borrowed layout; apart from the layout it keeps only the
// reading-list flag, so each section prints wherever the layout's cursor stands.
class ReportWriter {
public:
    // bReadingList is kept as passed; ReadingList prints only when it equals 1.
    ReportWriter(CPrintLayout& layout, int bReadingList) : m_layout(layout), m_bReadingList(bReadingList) {}

    // Text lines use font set kLines and pass through OneLine, so a language text with screen
    // breaks stays on one printed line.
    void Line(const CString& text, int align) { m_layout.PrintText(kLines, OneLine(text), align, true, 0); }
    void Centred(const CString& text) { Line(text, PRINT_ALIGN_CENTER); }
    void Blank() { m_layout.SkipLines(kLines, 1); }

    void Particulars(const CString& title, const char* nameFormat, const char* femaleBirthFormat);
    void Term(DateStyle style);
    void DailyLegend();
    void DailyTable(const std::vector<int>& widths, const CString& afterLunch);
    void SummaryLegend(int kind);
    void SummaryTable();
    void ReadingList(const std::vector<int>& widths, bool withTerm, DateStyle termStyle);

private:
    void Table(const std::vector<int>& widths);
    void HeaderRow(const CString& row);

    CPrintLayout& m_layout;
    int m_bReadingList;
};

// Both styles follow the profile's date format; they differ only in using DateText or
// DottedDateText.
CString ReportDate(const COleDateTime& date, DateStyle style) {
    const int format = g_dataManager.m_profile.m_nDateFormat;
    return style == DateStyle::Dashes ? DateText(date, format) : DottedDateText(date, format);
}

// Day d of the period is d + 1 days after m_dtStart: with m_dtStart on 1 March, day 0 is 2 March.
// CollectPeriodReadings builds its day texts with the same offset, so the tables and the reading
// list cover the same days.
COleDateTime PeriodDay(int d) {
    return PeriodState::m_dtStart + COleDateTimeSpan(static_cast<double>(d + 1));
}

// The pair "B breakfast", "A lunch", ... of a composed header or legend.
CString Pair(const CString& a, const CString& b) {
    return a + " " + b;
}

// Each legend line has a fixed English text for language 1; otherwise it is composed from the
// short and long language texts in the same pairs the table headers use.
CString LegendLine1() {
    if (English())
        return "dawn = early morning , B(morning) =  before meal(morning) , A(morning) = after meal(morning)";
    return Format("%s = %s, %s %s = %s , %s %s = %s", TP().m_strShortDawn.c_str(),
                  g_langByTimeSet.m_strEarlyMorning.c_str(), TP().m_strB.c_str(), TP().m_strBreakfast.c_str(),
                  SS().m_strBeforeMealMorning.c_str(), TP().m_strA.c_str(), TP().m_strBreakfast.c_str(),
                  SS().m_strAfterMealMorning.c_str());
}

// afterLunch names the after-lunch slot in the second pair; callers pass either m_strLunch or
// m_strAfterLunch.
CString LegendLine2(const CString& afterLunch) {
    if (English())
        return "B(noon) = before meal(afternoon) , A(noon) =  after meal(afternoon) , B(evening) = before "
               "meal(evening)";
    return Format("%s %s = %s, %s %s = %s , %s %s = %s", TP().m_strB.c_str(), TP().m_strLunch.c_str(),
                  SS().m_strBeforeMealAfternoon.c_str(), TP().m_strA.c_str(), afterLunch.c_str(),
                  SS().m_strAfterMealAfternoon.c_str(), TP().m_strB.c_str(), TP().m_strDinner.c_str(),
                  SS().m_strBeforeMealEvening.c_str());
}

// Only the first two pairs of the third line: DailyLegend appends the average pair, while
// SummaryLegend prints the line as it is.
CString LegendLine3Start() {
    return Format("%s %s = %s, %s %s = %s", TP().m_strA.c_str(), TP().m_strDinner.c_str(),
                  SS().m_strAfterMealEvening.c_str(), TP().m_strB.c_str(), TP().m_strBedtime.c_str(),
                  SS().m_strBeforeSleep.c_str());
}

// Prints a blank line, the centred title, a blank line, then the name, ID, and sex with birth
// date, and ends with a solid rule. A sex of 0 prints male with a fixed "%Y-%m-%d" birth date; any
// other value prints female with femaleBirthFormat, which callers pass with or without a trailing
// space.
void ReportWriter::Particulars(const CString& title, const char* nameFormat, const char* femaleBirthFormat) {
    const UserProfile& profile = g_dataManager.m_profile;
    Blank();
    Centred(title);
    Blank();
    Line(Format(nameFormat, TP().m_strPatientName.c_str(), profile.m_szName), PRINT_ALIGN_LEFT);
    Line(Format("ID:  %s ", g_strCurrentUser.c_str()), PRINT_ALIGN_LEFT);
    if (profile.m_nSex == 0)
        Line(Format("%s , %s", g_langSystemEtc.m_strMale.c_str(),
                    profile.m_dtBirth.Format("%Y-%m-%d").c_str()),
             PRINT_ALIGN_LEFT);
    else
        Line(Format("%s , %s", g_langSystemEtc.m_strFemale.c_str(),
                    profile.m_dtBirth.Format(femaleBirthFormat).c_str()),
             PRINT_ALIGN_LEFT);
    m_layout.DrawRule(PrintPenStyle::Solid);
}

void ReportWriter::Term(DateStyle style) {
    CString first, last;
    // With no days both dates stay empty and the period line still prints, with nothing on either
    // side of the tilde.
    if (PeriodState::m_nDayCount > 0) {
        first = ReportDate(PeriodDay(0), style);
        // The last day is m_nDayCount - 1, the same day DailyTable's last row shows.
        last = ReportDate(PeriodDay(PeriodState::m_nDayCount - 1), style);
    }
    Blank();
    Centred(Format("(%s : %s ~ %s )", TP().m_strTerm.c_str(), first.c_str(), last.c_str()));
    Blank();
}

void ReportWriter::DailyLegend() {
    Centred(LegendLine1());
    Centred(LegendLine2(TP().m_strLunch));
    if (English())
        Centred("A(evening) = after meal(evening) , B(sleep) =  before sleep , Avg = average");
    else
        Centred(LegendLine3Start() +
                Format(" , %s = %s", TP().m_strShortAverage.c_str(), SS().m_strAverage.c_str()));
    Blank();
}

// Replaces the layout's columns with one centred column per width and turns on row rules and cell
// borders. Each table calls this before its header row, so its rows use its own widths.
void ReportWriter::Table(const std::vector<int>& widths) {
    std::vector<ColumnSpec> columns;
    for (int w : widths)
        columns.push_back(ColumnSpec{w, PRINT_ALIGN_CENTER});
    m_layout.SetColumns(columns);
    m_layout.SetRowRules(true);
    m_layout.SetCellBorders(true);
    m_layout.SetColumnGap(40);
    m_layout.SetPenWidth(5);
}

// Style 1 applies to the header only; resetting to 0 keeps the data rows that follow regular.
void ReportWriter::HeaderRow(const CString& row) {
    m_layout.SetFontStyle(kTables, 1);
    m_layout.PrintRow(kTables, OneLine(row));
    m_layout.SetFontStyle(kTables, 0);
}

// The header has ten fields (date, eight slot names, average), so callers pass ten widths.
void ReportWriter::DailyTable(const std::vector<int>& widths, const CString& afterLunch) {
    Table(widths);
    if (English()) {
        HeaderRow("Date|dawn|B(morning)|A(morning)|B(noon)|A(noon)|B(evening)|A(evening)|B(sleep)|Avg");
    } else {
        const CLangTotalPrint& tp = TP();
        HeaderRow(g_langByDateSet.m_strDate + "|" + tp.m_strShortDawn + "|" +
                  Pair(tp.m_strB, tp.m_strBreakfast) + "|" + Pair(tp.m_strA, tp.m_strBreakfast) + "|" +
                  Pair(tp.m_strB, tp.m_strLunch) + "|" + Pair(tp.m_strA, afterLunch) + "|" +
                  Pair(tp.m_strB, tp.m_strDinner) + "|" + Pair(tp.m_strA, tp.m_strDinner) + "|" +
                  Pair(tp.m_strB, tp.m_strBedtime) + "|" + tp.m_strShortAverage);
    }
    const GlucoseUnit unit = Unit();
    // Rows stop at whichever of m_nDayCount and STAT_DAYS is smaller. Each row holds the dashed
    // date, each slot's mean for that day and then the day's mean, in PrintedCell form.
    for (int d = 0; d < PeriodState::m_nDayCount && d < STAT_DAYS; ++d) {
        CString row = ReportDate(PeriodDay(d), DateStyle::Dashes);
        for (int k = 0; k < STAT_SLOTS; ++k)
            row += "|" + GlucoseText(g_slotDayStats[k][d].m_nMean, unit, GlucoseForm::PrintedCell);
        row += "|" + GlucoseText(g_dayStats[d].m_nMean, unit, GlucoseForm::PrintedCell);
        m_layout.PrintRow(kTables, row);
    }
    m_layout.DrawRule(PrintPenStyle::Solid);
}

// Kind REPORT_SUMMARY names the after-lunch slot with m_strAfterLunch in the second legend line,
// and any other kind uses m_strLunch; a second block explains the summary table's row labels.
void ReportWriter::SummaryLegend(int kind) {
    Centred(LegendLine1());
    Centred(LegendLine2(kind == REPORT_SUMMARY ? TP().m_strAfterLunch : TP().m_strLunch));
    Centred(English() ? CString("A(evening) = after meal(evening) , B(sleep) =  before sleep")
                      : LegendLine3Start());
    Blank();
    if (English()) {
        Centred(
            "range = Results range , Average =  Average  , times = measuring number of times , E = Excess , "
            "T = target , B = Below");
    } else {
        Centred(Format(" %s = %s %s , %s =  %s  , %s = %s ,", TP().m_strRange.c_str(),
                       TP().m_strResults.c_str(), TP().m_strRange.c_str(), TP().m_strShortAverage.c_str(),
                       SS().m_strAverage.c_str(), TP().m_strTimes.c_str(), SS().m_strMeasuringTimes.c_str()));
        Centred(Format("%s = %s , %s = %s , %s = %s", SS().m_strShortExcess.c_str(),
                       SS().m_strExcessTarget.c_str(), SS().m_strShortTarget.c_str(),
                       SS().m_strTarget.c_str(), SS().m_strShortBelow.c_str(),
                       SS().m_strBelowTarget.c_str()));
    }
    Blank();
}

// Nine columns, the item label and then the eight slots named in the header; the wider first
// column holds labels such as "E (>160)".
void ReportWriter::SummaryTable() {
    Table({250, 200, 200, 200, 200, 200, 200, 200, 200});
    if (English()) {
        HeaderRow("item|dawn|B(morning)|A(morning)|B(noon)|A(noon)|B(evening)|A(evening)|B(sleep)");
    } else {
        const CLangTotalPrint& tp = TP();
        HeaderRow(g_langByDateSet.m_strItem + "|" + tp.m_strShortDawn + "|" +
                  Pair(tp.m_strB, tp.m_strBreakfast) + "|" + Pair(tp.m_strA, tp.m_strBreakfast) + "|" +
                  Pair(tp.m_strB, tp.m_strLunch) + "|" + Pair(tp.m_strA, tp.m_strLunch) + "|" +
                  Pair(tp.m_strB, tp.m_strDinner) + "|" + Pair(tp.m_strA, tp.m_strDinner) + "|" +
                  Pair(tp.m_strB, tp.m_strBedtime));
    }
    // Limits are shown in the profile's unit, so the labels match the cells.
    const CString low = Number(g_dataManager.m_profile.m_nLimit[LIMIT_LOW]);
    const CString high = Number(g_dataManager.m_profile.m_nLimit[LIMIT_HIGH]);
    const bool english = English();

    // Each row starts with its label cell and gets one cell per slot in the loop below, so all six
    // rows line up with the header's columns.
    CString range = TP().m_strRange, average = TP().m_strShortAverage, times = TP().m_strTimes;
    // With limits 100 and 160 shown in mg/dL, the three count rows are labelled "E (>160)", "T
    // (100~160)" and "B (<100)" in English.
    CString above = (english ? CString("E") : SS().m_strShortExcess) + " (>" + high + ")";
    CString within = (english ? CString("T") : SS().m_strShortTarget) + " (" + low + "~" + high + ")";
    CString below = (english ? CString("B") : SS().m_strShortBelow) + " (<" + low + ")";
    for (int k = 0; k < STAT_SLOTS; ++k) {
        const SlotStats& s = g_slotStats[k];
        // A slot without readings shows empty cells, as the screens do.
        if (s.m_nCount == 0) {
            range += "| ";
            average += "| ";
        } else {
            // The range cell shows the maximum first, then the minimum.
            range += "|(" + Number(s.m_nMax) + " ~ " + Number(s.m_nMin) + ")";
            average += "|" + Number(s.m_nMean);
        }
        // Counts print for every slot, as 0 for a slot without readings.
        times += Format("|%d", s.m_nCount);
        above += Format("|%d", s.m_excess.m_nCount);
        within += Format("|%d", s.m_target.m_nCount);
        below += Format("|%d", s.m_below.m_nCount);
    }
    for (const CString* row : {&range, &average, &times, &above, &within, &below})
        m_layout.PrintRow(kTables, *row);
    m_layout.DrawRule(PrintPenStyle::Solid);
}

// Meal codes 0 to 5 map to language texts; any other code gives an empty cell.
CString MealLabel(int code) {
    switch (code) {
    case 0:
        return g_langSystemEtc.m_strNotChosen;
    case 1:
        return g_langByMealtimeSet.m_strBeforeMeal;
    case 2:
        return g_langByMealtimeSet.m_strAfterMeal;
    case 3:
        return g_langTotalSet.m_strAfterMedicine;
    case 4:
        return g_langTotalSet.m_strAfterExercise;
    case 5:
        return g_langTotalSet.m_strControlSolution;
    default:
        return CString();
    }
}

// Prints g_dataManager.m_vecPeriodReadings in its stored order, numbered from 1, so
// CollectPeriodReadings must have run for the current period first.
void ReportWriter::ReadingList(const std::vector<int>& widths, bool withTerm, DateStyle termStyle) {
    if (m_bReadingList != 1)
        return;
    Blank();
    Centred(Format("%s data(%s)", g_langByMealtimeSet.m_strBloodGlucose.c_str(),
                   g_langByMealtimeSet.m_strTotal.c_str()));
    m_layout.SkipLines(1);
    // withTerm is false when the period line was already printed at the top, as in the combined
    // kind.
    if (withTerm)
        Term(termStyle);
    Table(widths);
    if (English())
        HeaderRow("No.|Date|Time|Result|before/after meal");
    else
        HeaderRow("No.|" + g_langByDateSet.m_strDate + "|" + g_langTotalSet.m_strTime + "|" +
                  TP().m_strResults + "|" + g_langTotalSet.m_strBeforeAfterMeal);
    // Dates and values follow the profile's date format and unit, read once before the loop.
    const int dateFormat = g_dataManager.m_profile.m_nDateFormat;
    const GlucoseUnit unit = Unit();
    int number = 0;
    for (const ReadingRecord& r : g_dataManager.m_vecPeriodReadings) {
        const CString& dt = r.m_strDateTime;
        // The date with dots in the profile's order, the time on the 24-hour clock.
        const CString date = StoredDateText(dt, dateFormat, '.');
        const CString time = StoredTimeText(dt, 1);
        // The stored value text is read with atoi, so text that is not a number prints as the
        // value 0.
        const CString value = GlucoseText(std::atoi(r.m_strValue.c_str()), unit, GlucoseForm::PrintedReading);
        m_layout.PrintRow(kTables, Format("%d|", ++number) + date + "|" + time + "|" + value + "|" +
                                       MealLabel(r.m_nMealCode));
    }
}

} // namespace

// The layout calls this at each page's head (bHeader nonzero) and at its foot. It changes the font
// set, style and colour to draw, so it saves all three first and restores them at the end, letting
// the body continue as it was.
void ReportPageCallback(CPrintLayout* pLayout, int /*nPage*/, int bHeader) {
    const int previousSet = pLayout->ResetFontSet();
    const COLORREF previousColor = pLayout->GetTextColor();
    // The head is regular even when the page broke inside a bold header row.
    const int previousStyle = pLayout->GetFontStyle(kTables);
    pLayout->SetFontStyle(kTables, 0);
    pLayout->SetTextColor(RGB(0, 0, 0));
    // At the head: a blank line, a solid rule, the centred report title and the thicker coloured
    // rule, then a gap before the body. At the foot: only the coloured rule.
    if (bHeader) {
        pLayout->SkipLines(kTables, 1);
        pLayout->DrawRule(PrintPenStyle::Solid);
        pLayout->PrintText(kTables, Format("%s", TP().m_strBloodGlucoseReport.c_str()), PRINT_ALIGN_CENTER,
                           true, 0);
        pLayout->DrawRule(PrintPenStyle::Solid, kPageRuleWidth, kPageRuleColor);
        pLayout->SkipLines(1);
    } else {
        pLayout->DrawRule(PrintPenStyle::Solid, kPageRuleWidth, kPageRuleColor);
        pLayout->SkipLines(kTables, 1);
    }
    pLayout->SetFontStyle(kTables, previousStyle);
    pLayout->SelectFontSet(previousSet);
    pLayout->SetTextColor(previousColor);
}

// Returns -1 on failure. Once StartDoc has succeeded, a failure aborts the document first; a
// failed Open or EndDoc returns without AbortDoc.
int PrintReport(CPrintLayout& layout, platform::IPrintDevice* pDevice, int nKind, int bPrintReadingList,
                bool bCloseJob) {
    if (layout.Open(pDevice) != 0)
        return -1;
    if (layout.StartDoc(kReportDocumentName) != 0) {
        layout.AbortDoc();
        return -1;
    }
    // The sets are indexed by the order they are added (0 for kTables, 1 for kLines), so these two
    // lines must keep their order.
    layout.AddFontSet("SYSTEM", 8, 8);
    layout.AddFontSet("SYSTEM", 8, 12);
    layout.SetMargins(50, 50, 50, 50);
    layout.SetLineGap(5);
    if (layout.StartPage() != 0) {
        layout.AbortDoc();
        return -1;
    }
    // The page callback is installed only after the first page has started.
    layout.SetPageCallback(ReportPageCallback);

    ReportWriter report(layout, bPrintReadingList);
    const CString& lunch = TP().m_strLunch;
    // REPORT_TOTAL gives the daily table and REPORT_SUMMARY the summary table. Any other kind,
    // REPORT_BOTH included, prints the summary table and then the daily table under its own title.
    switch (nKind) {
    case REPORT_TOTAL:
        report.Particulars(SS().m_strAverageResult, "%s :  %s ", "%Y-%m-%d ");
        report.Term(DateStyle::Dashes);
        report.DailyLegend();
        // REPORT_TOTAL labels the after-lunch column with m_strLunch; the combined kind uses
        // m_strAfterLunch.
        report.DailyTable({200, 200, 210, 210, 200, 200, 200, 200, 200, 180}, lunch);
        report.ReadingList({200, 300, 250, 250, 600}, true, DateStyle::Dots);
        break;
    case REPORT_SUMMARY:
        report.Particulars(TP().m_strSummaryData, "%s :  %s", "%Y-%m-%d");
        report.Term(DateStyle::Dots);
        report.SummaryLegend(nKind);
        report.SummaryTable();
        // The summary kind's reading list has a narrower number column and prints its period with
        // dashes, where the total kind uses dots.
        report.ReadingList({100, 300, 250, 250, 600}, true, DateStyle::Dashes);
        break;
    default:
        report.Particulars(TP().m_strSummaryData, "%s :  %s ", "%Y-%m-%d");
        report.Term(DateStyle::Dots);
        report.SummaryLegend(nKind);
        report.SummaryTable();
        report.Blank();
        report.Centred(SS().m_strAverageResult);
        layout.SkipLines(1);
        report.DailyLegend();
        report.DailyTable(std::vector<int>(10, 200), TP().m_strAfterLunch);
        // The period was already printed at the top, so the reading list leaves it out.
        report.ReadingList({200, 300, 250, 250, 600}, false, DateStyle::Dots);
        break;
    }

    layout.DrawRule(PrintPenStyle::Solid);
    if (layout.EndPage() != 0) {
        layout.AbortDoc();
        return -1;
    }
    // With bCloseJob false the document stays open and 1 is returned, so the caller can add pages
    // and end the job.
    if (bCloseJob && layout.EndDoc() != 0)
        return -1;
    return 1;
}

void CollectPeriodReadings() {
    std::vector<CString>& dates = g_dataManager.m_vecPeriodDates;
    std::vector<ReadingRecord>& readings = g_dataManager.m_vecPeriodReadings;
    // Both lists are cleared first, so a period of zero days leaves them empty and returns before
    // any reading is looked at.
    dates.clear();
    readings.clear();
    // Day texts use the same d + 1 offset as PeriodDay: with m_dtStart on 28 February 2011 and
    // three days, they run from "20110301" to "20110303".
    for (int d = 0; d < PeriodState::m_nDayCount; ++d)
        dates.push_back(
            (PeriodState::m_dtStart + COleDateTimeSpan(static_cast<double>(d + 1))).Format("%Y%m%d"));
    if (dates.empty())
        return;
    // The day texts run in order without gaps: a reading's day is one of them
    // exactly when it lies between the first and the last.
    const CString& first = dates.front();
    const CString& last = dates.back();
    for (const ReadingRecord& r : g_dataManager.Readings()) {
        // The first eight characters are the day; a shorter date-time has no day to compare and is
        // skipped.
        if (r.m_strDateTime.size() < 8)
            continue;
        const CString day = r.m_strDateTime.substr(0, 8);
        // Fixed-width digit texts compare as dates: "201103021230" gives "20110302", which lies
        // between "20110301" and "20110303".
        if (day < first || day > last)
            continue;
        // Only the date-time, code, meal code and value are copied; the copy's other fields keep
        // their defaults.
        ReadingRecord copy;
        copy.m_strDateTime = r.m_strDateTime;
        copy.m_strCode = r.m_strCode;
        copy.m_nMealCode = r.m_nMealCode;
        copy.m_strValue = r.m_strValue;
        readings.push_back(copy);
    }
}
