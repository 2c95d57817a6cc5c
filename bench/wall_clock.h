#pragma once
// The wall clock of the goal benchmarks: what a user waits for, whatever thread or
// process does the work. steady_clock is the system's monotonic clock, so a time
// read in a child process compares with one read in its parent.

#include <chrono>
#include <cstdio>

namespace qvbench {

// Milliseconds of the monotonic clock.
inline double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A started program hands its figures to the benchmark that started it on
// descriptor 3, so that whatever the program itself prints stays apart.
constexpr int kFiguresFd = 3;

inline void PutFigure(double figure) {
    dprintf(kFiguresFd, "%f\n", figure);
}

} // namespace qvbench
