// CalcStatistics over ten years of readings, ten a day, for the default period and
// for a three-year explicit period. Pin it to one core (taskset -c N) for steady
// figures: a move to another core leaves the tables in the old core's cache.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/data_manager.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/text_format.h"

namespace {

// With kPerDay this gives 3,650 × 10 = 36,500 readings.
constexpr int kDays = 3650;
constexpr int kPerDay = 10;

void FillReadings() {
    // A store that already holds exactly 36,500 readings is taken as filled, so the second
    // benchmark reuses the first's data; any other count is replaced.
    if (g_dataManager.Readings().size() == static_cast<std::size_t>(kDays * kPerDay))
        return;
    std::vector<ReadingRecord> readings;
    readings.reserve(kDays * kPerDay);
    const COleDateTime first(2005, 1, 1, 0, 0, 0);
    for (int d = 0; d < kDays; ++d) {
        // Day d counted from 1 January 2005, e.g. d = 31 gives "20050201".
        const std::string date = (first + COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d");
        for (int k = 0; k < kPerDay; ++k) {
            ReadingRecord r;
            r.m_strCode = "121";
            r.m_nMealCode = (d + k) % 6; // one in six is control solution
            // Hours 2k + 3 run from 03 to 21, so a day's ten times never repeat; e.g. d = 0, k = 1
            // appends "0307".
            r.m_strDateTime = date + platform::Format("%02d%02d", 2 * k + 3, (7 * k + d) % 60);
            // Values run from 040 to 439, zero-padded to three digits; e.g. d = 0, k = 1 gives 40
            // + 53 = "093".
            r.m_strValue = platform::Format("%03d", 40 + (d * 37 + k * 53) % 400);
            r.m_nTrailer = 100;
            readings.push_back(r);
        }
    }
    // SetNewestFromReadings reads the date of the first reading in this order.
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    g_dataManager.ReplaceReadings(std::move(readings));
    g_dataManager.m_profile.SetMissingFileDefaults();
}

void SetNewestFromReadings() {
    // FillReadings must run first, since front() needs a reading; e.g. "20141231…" gives year
    // 2014, month 12, day 31.
    const CString& dt = g_dataManager.Readings().front().m_strDateTime;
    platform::Scan(dt.substr(0, 4).c_str(), "%d", &PeriodState::m_nNewestYear);
    platform::Scan(dt.substr(4, 2).c_str(), "%d", &PeriodState::m_nNewestMonth);
    platform::Scan(dt.substr(6, 2).c_str(), "%d", &PeriodState::m_nNewestDay);
}

void BM_CalcStatisticsDefaultPeriod(benchmark::State& state) {
    FillReadings();
    SetNewestFromReadings();
    for (auto _ : state) {
        // The flag is set inside the loop because both benchmarks share the static PeriodState, so
        // each timed call runs the default period.
        PeriodState::m_bExplicit = 0;
        benchmark::DoNotOptimize(g_dataManager.CalcStatistics());
    }
    // Counters are read after the loop, so they show the last iteration's totals.
    state.counters["counted"] = PeriodTotals::m_all.m_nCount;
    // Every reading is counted per iteration, whether or not it falls in the period.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_dataManager.Readings().size()));
}
BENCHMARK(BM_CalcStatisticsDefaultPeriod)->Unit(benchmark::kMicrosecond);

void BM_CalcStatisticsThreeYears(benchmark::State& state) {
    FillReadings();
    for (auto _ : state) {
        PeriodState::m_nFromYear = 2011, PeriodState::m_nFromMonth = 12, PeriodState::m_nFromDay = 31;
        PeriodState::m_nToYear = 2014, PeriodState::m_nToMonth = 12, PeriodState::m_nToDay = 31;
        PeriodState::m_bExplicit = 1;
        benchmark::DoNotOptimize(g_dataManager.CalcStatistics());
    }
    state.counters["counted"] = PeriodTotals::m_all.m_nCount;
    state.counters["days"] = PeriodState::m_nDayCount;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_dataManager.Readings().size()));
}
BENCHMARK(BM_CalcStatisticsThreeYears)->Unit(benchmark::kMicrosecond);

} // namespace
