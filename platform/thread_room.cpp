#include "platform/thread_room.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

int ThreadsOfProcess() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* d = ::readdir(tasks))
        if (d->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count;
}

namespace {

// A joined thread counts against the limit until the system has reaped it,
// which follows at once; its task folder goes with it.
bool Reaped(pid_t tid) {
    struct stat st {};
    return ::stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) != 0;
}

// Longest wait for the probes to be reaped: a thread started in between would
// be refused while they count.
constexpr std::chrono::seconds kReapWait{2};

} // namespace

int StartableThreads(int wanted, std::error_code& why) {
    std::mutex mutex;
    std::condition_variable cond;
    bool release = false;
    std::vector<std::thread> probes;
    std::vector<pid_t> tids(static_cast<std::size_t>(wanted > 0 ? wanted : 0), 0);
    // Each waits until all have been tried, so every one holds its place at once.
    while (static_cast<int>(probes.size()) < wanted) {
        pid_t* tid = &tids[probes.size()];
        try {
            probes.emplace_back([&, tid] {
                std::unique_lock<std::mutex> lock(mutex);
                *tid = ::gettid();
                cond.wait(lock, [&] { return release; });
            });
        } catch (const std::system_error& e) {
            why = e.code();
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    cond.notify_all();
    for (std::thread& t : probes)
        t.join();
    // Only the probes are waited for: threads that others start meanwhile (a
    // preloaded library, a profiler) may run on for good.
    const auto until = std::chrono::steady_clock::now() + kReapWait;
    for (std::size_t i = 0; i < probes.size(); ++i)
        while (tids[i] > 0 && !Reaped(tids[i]) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    return static_cast<int>(probes.size());
}

} // namespace platform
