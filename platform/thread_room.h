#pragma once
// Room for threads under a per-user process limit, found out at a known point:
// a library that starts a thread of its own often waits for it for ever when
// the start failed, so the room is looked at before such a library starts any.

#include <system_error>

namespace platform {

// How many more threads this process can have at once, up to wanted, found by
// starting them together and ending them again; it returns once they are reaped
// (or after a short bounded wait), whatever other threads start meanwhile. why
// is left as it was when all started, else it holds the reason the first one
// that did not start gave.
int StartableThreads(int wanted, std::error_code& why);

// The threads this process has now; 0 where the system does not tell.
int ThreadsOfProcess();

} // namespace platform
