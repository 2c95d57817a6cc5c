// Building and drawing the graphs at their on-screen size, 776 x 495: the by-date
// chart of a three-year period (1,097 points, three series) and the mealtime chart
// of the same period (four series). Targets: under 5 ms and under 6 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "charts/chart_model.h"
#include "core/data_manager.h"
#include "core/statistics_tables.h"
#include "views/graph_chart_builders.h"

namespace {

constexpr int kDays = 1097;

// Tables as a statistics run leaves them: about one day in nine without a reading in a band.
void FillTables() {
    PeriodState::m_dtStart = COleDateTime(2021, 3, 1, 0, 0, 0);
    PeriodState::m_nDayCount = kDays;
    PeriodTotals::m_all.m_nMax = 420;
    g_dataManager.m_profile.SetMissingFileDefaults();
    for (int d = 0; d < kDays; ++d) {
        SlotStats& r = g_dayStats[d];
        r.m_below.m_nMean = d % 9 ? 50 + d % 15 : 0;
        r.m_target.m_nMean = 90 + (d * 37) % 60;
        r.m_excess.m_nMean = d % 4 ? 170 + (d * 17) % 200 : 0;
        for (int k = 0; k < STAT_SLOTS; ++k)
            g_slotDayStats[k][d].m_nMean = (d + k) % 9 ? 70 + (d * 13 + k * 29) % 250 : 0;
    }
}

void Draw(const CChartModel& chart, QImage& image) {
    image.fill(Qt::white);
    QPainter p(&image);
    chart.Render(p, QRectF(0, 0, image.width(), image.height()), 96);
}

// One build and one drawing per iteration, as the screen makes them.
void BuildAndDraw(benchmark::State& state, void (*build)(CChartModel&, GraphCopy)) {
    FillTables();
    QImage image(776, 495, QImage::Format_ARGB32_Premultiplied);
    CChartModel chart;
    for (auto _ : state) {
        build(chart, GraphCopy::Screen);
        Draw(chart, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK_CAPTURE(BuildAndDraw, DateChart1097Days, BuildDateChart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndDraw, MealtimeChart1097Days, BuildMealtimeChart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
