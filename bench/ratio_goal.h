#pragma once
// The speed goals are ratios of two figures measured side by side in one run, by
// the wall clock (wall_clock.h), rounds interleaved, so that they hold on a busy
// or a slow machine. A goal benchmark reports its ratio,
// the goal and FAIL (1 when the ratio is over the goal) as counters, and the
// program ends with a non-zero exit code when any goal was missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvbench {

inline int& MissedGoals() {
    static int missed = 0;
    return missed;
}

// One round's two figures, in milliseconds (or the unit ReportRatio is told).
struct Round {
    double measured;
    double reference;
};

// The median of the rounds' ratios, reported against its goal with the medians
// of the two figures (in ms, or the unit given).
inline void ReportRatio(benchmark::State& state, const std::vector<Round>& rounds, double goal,
                        const std::string& unit = "ms") {
    if (rounds.empty()) {
        // No round came back (a child that failed): a goal not shown to be met.
        state.SkipWithError("no round measured");
        ++MissedGoals();
        return;
    }
    auto median = [&](auto figure) {
        std::vector<double> v;
        for (const Round& r : rounds)
            v.push_back(figure(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ratio = median([](const Round& r) { return r.measured / r.reference; });
    state.counters["measured_" + unit] = median([](const Round& r) { return r.measured; });
    state.counters["reference_" + unit] = median([](const Round& r) { return r.reference; });
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    state.counters["FAIL"] = ratio > goal ? 1 : 0;
    if (ratio > goal)
        ++MissedGoals();
}

// Runs the registered benchmarks; non-zero when a goal was missed.
inline int RunGoalBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return MissedGoals() == 0 ? 0 : 1;
}

} // namespace qvbench
