/*
 * Fills a chart model with the by-date, by-time-slot and by-mealtime graphs from the statistics
 * tables. Each builder clears the model and makes one fixed sequence of calls: opening settings,
 * title, legends, middle settings, data between OpenData and CloseData, y axis, target band,
 * x-axis title, closing settings and border. Glucose values are held in mg/dL and converted to the
 * profile's display unit by Shown on the way in. RangeFor picks the y maximum and a band setting
 * from the period maximum; a print copy gets a smaller title font and, through Band, a band
 * setting one lower.
 */
#include "views/graph_chart_builders.h"

#include <algorithm>
#include <cstdint>

#include "charts/chart_model.h"
#include "core/data_manager.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"

namespace {

// Band and border colours as the chart kit takes them: band 0x00BBGGRR, border 0xAARRGGBB.
constexpr std::uint32_t kBandFill = 0xFFD2D2;
constexpr std::uint32_t kBandEdge = 0xFF6464;
constexpr std::uint32_t kBorderFirst = 0xFFA9A9A9;
constexpr std::uint32_t kBorderSecond = 0xFF2F4F4F;

GlucoseUnit Unit() {
    return GlucoseUnitOf(g_dataManager.m_profile.m_bMmol);
}

// A mg/dL value in the display unit.
double Shown(int mgdl) {
    return GlucoseValue(mgdl, Unit());
}

// Days past STAT_DAYS are dropped, so every day loop below stays under STAT_DAYS even for a longer
// period.
int DayCount() {
    return std::min(PeriodState::m_nDayCount, STAT_DAYS);
}

// The y maximum and the screen's band-dependent setting by the period maximum; in
// mmol/L the comparison is made on converted values.
struct YRange {
    double max;
    int bandSetting;
};
// The first floor the maximum reaches picks the row, and reaching none leaves row 3. For example,
// 420 mg/dL fails 500 and passes 400, so row 1 gives a y maximum of 500 and setting 7; 250 mg/dL
// gives 350 and setting 9.
YRange RangeFor(int periodMax) {
    static const int kFloors[3] = {500, 400, 300};
    static const int kMaxima[4] = {600, 500, 400, 350};
    int row = 3;
    for (int i = 0; i < 3; ++i) {
        if (Shown(periodMax) >= Shown(kFloors[i])) {
            row = i;
            break;
        }
    }
    return {Shown(kMaxima[row]), 6 + row};
}

void OpeningSettings(CChartModel& c, long firstSub) {
    c.AddSetting("chart", 0x4000000);
    c.AddSetting("sub1", firstSub);
    c.AddSetting("sub1", 258);
    c.AddSetting("chart", 0);
}

void MainTitle(CChartModel& c, const CString& text, GraphCopy copy) {
    c.SetTitle(0, QStr(text));
    c.AddSetting("title0", 0);
    c.SetTitleFont(0, "SYSTEM", copy == GraphCopy::Print ? 13 : 15, 700);
}

void MiddleSettings(CChartModel& c) {
    c.AddSetting("chart", 1);
    c.AddSetting("chart", 1);
    c.AddSetting("sub2", 258);
}

// Language texts only ever go in as arguments of our own formats.
void YAxis(CChartModel& c, const CString& text, const YRange& range) {
    // The title reads as "text (unit)". Y steps are 50 in mg/dL and 2 in mmol/L, and the yaxis.sub
    // setting is sent only for mg/dL.
    c.SetAxisTitle(CChartModel::AXIS_Y, QStr(platform::Format("%s (%s)", text.c_str(), UnitName(Unit()))));
    c.SetAxisMin(CChartModel::AXIS_Y, 1);
    c.SetAxisMax(CChartModel::AXIS_Y, range.max);
    const bool mgdl = Unit() == GlucoseUnit::MgPerDl;
    c.SetAxisStep(CChartModel::AXIS_Y, mgdl ? 50 : 2);
    if (mgdl)
        c.AddSetting("yaxis.sub", 0);
    c.AddSetting("yaxis", 1);
}

void TargetBand(CChartModel& c) {
    const int* limit = g_dataManager.m_profile.m_nLimit;
    // The band runs from the profile's low limit to its high limit, converted like the readings.
    c.SetBand(Shown(limit[LIMIT_LOW]), Shown(limit[LIMIT_HIGH]));
    c.SetBandColors(kBandFill, kBandEdge);
}

void XAxisTitle(CChartModel& c, const CString& text, const CString& first, const CString& last) {
    c.SetAxisTitle(CChartModel::AXIS_X,
                   QStr(platform::Format("%s ( %s ~ %s )", text.c_str(), first.c_str(), last.c_str())));
    c.AddSetting("xaxis", 1);
}

void ClosingSettings(CChartModel& c, int bandSetting) {
    c.AddSetting("chart", bandSetting);
    c.AddSetting("chart", 1);
    c.AddSetting("chart", 0);
}

void Border(CChartModel& c) {
    c.SetBorder(1, kBorderFirst, kBorderSecond);
}

// The date labels of the period's days; the first and last dates for the x-axis title.
void DateLabels(CChartModel& c, CString& first, CString& last) {
    // With one day only first is set and last stays empty; with no days both stay empty. For seven
    // days, points 0 to 6 are labelled, and labels 0 and 6 become first and last.
    const int n = DayCount();
    for (int d = 0; d < n; ++d) {
        const CString label = PeriodDayLabel(d);
        c.SetLabel(d, QStr(label));
        if (d == 0)
            first = label;
        if (d == n - 1 && n > 1)
            last = label;
    }
}

int Band(GraphCopy copy, int screenSetting) {
    // A print copy takes the setting one below the screen's, so 7 on screen becomes 6 on paper.
    return copy == GraphCopy::Print ? screenSetting - 1 : screenSetting;
}

} // namespace

// Zero means are left out of both the sum and the count, and the division truncates. For example,
// 100, 0 and 131 give 231 / 2 = 115, and three zeros give 0.
int MealMean(int a, int b, int c) {
    int sum = 0, count = 0;
    for (int m : {a, b, c})
        if (m > 0) {
            sum += m;
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

int MealtimeGroupValue(int group, int day) {
    // Slots follow the time-slot chart's label order: 1, 3 and 5 are before breakfast, lunch and
    // dinner, and 2, 4 and 6 are after them.
    auto m = [day](int slot) { return g_slotDayStats[slot][day].m_nMean; };
    switch (group) {
    case GROUP_FASTING:
        return m(0);
    case GROUP_BEFORE_MEAL:
        return MealMean(m(1), m(3), m(5));
    case GROUP_AFTER_MEAL:
        return MealMean(m(2), m(4), m(6));
    case GROUP_BEDTIME:
        return m(7);
    default:
        return 0;
    }
}

CString PeriodDayLabel(int day) {
    // Label d is the date d + 1 days after PeriodState::m_dtStart, so day 0 never shows the start
    // date itself.
    return ChartDateText(PeriodState::m_dtStart + COleDateTimeSpan(static_cast<double>(day + 1)),
                         g_dataManager.m_profile.m_nDateFormat);
}

void BuildDateChart(CChartModel& c, GraphCopy copy) {
    c.Clear();
    // This is the only chart whose first sub1 setting depends on the copy: 0 for print, 1 on
    // screen.
    OpeningSettings(c, copy == GraphCopy::Print ? 0 : 1);
    MainTitle(c, g_langByDateSet.m_strTitle, copy);
    c.SetLegend(0, QStr(g_langByDateSet.m_strLow));
    c.SetLegend(1, QStr(g_langByDateSet.m_strNormal));
    c.SetLegend(2, QStr(g_langByDateSet.m_strHigh));
    MiddleSettings(c);
    c.OpenData(3);
    CString first, last;
    const int n = DayCount();
    for (int d = 0; d < n; ++d) {
        // Each day gives three points, the means of its below-target, in-target and above-target
        // readings, in the order of the low, normal and high legends.
        const SlotStats& r = g_dayStats[d];
        c.SetValue(0, d, Shown(r.m_below.m_nMean));
        c.SetValue(1, d, Shown(r.m_target.m_nMean));
        c.SetValue(2, d, Shown(r.m_excess.m_nMean));
    }
    DateLabels(c, first, last);
    c.CloseData();
    for (int s = 0; s < 3; ++s)
        c.SetSeriesDisplay(s, 4);
    const YRange range = RangeFor(PeriodTotals::m_all.m_nMax);
    YAxis(c, g_langByMealtimeSet.m_strBloodGlucose, range);
    TargetBand(c);
    XAxisTitle(c, g_langByDateSet.m_strDate, first, last);
    ClosingSettings(c, Band(copy, range.bandSetting));
    Border(c);
}

void BuildTimeSlotChart(CChartModel& c, GraphCopy copy) {
    const bool print = copy == GraphCopy::Print;
    c.Clear();
    OpeningSettings(c, 1);
    // title0 is set to 1 before its font and text are set and back to 0 after; title1 follows the
    // same pattern for the subtitle.
    c.AddSetting("title0", 1);
    c.SetTitleFont(0, "SYSTEM", print ? 13 : 15, 700);
    c.SetTitle(0, QStr(g_langByTimeSet.m_strTitle));
    c.AddSetting("title0", 0);
    c.AddSetting("title1", 1);
    c.SetTitleFont(1, print ? "SYSTEM" : "Arial", print ? 7 : 9, 700);
    c.SetTitle(1, QStr(g_langByTimeSet.m_strLabel1));
    c.AddSetting("title1", 0);
    c.SetLegend(0, QStr(g_langByTimeSet.m_strMinimum));
    c.SetLegend(1, QStr(g_langByTimeSet.m_strAverage));
    c.SetLegend(2, QStr(g_langByTimeSet.m_strMaximum));
    MiddleSettings(c);
    c.OpenData(3);
    const int n = DayCount();
    // The x-axis dates come straight from PeriodDayLabel because the x labels of this chart are
    // slot names, not days.
    const CString first = n > 0 ? PeriodDayLabel(0) : CString();
    const CString last = n > 1 ? PeriodDayLabel(n - 1) : CString();
    // With no days in the period no values are set, and the slots get no points.
    if (n > 0)
        for (int k = 0; k < STAT_SLOTS; ++k) {
            c.SetValue(0, k, Shown(g_slotStats[k].m_nMin));
            c.SetValue(1, k, Shown(g_slotStats[k].m_nMean));
            c.SetValue(2, k, Shown(g_slotStats[k].m_nMax));
        }
    const CString* labels[STAT_SLOTS] = {
        &g_langByTimeSet.m_strShortDawn,           &g_langByTimeSet.m_strShortBeforeBreakfast,
        &g_langByTimeSet.m_strShortAfterBreakfast, &g_langByTimeSet.m_strShortBeforeLunch,
        &g_langByTimeSet.m_strShortAfterLunch,     &g_langByTimeSet.m_strShortBeforeDinner,
        &g_langByTimeSet.m_strShortAfterDinner,    &g_langByTimeSet.m_strShortBeforeBed};
    for (int k = 0; k < STAT_SLOTS; ++k)
        c.SetLabel(k, QStr(*labels[k]));
    c.CloseData();
    for (int s = 0; s < 3; ++s)
        c.SetSeriesDisplay(s, 4);
    const YRange range = RangeFor(PeriodTotals::m_all.m_nMax);
    YAxis(c, print ? g_langByTimeSet.m_strBloodGlucose : g_langByMealtimeSet.m_strBloodGlucose, range);
    TargetBand(c);
    c.SetAxisMin(CChartModel::AXIS_X, 0);
    c.SetAxisMax(CChartModel::AXIS_X, 8);
    c.SetAxisStep(CChartModel::AXIS_X, 1);
    XAxisTitle(c, g_langByTimeSet.m_strDate, first, last);
    ClosingSettings(c, Band(copy, range.bandSetting));
    Border(c);
}

namespace {

const CString& GroupText(int group) {
    switch (group) {
    case GROUP_FASTING:
        return g_langByMealtimeSet.m_strFasting;
    case GROUP_BEFORE_MEAL:
        return g_langByMealtimeSet.m_strBeforeMeal;
    case GROUP_AFTER_MEAL:
        return g_langByMealtimeSet.m_strAfterMeal;
    default:
        return g_langByMealtimeSet.m_strBedtime;
    }
}

// The mealtime charts: all four groups (groups empty: GROUP_TOTAL) or one of them.
void BuildMealtime(CChartModel& c, GraphCopy copy, int single) {
    c.Clear();
    OpeningSettings(c, 1);
    MainTitle(c, g_langByMealtimeSet.m_strTitle, copy);
    // GROUP_TOTAL draws four series, GROUP_FASTING + s for s from 0 to 3; this takes the groups as
    // numbered in a row from fasting to bedtime, as GroupText and the range check in
    // BuildMealtimeGroupChart do.
    const int seriesCount = single == GROUP_TOTAL ? 4 : 1;
    for (int s = 0; s < seriesCount; ++s)
        c.SetLegend(s, QStr(GroupText(single == GROUP_TOTAL ? GROUP_FASTING + s : single)));
    MiddleSettings(c);
    c.OpenData(seriesCount);
    const int n = DayCount();
    for (int d = 0; d < n; ++d)
        for (int s = 0; s < seriesCount; ++s)
            c.SetValue(s, d,
                       Shown(MealtimeGroupValue(single == GROUP_TOTAL ? GROUP_FASTING + s : single, d)));
    CString first, last;
    DateLabels(c, first, last);
    c.CloseData();
    for (int s = 0; s < seriesCount; ++s)
        c.SetSeriesDisplay(s, single == GROUP_TOTAL ? 4 : 1);
    const int periodMax = PeriodTotals::m_all.m_nMax;
    const YRange range = RangeFor(periodMax);
    YAxis(c, g_langByMealtimeSet.m_strBloodGlucose, range);
    TargetBand(c);
    XAxisTitle(c, g_langByMealtimeSet.m_strDate, first, last);
    // Only the four-group chart keeps the band from RangeFor, shifted for print; a single group's
    // setting is replaced below.
    int bandSetting = Band(copy, range.bandSetting);
    // A group's own chart compares the mg/dL maximum directly, in both units; before meal is always 6.
    if (single == GROUP_BEFORE_MEAL)
        bandSetting = 6;
    else if (single != GROUP_TOTAL)
        bandSetting = periodMax >= 500 ? 6 : periodMax >= 400 ? 7 : periodMax >= 300 ? 8 : 9;
    ClosingSettings(c, bandSetting);
    Border(c);
}

} // namespace

void BuildMealtimeChart(CChartModel& c, GraphCopy copy) {
    BuildMealtime(c, copy, GROUP_TOTAL);
}

void BuildMealtimeGroupChart(CChartModel& c, int group) {
    // An out-of-range group returns before Clear, so the model keeps what it held. Group charts
    // are always built as screen copies.
    if (group < GROUP_FASTING || group > GROUP_BEDTIME)
        return;
    BuildMealtime(c, GraphCopy::Screen, group);
}
