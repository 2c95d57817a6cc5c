// The graph builders' charts: what they set from the statistics tables, the profile
// and the texts. Expected values are worked out by hand from the unit rule
// ((mg/dL x 10000) / 1802, x 0.01, one decimal) and the period rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "charts/chart_model.h"
#include "core/data_manager.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "views/graph_chart_builders.h"

namespace {

class GraphBuilders : public ::testing::Test {
protected:
    // Saves the profile and the three language sets, then installs defaults, so the expected
    // English texts and limits hold whatever ran before. TearDown puts the saved values back.
    void SetUp() override {
        m_profile = g_dataManager.m_profile;
        m_date = g_langByDateSet;
        m_time = g_langByTimeSet;
        m_meal = g_langByMealtimeSet;
        g_langByDateSet = CLangByDateSet();
        g_langByTimeSet = CLangByTimeSet();
        g_langByMealtimeSet = CLangByMealtimeSet();
        g_dataManager.m_profile.SetMissingFileDefaults(); // limits 65 / 155, mg/dL, Y-M-D
        ClearTables();
        Period(2024, 2, 29, 29); // 2024-03-01 to 2024-03-29
    }
    void TearDown() override {
        ClearTables();
        g_dataManager.m_profile = m_profile;
        g_langByDateSet = m_date;
        g_langByTimeSet = m_time;
        g_langByMealtimeSet = m_meal;
    }
    // Resets every statistics table, the period totals and the day count. It runs both before and
    // after each test, so no test sees another's readings.
    static void ClearTables() {
        for (auto& s : g_slotStats)
            s = SlotStats();
        for (auto& s : g_dayStats)
            s = SlotStats();
        for (auto& row : g_slotDayStats)
            for (auto& s : row)
                s = SlotStats();
        PeriodTotals::m_all = PeriodAll();
        PeriodState::m_nDayCount = 0;
    }
    static void Period(int y, int m, int d, int days) {
        // Day labels start the day after m_dtStart. A start of 2024-02-29 gives 2024-03-01 for the
        // first point, and the last point is m_dtStart plus the day count.
        PeriodState::m_dtStart = COleDateTime(y, m, d, 0, 0, 0);
        PeriodState::m_nDayCount = days;
    }
    // Sets the profile's unit flag: 1 for mmol/L, 0 for mg/dL.
    static void Mmol(bool on) { g_dataManager.m_profile.m_bMmol = on ? 1 : 0; }

    UserProfile m_profile;
    CLangByDateSet m_date;
    CLangByTimeSet m_time;
    CLangByMealtimeSet m_meal;
};

using Builder = std::function<void(CChartModel&)>;

// One row per builder, holding what its chart must show for the fixture's 29-day period.
struct ChartKind {
    const char* name;
    Builder build;
    const char* title;
    int titlePoints;
    std::vector<const char*> legends;
    int points; // for the 29-day period
    const char* xTitle;
};

} // namespace

TEST_F(GraphBuilders, TitlesLegendsFontsAndPointCounts) {
    const ChartKind kinds[] = {
        {"date",
         [](CChartModel& c) { BuildDateChart(c); },
         "Blood glucose results graph by date",
         15,
         {"Low", "Normal", "High"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"date print",
         BuildPrintDateChart,
         "Blood glucose results graph by date",
         13,
         {"Low", "Normal", "High"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"time",
         [](CChartModel& c) { BuildTimeSlotChart(c); },
         "Blood glucose results graph by time",
         15,
         {"minimum", "average", "maximum"},
         8,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"time print",
         BuildPrintTimeSlotChart,
         "Blood glucose results graph by time",
         13,
         {"minimum", "average", "maximum"},
         8,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"meal",
         [](CChartModel& c) { BuildMealtimeChart(c); },
         "Blood glucose results graph by mealtime",
         15,
         {"fasting", "before meal", "after meal", "bedtime"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"meal print",
         BuildPrintMealtimeChart,
         "Blood glucose results graph by mealtime",
         13,
         {"fasting", "before meal", "after meal", "bedtime"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"after meal only",
         [](CChartModel& c) { BuildMealtimeGroupChart(c, GROUP_AFTER_MEAL); },
         "Blood glucose results graph by mealtime",
         15,
         {"after meal"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {"bedtime only",
         [](CChartModel& c) { BuildMealtimeGroupChart(c, GROUP_BEDTIME); },
         "Blood glucose results graph by mealtime",
         15,
         {"bedtime"},
         29,
         "Date ( 2024-03-01 ~ 2024-03-29 )"},
    };
    for (const ChartKind& k : kinds) {
        SCOPED_TRACE(k.name);
        CChartModel c;
        k.build(c);
        EXPECT_EQ(c.Title(0).toStdString(), k.title);
        // Screen builders use 15-point titles and print builders 13. The time chart has eight
        // points, one per slot, while the date and mealtime charts have one per day.
        EXPECT_EQ(c.Font(0).points, k.titlePoints);
        EXPECT_EQ(c.Font(0).face, "SYSTEM");
        EXPECT_EQ(c.Font(0).weight, 700);
        // An ASSERT, so the legend loop below cannot read past the expectations.
        ASSERT_EQ(c.SeriesCount(), static_cast<int>(k.legends.size()));
        for (int s = 0; s < c.SeriesCount(); ++s)
            EXPECT_EQ(c.Legend(s).toStdString(), k.legends[s]);
        EXPECT_EQ(c.PointCount(), k.points);
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).title.toStdString(), k.xTitle);
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_Y).title.toStdString(), "Blood Glucose (mg/dL)");
        // Every builder leaves the chart's data closed and with a border.
        EXPECT_FALSE(c.DataOpen());
        EXPECT_TRUE(c.HasBorder());
        EXPECT_EQ(c.BorderColor(0), 0xFFA9A9A9u);
        EXPECT_EQ(c.BorderColor(1), 0xFF2F4F4Fu);
        EXPECT_EQ(c.BandColor(0), 0xFFD2D2u);
        EXPECT_EQ(c.BandColor(1), 0xFF6464u);
        // A single group's chart gives its series the display setting 1, the others 4.
        for (int s = 0; s < c.SeriesCount(); ++s)
            EXPECT_EQ(c.SeriesDisplay(s), k.legends.size() == 1 ? 1 : 4);
    }
}

TEST_F(GraphBuilders, TimeChartHasTwoTitlesAndEightSlotLabels) {
    const struct {
        GraphCopy copy;
        const char* secondFace;
        int secondPoints;
        const char* yText;
    } cases[] = {{GraphCopy::Screen, "Arial", 9, "Blood Glucose"}, {GraphCopy::Print, "SYSTEM", 7, "Sugar"}};
    // The print copy takes its y-axis text from the by-time texts, the screen from the mealtime ones.
    g_langByTimeSet.m_strBloodGlucose = "Sugar";
    for (const auto& k : cases) {
        CChartModel c;
        // The second title's font differs between the copies: Arial 9 on screen, SYSTEM 7 in
        // print.
        BuildTimeSlotChart(c, k.copy);
        EXPECT_EQ(c.Title(1).toStdString(), "(M: Morning , A: Afternoon , E: Evening)");
        EXPECT_EQ(c.Font(1).face.toStdString(), k.secondFace);
        EXPECT_EQ(c.Font(1).points, k.secondPoints);
        EXPECT_EQ(c.Font(1).weight, 700);
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_Y).title.toStdString(), std::string(k.yText) + " (mg/dL)");
        EXPECT_EQ(c.Label(0), "Short Dawn");
        EXPECT_EQ(c.Label(1), "Short Before Breakfast");
        EXPECT_EQ(c.Label(7), "Short Before Bed");
        // The x axis spans 0 to 8 in steps of 1 for the eight slots.
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).min, 0);
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).max, 8);
        EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).step, 1);
    }
    // Three years or no period at all: still the eight slots, only the title's dates change.
    Period(2021, 3, 1, 1095);
    CChartModel longer;
    BuildTimeSlotChart(longer);
    EXPECT_EQ(longer.PointCount(), 8);
    // 2021-03-01 plus one day gives 2021-03-02. Plus 1095 days, across the leap day of 2024, gives
    // 2024-02-29.
    EXPECT_EQ(longer.AxisOf(CChartModel::AXIS_X).title.toStdString(), "Date ( 2021-03-02 ~ 2024-02-29 )");
    PeriodState::m_nDayCount = 0;
    // Slot 0's mean is set, but with a day count of 0 the average series at slot 0 stays 0.
    g_slotStats[0].m_nMean = 120;
    CChartModel none;
    BuildTimeSlotChart(none);
    EXPECT_EQ(none.PointCount(), 8);
    EXPECT_EQ(none.Value(1, 0), 0.0); // nothing written without a period
    // Both dates are empty, which leaves two spaces on each side of the tilde.
    EXPECT_EQ(none.AxisOf(CChartModel::AXIS_X).title.toStdString(), "Date (  ~  )");
}

TEST_F(GraphBuilders, ValuesInBothUnits) {
    // Day 3: readings 60 and 70 with limits 65 / 155 give low 60 and normal 70.
    g_dayStats[3].m_below.m_nMean = 60;
    g_dayStats[3].m_target.m_nMean = 70;
    // Slot 2: one reading of 120; slot 5: readings 100, 151 and 200.
    g_slotStats[2] = SlotStats();
    g_slotStats[2].m_nMin = g_slotStats[2].m_nMean = g_slotStats[2].m_nMax = 120;
    g_slotStats[5].m_nMin = 100;
    g_slotStats[5].m_nMean = 150;
    g_slotStats[5].m_nMax = 200;
    // Day 4: before-meal slot means 100, none, 151; after-meal 120, none, 150; bedtime 130.
    g_slotDayStats[1][4].m_nMean = 100;
    g_slotDayStats[5][4].m_nMean = 151;
    g_slotDayStats[2][4].m_nMean = 120;
    g_slotDayStats[6][4].m_nMean = 150;
    g_slotDayStats[7][4].m_nMean = 130;

    struct Expect {
        const char* what;
        Builder build;
        int series, point;
        double mgdl, mmol;
    };
    // Point indices equal the table's day or slot index: day 3 is point 3 and slot 5 is point 5.
    const Expect cases[] = {
        {"date low", [](CChartModel& c) { BuildDateChart(c); }, 0, 3, 60, 3.3},
        {"date normal", [](CChartModel& c) { BuildDateChart(c); }, 1, 3, 70, 3.9},
        {"date high empty", [](CChartModel& c) { BuildDateChart(c); }, 2, 3, 0, 0},
        {"time one reading min", [](CChartModel& c) { BuildTimeSlotChart(c); }, 0, 2, 120, 6.6},
        {"time one reading mean", [](CChartModel& c) { BuildTimeSlotChart(c); }, 1, 2, 120, 6.6},
        {"time one reading max", [](CChartModel& c) { BuildTimeSlotChart(c); }, 2, 2, 120, 6.6},
        {"time min", [](CChartModel& c) { BuildTimeSlotChart(c); }, 0, 5, 100, 5.5},
        {"time mean", [](CChartModel& c) { BuildTimeSlotChart(c); }, 1, 5, 150, 8.3},
        {"time max", [](CChartModel& c) { BuildTimeSlotChart(c); }, 2, 5, 200, 11.1},
        {"time empty slot", [](CChartModel& c) { BuildTimeSlotChart(c); }, 1, 0, 0, 0},
        {"meal fasting empty", [](CChartModel& c) { BuildMealtimeChart(c); }, 0, 4, 0, 0},
        // The mean of the slot means, converted after: 125 gives 6.9 (not the mean of 5.5 and 8.3).
        {"meal before", [](CChartModel& c) { BuildMealtimeChart(c); }, 1, 4, 125, 6.9},
        {"meal after", [](CChartModel& c) { BuildMealtimeChart(c); }, 2, 4, 135, 7.5},
        {"meal bedtime", [](CChartModel& c) { BuildMealtimeChart(c); }, 3, 4, 130, 7.2},
        // On paper the same after-meal mean as on screen: 135, not (120 + 0 + 150) / 3 = 90.
        {"meal print after", BuildPrintMealtimeChart, 2, 4, 135, 7.5},
        {"meal print before", BuildPrintMealtimeChart, 1, 4, 125, 6.9},
        {"before meal only", [](CChartModel& c) { BuildMealtimeGroupChart(c, GROUP_BEFORE_MEAL); }, 0, 4, 125,
         6.9},
        {"after meal only", [](CChartModel& c) { BuildMealtimeGroupChart(c, GROUP_AFTER_MEAL); }, 0, 4, 135,
         7.5},
        {"bedtime only", [](CChartModel& c) { BuildMealtimeGroupChart(c, GROUP_BEDTIME); }, 0, 4, 130, 7.2},
    };
    // Every case is checked in both units, with the mmol/L value converted from the mg/dL one by
    // the header's rule.
    for (bool mmol : {false, true}) {
        Mmol(mmol);
        for (const Expect& e : cases) {
            SCOPED_TRACE(std::string(e.what) + (mmol ? " mmol/L" : " mg/dL"));
            CChartModel c;
            e.build(c);
            EXPECT_DOUBLE_EQ(c.Value(e.series, e.point), mmol ? e.mmol : e.mgdl);
        }
    }
}

TEST_F(GraphBuilders, MealMeanLeavesOutSlotsWithoutReadings) {
    const struct {
        int a, b, c, mean;
    } cases[] = {{0, 0, 0, 0},       {130, 0, 0, 130},     {0, 0, 130, 130},    {100, 151, 0, 125},
                 {120, 0, 150, 135}, {100, 101, 103, 101}, {600, 600, 599, 599}};
    // Zeros are left out of the mean, and integer division truncates. (100 + 151) / 2 = 125, (100
    // + 101 + 103) / 3 = 101, and (600 + 600 + 599) / 3 = 599.67 gives 599. All zeros give 0
    // without dividing.
    for (const auto& k : cases)
        EXPECT_EQ(MealMean(k.a, k.b, k.c), k.mean) << k.a << " " << k.b << " " << k.c;
}

// In mg/dL, a period maximum of 500 and up gives a y maximum of 600, 400 and up gives 500, 300 and
// up gives 400, and anything lower gives 350. Across the same steps the band setting runs 6 to 9
// on screen and 5 to 8 in print.
TEST_F(GraphBuilders, YMaximumAndBandSettingByPeriodMaximum) {
    const struct {
        int periodMax;
        bool mmol;
        double yMax;
        long screen, print;
    } cases[] = {
        {600, false, 600, 6, 5},
        {500, false, 600, 6, 5},
        {499, false, 500, 7, 6},
        {400, false, 500, 7, 6},
        {399, false, 400, 8, 7},
        {300, false, 400, 8, 7},
        {299, false, 350, 9, 8},
        {0, false, 350, 9, 8},
        // Converted comparisons: 499 and 500 are both 27.7, 299 and 300 both 16.6.
        {500, true, 33.3, 6, 5},
        {499, true, 33.3, 6, 5},
        {400, true, 27.7, 7, 6},
        {300, true, 22.2, 8, 7},
        {299, true, 22.2, 8, 7},
        {298, true, 19.4, 9, 8},
        {0, true, 19.4, 9, 8},
    };
    const Builder screen[] = {[](CChartModel& c) { BuildDateChart(c); },
                              [](CChartModel& c) { BuildTimeSlotChart(c); },
                              [](CChartModel& c) { BuildMealtimeChart(c); }};
    const Builder print[] = {BuildPrintDateChart, BuildPrintTimeSlotChart, BuildPrintMealtimeChart};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.periodMax) + (k.mmol ? " mmol/L" : " mg/dL"));
        // Only the period maximum drives these charts; no readings are set.
        PeriodTotals::m_all.m_nMax = k.periodMax;
        Mmol(k.mmol);
        for (int i = 0; i < 3; ++i) {
            CChartModel s, p;
            screen[i](s);
            print[i](p);
            EXPECT_DOUBLE_EQ(s.AxisOf(CChartModel::AXIS_Y).max, k.yMax);
            EXPECT_DOUBLE_EQ(p.AxisOf(CChartModel::AXIS_Y).max, k.yMax);
            EXPECT_DOUBLE_EQ(s.AxisOf(CChartModel::AXIS_Y).min, 1);
            // The y minimum is 1 in both units. The step is 50 in mg/dL and 2 in mmol/L.
            EXPECT_DOUBLE_EQ(s.AxisOf(CChartModel::AXIS_Y).step, k.mmol ? 2 : 50);
            // The band-dependent setting is the third chart setting from the end.
            const std::vector<long> sc = s.SettingsOf("chart"), pc = p.SettingsOf("chart");
            EXPECT_EQ(sc[sc.size() - 3], k.screen);
            EXPECT_EQ(pc[pc.size() - 3], k.print);
        }
        // A single mealtime group's chart keeps the same y maximum.
        for (int group = GROUP_FASTING; group <= GROUP_BEDTIME; ++group) {
            CChartModel g;
            BuildMealtimeGroupChart(g, group);
            EXPECT_DOUBLE_EQ(g.AxisOf(CChartModel::AXIS_Y).max, k.yMax) << "group " << group;
        }
    }
}

TEST_F(GraphBuilders, SingleGroupChartsCompareTheMgdlMaximumDirectly) {
    auto band = [](int group) {
        CChartModel c;
        // GROUP_TOTAL selects the chart with all mealtime groups.
        group == GROUP_TOTAL ? BuildMealtimeChart(c) : BuildMealtimeGroupChart(c, group);
        const std::vector<long> s = c.SettingsOf("chart");
        return std::make_pair(s[s.size() - 3], c.AxisOf(CChartModel::AXIS_Y).max);
    };
    // The fasting, after-meal and bedtime charts compare the mg/dL maximum with 500,
    // 400 and 300 in both units; the before-meal chart always sets 6; the y maximum
    // keeps the converted comparison (299 and 300 are both 16.6 mmol/L, 499 and 500
    // both 27.7).
    const struct {
        int periodMax;
        bool mmol;
        long total, single;
        double yMax;
    } cases[] = {
        {500, false, 6, 6, 600}, {499, false, 7, 7, 500}, {450, false, 7, 7, 500}, {300, false, 8, 8, 400},
        {299, false, 9, 9, 350}, {120, false, 9, 9, 350}, {500, true, 6, 6, 33.3}, {499, true, 6, 7, 33.3},
        {300, true, 8, 8, 22.2}, {299, true, 8, 9, 22.2}, {120, true, 9, 9, 19.4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.periodMax) + (k.mmol ? " mmol/L" : " mg/dL"));
        PeriodTotals::m_all.m_nMax = k.periodMax;
        Mmol(k.mmol);
        // At 499 mg/dL shown in mmol/L, the all-groups chart sets 6 from the converted comparison,
        // while the single groups set 7 from the mg/dL comparison. The y maximum is 33.3 either
        // way.
        EXPECT_EQ(band(GROUP_TOTAL), std::make_pair(k.total, k.yMax));
        for (int group : {GROUP_FASTING, GROUP_AFTER_MEAL, GROUP_BEDTIME})
            EXPECT_EQ(band(group), std::make_pair(k.single, k.yMax)) << "group " << group;
        // 6L makes the pair's first type match the long setting.
        EXPECT_EQ(band(GROUP_BEFORE_MEAL), std::make_pair(6L, k.yMax));
    }
    CChartModel untouched;
    untouched.SetTitle(0, "kept");
    // Group number 5 leaves the chart as it was, its title included.
    BuildMealtimeGroupChart(untouched, 5);
    EXPECT_EQ(untouched.Title(0), "kept");
}

TEST_F(GraphBuilders, BandFromTheUserLimitsInBothUnits) {
    const struct {
        int low, high;
        bool mmol;
        double from, to;
    } cases[] = {{65, 155, false, 65, 155},
                 {65, 155, true, 3.6, 8.6},
                 {70, 180, true, 3.9, 10.0},
                 {10, 600, true, 0.5, 33.3}};
    for (const auto& k : cases) {
        g_dataManager.m_profile.m_nLimit[LIMIT_LOW] = k.low;
        g_dataManager.m_profile.m_nLimit[LIMIT_HIGH] = k.high;
        Mmol(k.mmol);
        CChartModel c;
        BuildDateChart(c);
        EXPECT_TRUE(c.HasBand());
        // The band spans the low and high limits, converted to mmol/L when that unit is on.
        EXPECT_DOUBLE_EQ(c.BandFrom(), k.from) << k.low;
        EXPECT_DOUBLE_EQ(c.BandTo(), k.to) << k.high;
    }
}

TEST_F(GraphBuilders, DateLabelsAndXTitleByFormatAndPeriodLength) {
    const struct {
        int format, days;
        const char *first, *last, *title;
    } cases[] = {
        {0, 29, "2024-03-01", "2024-03-29", "Date ( 2024-03-01 ~ 2024-03-29 )"},
        {1, 29, "03-01-2024", "03-29-2024", "Date ( 03-01-2024 ~ 03-29-2024 )"},
        {2, 29, "01-03-2024", "29-03-2024", "Date ( 01-03-2024 ~ 29-03-2024 )"},
        // A one-day period: nothing after the tilde.
        {0, 1, "2024-03-01", "2024-03-01", "Date ( 2024-03-01 ~  )"},
        // An unknown date format: empty labels and dates.
        {3, 29, "", "", "Date (  ~  )"},
        {-1, 29, "", "", "Date (  ~  )"},
        // Across a year's end and a leap day.
        {0, 366, "2024-03-01", "2025-03-01", "Date ( 2024-03-01 ~ 2025-03-01 )"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        // Format 0 gives year-month-day, 1 month-day-year and 2 day-month-year.
        g_dataManager.m_profile.m_nDateFormat = k.format;
        PeriodState::m_nDayCount = k.days;
        // The date and mealtime charts share the per-day labels and the x title.
        for (const Builder& b : {Builder([](CChartModel& c) { BuildDateChart(c); }),
                                 Builder([](CChartModel& c) { BuildMealtimeChart(c); })}) {
            CChartModel c;
            b(c);
            EXPECT_EQ(c.PointCount(), k.days);
            EXPECT_EQ(c.Label(0).toStdString(), k.first);
            // Label k.days - 1 is the last day. For a one-day period it is the first label again.
            EXPECT_EQ(c.Label(k.days - 1).toStdString(), k.last);
            EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).title.toStdString(), k.title);
        }
    }
}

TEST_F(GraphBuilders, LanguageTextsAreNeverFormats) {
    // Each text holds printf-style codes that must reach the chart unchanged.
    g_langByDateSet.m_strDate = "%s %d %n Datum";
    g_langByMealtimeSet.m_strBloodGlucose = "Glyk%smie %x";
    g_langByDateSet.m_strTitle = "100% %s";
    CChartModel c;
    BuildDateChart(c);
    EXPECT_EQ(c.AxisOf(CChartModel::AXIS_X).title.toStdString(),
              "%s %d %n Datum ( 2024-03-01 ~ 2024-03-29 )");
    EXPECT_EQ(c.AxisOf(CChartModel::AXIS_Y).title.toStdString(), "Glyk%smie %x (mg/dL)");
    EXPECT_EQ(c.Title(0).toStdString(), "100% %s");
}

TEST_F(GraphBuilders, SettingsInTheOrderOfTheChartSteps) {
    using S = std::vector<std::pair<std::string, long>>;
    // Flattens the recorded settings into target and value pairs, in the order they were made.
    auto settings = [](const CChartModel& c) {
        S out;
        for (const auto& s : c.Settings())
            out.emplace_back(s.target.toStdString(), s.value);
        return out;
    };
    const S screen = {{"chart", 0x4000000}, {"sub1", 1},      {"sub1", 258}, {"chart", 0},   {"title0", 0},
                      {"chart", 1},         {"chart", 1},     {"sub2", 258}, {"series0", 4}, {"series1", 4},
                      {"series2", 4},       {"yaxis.sub", 0}, {"yaxis", 1},  {"xaxis", 1},   {"chart", 9},
                      {"chart", 1},         {"chart", 0},     {"border", 1}};
    CChartModel c;
    BuildDateChart(c);
    EXPECT_EQ(settings(c), screen);
    // The print copy: first sub-object setting 0 and the band-dependent setting one lower;
    // in mmol/L the y axis's sub-object setting is not made.
    S print = screen;
    // Indices refer to the screen list. 1 is the first sub1 setting, 14 is the band-dependent
    // chart setting (third from the end), and 11 is the yaxis.sub setting. The erase comes last,
    // so the first two indices are still valid when they are used.
    print[1].second = 0;
    print[14].second = 8;
    print.erase(print.begin() + 11);
    Mmol(true);
    // Rebuilding into the same c must give only the print settings, so a build replaces the
    // earlier settings rather than adding to them.
    BuildPrintDateChart(c);
    EXPECT_EQ(settings(c), print);
}
