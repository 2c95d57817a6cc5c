#pragma once
// The graph builders: each fills a chart model from the statistics tables, the
// current profile and the graph language texts as they stand, the same chart steps
// in the same order for the screen and for print. Widget-free, so the Print &
// Export dialog and tests can use them without a view.
//
// Screen charts (the graph views call these after refilling their user combo):
//   BuildDateChart, BuildTimeSlotChart, BuildMealtimeChart, BuildMealtimeGroupChart.
// Print copies (the Print & Export dialog's charts, drawn with CChartModel::Render):
//   BuildPrintDateChart, BuildPrintTimeSlotChart, BuildPrintMealtimeChart.

#include "platform/win_types.h"

class CChartModel;

// Where a chart is shown: its title fonts and band-dependent setting differ.
enum class GraphCopy { Screen, Print };

// Mealtime groups, as the mealtime filter combo numbers them (0 is "total").
enum MealtimeGroup {
    GROUP_TOTAL = 0,
    GROUP_FASTING = 1,
    GROUP_BEFORE_MEAL = 2,
    GROUP_AFTER_MEAL = 3,
    GROUP_BEDTIME = 4
};

void BuildDateChart(CChartModel& chart, GraphCopy copy = GraphCopy::Screen);
void BuildTimeSlotChart(CChartModel& chart, GraphCopy copy = GraphCopy::Screen);
void BuildMealtimeChart(CChartModel& chart, GraphCopy copy = GraphCopy::Screen);
// One group's chart (group GROUP_FASTING to GROUP_BEDTIME); other values build nothing.
void BuildMealtimeGroupChart(CChartModel& chart, int group);

inline void BuildPrintDateChart(CChartModel& chart) {
    BuildDateChart(chart, GraphCopy::Print);
}
inline void BuildPrintTimeSlotChart(CChartModel& chart) {
    BuildTimeSlotChart(chart, GraphCopy::Print);
}
inline void BuildPrintMealtimeChart(CChartModel& chart) {
    BuildMealtimeChart(chart, GraphCopy::Print);
}

// The mean of those of three slot means that have readings (greater than 0), in
// integer division; 0 when none has.
int MealMean(int a, int b, int c);
// A mealtime group's value of day d in mg/dL.
int MealtimeGroupValue(int group, int day);
// Day d's x label: the period start plus d + 1 days in the profile's date format
// (0 Y-M-D, 1 M-D-Y, 2 D-M-Y); empty for any other format.
CString PeriodDayLabel(int day);
