#pragma once
// Qt's global thread pool, which Qt's image scaling, conversion and drawing
// hand their large work to and then wait for.

// The threads the pool is given: as many as Qt would give it itself, at least one.
int PoolThreadsWanted();

// Starts count threads in the pool now and keeps them for the program's life, and
// lets the pool have no more: the pool never starts a thread later, when a start
// that fails would leave the work handed to it undone and its caller waiting for
// ever. Nothing for a count below 1.
void KeepPoolThreads(int count);
