#pragma once
// Starting another program with an argument vector, never through a shell.

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (a path) with the given arguments and does not wait. Returns the
// process id, or -1 when it could not be started.
int SpawnDetached(const std::vector<std::string>& argv);

// Starts the program, waits for it and returns its exit code; -1 when it could not
// be started, 128 + signal when it was killed.
int SpawnAndWait(const std::vector<std::string>& argv);

// Starts the program and does not wait; the caller reaps it with PollChild.
// Returns the process id, or -1 when it could not be started.
int SpawnChild(const std::vector<std::string>& argv);

// Whether a child started by SpawnChild has ended, without waiting: 1 with its
// exit code (128 + signal when it was killed), 0 while it runs, -1 when there is
// no such child (exitCode -1).
int PollChild(int pid, int& exitCode);

// Looks a program name up on PATH; "" when not found. A name with '/' is returned as is.
std::string FindOnPath(const std::string& name);

} // namespace platform
