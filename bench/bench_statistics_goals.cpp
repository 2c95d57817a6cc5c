// The statistics engine's speed goals over ten years of readings, ten a day, each
// a ratio of two figures measured side by side (see ratio_goal.h):
//   29 days over 1,096 days   a 29-day period costs at most a tenth of a 1,096-day one
//   first after a load        the first computation after loading the readings file
//                             costs at most 1.5 times a repeated one
//   alternating periods       alternating 29 days and 1,096 days is no slower than
//                             repeating each (within 3 %, the spread of equal runs)
// Each figure is the wall clock of the computations on the calling thread.
// Exits non-zero when a goal is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_goal.h"
#include "bench/wall_clock.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/text_format.h"

namespace {

using qvbench::WallMs;

constexpr int kDays = 3650;
constexpr int kPerDay = 10;

// Ten years of readings in a readings file of a temporary folder, loaded.
void TenYearsOnDisk() {
    static bool done = false;
    if (done)
        return;
    done = true;
    char folder[] = "/tmp/qv-bench-statistics-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    g_strUserDataDir = folder;
    g_strCurrentUser = "anna";
    std::vector<ReadingRecord> readings;
    const COleDateTime first(2005, 1, 1, 0, 0, 0);
    for (int d = 0; d < kDays; ++d) {
        const std::string date = (first + COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d");
        for (int k = 0; k < kPerDay; ++k) {
            ReadingRecord r;
            r.m_strCode = k % 3 == 0 ? "121" : "010"; // typed in and from the meter
            r.m_nMealCode = (d + k) % 6;
            r.m_strDateTime = date + platform::Format("%02d%02d", 2 * k + 3, (7 * k + d) % 60);
            r.m_strValue = platform::Format("%03d", 40 + (d * 37 + k * 53) % 400);
            r.m_nTrailer = 100;
            readings.push_back(r);
        }
    }
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    g_dataManager.ReplaceReadings(std::move(readings));
    g_dataManager.m_profile.SetMissingFileDefaults();
    if (!g_dataManager.SaveReadings())
        std::abort();
    g_dataManager.LoadReadings();
    std::atexit([] { std::filesystem::remove_all(g_strUserDataDir); });
    StoreNewestReadingDate(); // the default period ends on its day
}

void Days29() {
    PeriodState::m_bExplicit = 0;
    benchmark::DoNotOptimize(g_dataManager.CalcStatistics());
}

void Days1096() {
    PeriodState::m_nFromYear = 2011, PeriodState::m_nFromMonth = 12, PeriodState::m_nFromDay = 31;
    PeriodState::m_nToYear = 2014, PeriodState::m_nToMonth = 12, PeriodState::m_nToDay = 31;
    PeriodState::m_bExplicit = 1;
    benchmark::DoNotOptimize(g_dataManager.CalcStatistics());
}

template <typename F> double ElapsedMs(F work, int times) {
    const double start = WallMs();
    for (int i = 0; i < times; ++i)
        work();
    return WallMs() - start;
}

void BM_Goal_29DaysOver1096Days(benchmark::State& state) {
    TenYearsOnDisk();
    std::vector<qvbench::Round> rounds;
    for (auto _ : state) {
        const double shortPeriod = ElapsedMs(Days29, 20);
        const double longPeriod = ElapsedMs(Days1096, 20);
        rounds.push_back({shortPeriod, longPeriod});
    }
    qvbench::ReportRatio(state, rounds, 0.10);
}
BENCHMARK(BM_Goal_29DaysOver1096Days)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_Goal_FirstAfterLoadOverRepeated(benchmark::State& state) {
    TenYearsOnDisk();
    std::vector<qvbench::Round> rounds;
    for (auto _ : state) {
        g_dataManager.LoadReadings();
        const double first = ElapsedMs(Days29, 1);
        const double repeated = ElapsedMs(Days29, 1);
        rounds.push_back({first, repeated});
    }
    qvbench::ReportRatio(state, rounds, 1.5);
}
BENCHMARK(BM_Goal_FirstAfterLoadOverRepeated)->Iterations(31)->Unit(benchmark::kMillisecond);

void BM_Goal_AlternatingOverRepeating(benchmark::State& state) {
    TenYearsOnDisk();
    std::vector<qvbench::Round> rounds;
    for (auto _ : state) {
        const double alternating = ElapsedMs(
            [] {
                Days29();
                Days1096();
            },
            10);
        const double repeating = ElapsedMs(Days29, 10) + ElapsedMs(Days1096, 10);
        rounds.push_back({alternating, repeating});
    }
    qvbench::ReportRatio(state, rounds, 1.03);
}
BENCHMARK(BM_Goal_AlternatingOverRepeating)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvbench::RunGoalBenchmarks(argc, argv);
}
