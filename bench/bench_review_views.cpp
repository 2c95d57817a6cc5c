// The screens behind Review Data over ten years of readings, ten a day: the fill
// of the daily table for a 1,096-day period, and the activation of the daily
// table and of the summary (texts, selectors, statistics of the default period
// and the fill). Offscreen; pin to one core (taskset -c N) for steady figures.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bench/ten_years.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/res_init.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_summary_view.h"

namespace {

void TenYearsOfReadings() {
    if (!g_dataManager.Readings().empty())
        return;
    std::vector<ReadingRecord> readings;
    for (int d = 0; d < qvbench::kTenYearsDays; ++d)
        for (int k = 0; k < qvbench::kReadingsADay; ++k)
            readings.push_back(qvbench::TenYearsReading(d, k));
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    g_dataManager.ReplaceReadings(std::move(readings));
    g_dataManager.m_profile.SetMissingFileDefaults();
    g_dataManager.m_vecUserIds = {"anna", "bob"};
    g_strCurrentUser = "anna";
}

void BM_FillDailyTable1096Days(benchmark::State& state) {
    TenYearsOfReadings();
    CTevrinAllDataView view;
    view.OnInitialUpdate();
    PeriodState::m_nFromYear = 2011, PeriodState::m_nFromMonth = 12, PeriodState::m_nFromDay = 31;
    PeriodState::m_nToYear = 2014, PeriodState::m_nToMonth = 12, PeriodState::m_nToDay = 31;
    PeriodState::m_bExplicit = 1;
    g_dataManager.CalcStatistics();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.FillDailyTable());
    state.counters["rows"] = PeriodState::m_nDayCount;
}
BENCHMARK(BM_FillDailyTable1096Days)->Unit(benchmark::kMillisecond);

template <typename View> void BM_Activate(benchmark::State& state) {
    TenYearsOfReadings();
    View view;
    CPaneView other(0);
    view.OnInitialUpdate();
    for (auto _ : state)
        view.OnActivateView(TRUE, &view, &other);
    state.counters["days"] = PeriodState::m_nDayCount;
    state.counters["counted"] = PeriodTotals::m_all.m_nCount;
}
BENCHMARK_TEMPLATE(BM_Activate, CTevrinAllDataView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Activate, CTevrinSummaryView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QvInitResources();
    // The language files the build copies beside the programs.
    g_strProgramDataDir = CStr(QApplication::applicationDirPath()) + "/DATA";
    g_nCurrentLang = 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
