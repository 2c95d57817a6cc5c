#pragma once
// Qt's global thread pool, which Qt's image scaling, conversion and drawing
// hand their large work to and then wait for.

// The threads the pool is given: a quarter of the cores, at least one. The screens'
// drawing keeps no more busy, and every thread kept costs the start a thread start.
int PoolThreadsWanted();

// Starts count threads in the pool now and keeps them for the program's life, and
// lets the pool have no more: the pool never starts a thread later, when a start
// that fails would leave the work handed to it undone and its caller waiting for
// ever. Nothing for a count below 1.
void KeepPoolThreads(int count);
