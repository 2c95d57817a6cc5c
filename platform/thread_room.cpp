#include "platform/thread_room.h"

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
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

int StartableThreads(int wanted, std::error_code& why) {
    const int before = ThreadsOfProcess();
    std::mutex mutex;
    std::condition_variable cond;
    bool release = false;
    std::vector<std::thread> probes;
    // Each waits until all have been tried, so every one holds its place at once.
    while (static_cast<int>(probes.size()) < wanted) {
        try {
            probes.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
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
    // A joined thread counts against the limit until the system has reaped it, which
    // follows at once: a thread started in between would be refused.
    while (before > 0 && ThreadsOfProcess() > before)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return static_cast<int>(probes.size());
}

} // namespace platform
