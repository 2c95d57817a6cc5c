#pragma once
// The speed goals are ratios of two figures measured side by side in one run, so
// that they hold on a busy or a slow machine. A goal benchmark reports its ratio,
// the goal and FAIL (1 when the ratio is over the goal) as counters, and the
// program ends with a non-zero exit code when any goal was missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace qvbench {

inline int& MissedGoals() {
    static int missed = 0;
    return missed;
}

// One round's two figures, in milliseconds.
struct Round {
    double measured;
    double reference;
};

// The median of the rounds' ratios, reported against its goal with the medians
// of the two figures (ms).
inline void ReportRatio(benchmark::State& state, const std::vector<Round>& rounds, double goal) {
    if (rounds.empty())
        return;
    auto median = [&](auto figure) {
        std::vector<double> v;
        for (const Round& r : rounds)
            v.push_back(figure(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ratio = median([](const Round& r) { return r.measured / r.reference; });
    state.counters["measured_ms"] = median([](const Round& r) { return r.measured; });
    state.counters["reference_ms"] = median([](const Round& r) { return r.reference; });
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    state.counters["FAIL"] = ratio > goal ? 1 : 0;
    if (ratio > goal)
        ++MissedGoals();
}

// CPU time of the calling thread in milliseconds: what another program on the
// machine takes does not count.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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
