// The chart model keeps what the builders set, as they set it.
#include <gtest/gtest.h>

#include "charts/chart_model.h"

TEST(ChartModel, SettingsKeptInCallOrderAndReadBackByTarget) {
    CChartModel m;
    m.AddSetting("chart", 0x4000000);
    m.AddSetting("sub1", 1);
    m.AddSetting("sub1", 258);
    m.AddSetting("chart", 0);
    m.SetSeriesDisplay(1, 4);
    m.SetBorder(1, 0xFFA9A9A9, 0xFF2F4F4F);
    ASSERT_EQ(m.Settings().size(), 6u);
    EXPECT_EQ(m.Settings()[4].target, "series1");
    EXPECT_EQ(m.Settings()[5].target, "border");
    EXPECT_EQ(m.SettingsOf("chart"), (std::vector<long>{0x4000000, 0}));
    EXPECT_EQ(m.SettingsOf("sub1"), (std::vector<long>{1, 258}));
    EXPECT_EQ(m.SeriesDisplay(1), 4);
    EXPECT_EQ(m.SeriesDisplay(0), 0);
    m.Clear();
    EXPECT_TRUE(m.Settings().empty());
    EXPECT_FALSE(m.HasBorder());
}

TEST(ChartModel, OpenDataGrowsWithPointsAndRefusesOutsideSeries) {
    CChartModel m;
    m.SetValue(0, 0, 5); // not open: ignored
    m.OpenData(2);
    m.SetValue(1, 4, 7.5);
    m.SetValue(2, 9, 1); // no third series
    m.SetLabel(6, "x");
    m.CloseData();
    m.SetValue(0, 20, 1); // closed: ignored
    EXPECT_EQ(m.SeriesCount(), 2);
    EXPECT_EQ(m.PointCount(), 7);
    EXPECT_DOUBLE_EQ(m.Value(1, 4), 7.5);
    EXPECT_DOUBLE_EQ(m.Value(0, 4), 0.0);
    EXPECT_EQ(m.Label(6), "x");
    EXPECT_EQ(m.Label(5), "");
    // Opening again replaces every value and label.
    m.OpenData(1);
    m.CloseData();
    EXPECT_EQ(m.PointCount(), 0);
    EXPECT_EQ(m.Label(6), "");
}
