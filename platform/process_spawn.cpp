/*
 * Starts programs with posix_spawn from an argument vector, with argv[0] resolved through
 * FindOnPath. Each started child is ended in one of three ways: SpawnDetached reaps it in a
 * background thread, SpawnAndWait blocks until it ends, and SpawnChild leaves the reaping to
 * PollChild. exitCodeOf turns a wait status into the exit code these calls share.
 */
#include "platform/process_spawn.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

static int spawn(const std::vector<std::string>& argv, pid_t& pid) {
    if (argv.empty())
        return -1;
    // The pointers point into the caller's strings, which live through the posix_spawn call; the
    // trailing nullptr ends the array as exec requires.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string path = FindOnPath(argv[0]);
    if (path.empty())
        return -1;
    // Passing environ gives the child this process's environment.
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ) == 0 ? 0 : -1;
}

int SpawnDetached(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (spawn(argv, pid) != 0)
        return -1;
    // Reap it in the background so no zombie stays behind.
    std::thread([pid] {
        int st;
        // The detached thread alone waits on this pid, retrying only when interrupted by a signal.
        while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return static_cast<int>(pid);
}

int SpawnChild(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (spawn(argv, pid) != 0)
        return -1;
    return static_cast<int>(pid);
}

static int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A killed child reports 128 plus the signal number, e.g. signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int PollChild(int pid, int& exitCode) {
    exitCode = -1;
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t r;
    // WNOHANG makes waitpid return 0 while the child runs; once it has returned the pid, the child
    // is reaped and a later poll gets -1.
    while ((r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0)
        return 0;
    if (r < 0)
        return -1;
    exitCode = exitCodeOf(status);
    return 1;
}

int SpawnAndWait(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (spawn(argv, pid) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return exitCodeOf(status);
}

std::string FindOnPath(const std::string& name) {
    if (name.empty())
        return std::string();
    // A name with a slash is not searched; it comes back only when it is executable, else "".
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t colon = p.find(':', start);
        std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty PATH entries are skipped instead of meaning the current folder.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return std::string();
}

} // namespace platform
