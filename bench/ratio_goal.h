#pragma once
// The speed goals compare two figures measured side by side in one run, by the
// wall clock (wall_clock.h), rounds interleaved, so that they hold on a busy or a
// slow machine: most as a ratio, and a goal whose figures are too small for a
// ratio to be steady as a difference. A goal benchmark reports its ratio or
// difference, the goal and FAIL (1 when it is over the goal) as counters, and the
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

// The median of figure over the rounds.
template <typename Figure> double MedianOf(const std::vector<Round>& rounds, Figure figure) {
    std::vector<double> v;
    for (const Round& r : rounds)
        v.push_back(figure(r));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reports the median of the rounds' comparison (name: their ratio or their
// difference) against its goal, with the medians of the two figures (in ms, or
// the unit given).
template <typename Compare>
void ReportGoal(benchmark::State& state, const std::vector<Round>& rounds, const std::string& name,
                Compare compare, double goal, const std::string& unit) {
    if (rounds.empty()) {
        // No round came back (a child that failed): a goal not shown to be met.
        state.SkipWithError("no round measured");
        ++MissedGoals();
        return;
    }
    const double value = MedianOf(rounds, compare);
    state.counters["measured_" + unit] = MedianOf(rounds, [](const Round& r) { return r.measured; });
    state.counters["reference_" + unit] = MedianOf(rounds, [](const Round& r) { return r.reference; });
    state.counters[name] = value;
    state.counters["goal"] = goal;
    state.counters["FAIL"] = value > goal ? 1 : 0;
    if (value > goal)
        ++MissedGoals();
}

// The median of the rounds' ratios, measured over reference, at most goal.
inline void ReportRatio(benchmark::State& state, const std::vector<Round>& rounds, double goal,
                        const std::string& unit = "ms") {
    ReportGoal(
        state, rounds, "ratio", [](const Round& r) { return r.measured / r.reference; }, goal, unit);
}

// The median of the rounds' differences, measured less reference, at most goal
// (in the unit of the figures).
inline void ReportDifference(benchmark::State& state, const std::vector<Round>& rounds, double goal,
                             const std::string& unit = "ms") {
    ReportGoal(
        state, rounds, "difference_" + unit, [](const Round& r) { return r.measured - r.reference; }, goal,
        unit);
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
