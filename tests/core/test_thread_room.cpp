// The room for threads under a per-user process limit, found in a child process
// run as a user of its own (root is not held to the limit). Skipped where the
// test cannot change its user.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/thread_room.h"

namespace {

struct RoomCase {
    int limit;
    int wanted;
};

// What the child saw, sent back through a pipe.
struct RoomSeen {
    int room = -1;
    bool refused = false;
    bool refusedForLimit = false;
    int roomAgain = -1;
    bool refusedAgain = false;
};

// The child is a process of one thread: limit - 1 more can run beside it.
RoomSeen SeeRoomUnderLimit(const RoomCase& c) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        RoomSeen seen;
        const rlimit limit = {static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
        // A number past the system's users, made from the child's id: no other process has it.
        const uid_t uid = 8000000 + static_cast<uid_t>(::getpid());
        if (::setrlimit(RLIMIT_NPROC, &limit) == 0 && ::setresgid(uid, uid, uid) == 0 &&
            ::setresuid(uid, uid, uid) == 0) {
            std::error_code why;
            seen.room = platform::StartableThreads(c.wanted, why);
            seen.refused = static_cast<bool>(why);
            seen.refusedForLimit = why == std::errc::resource_unavailable_try_again;
            // The room is given back whole as soon as the call returns.
            std::error_code whyAgain;
            seen.roomAgain = platform::StartableThreads(seen.room, whyAgain);
            seen.refusedAgain = static_cast<bool>(whyAgain);
        }
        ssize_t ignored = ::write(pipeFds[1], &seen, sizeof seen);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    RoomSeen seen;
    if (pid > 0) {
        if (::read(pipeFds[0], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen))
            seen = RoomSeen();
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    return seen;
}

TEST(ThreadRoom, AsManyAsTheLimitLeavesUpToThoseWanted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user under a process limit";
    const RoomCase cases[] = {{1, 3},  {2, 3},   {3, 3},   {4, 3},   {5, 3},
                              {9, 12}, {13, 12}, {14, 12}, {40, 12}, {6, 0}};
    for (const RoomCase& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", wanted " + std::to_string(c.wanted));
        const RoomSeen seen = SeeRoomUnderLimit(c);
        const int expected = std::min(c.wanted, c.limit - 1);
        EXPECT_EQ(seen.room, expected);
        EXPECT_EQ(seen.refused, c.wanted > c.limit - 1);
        EXPECT_EQ(seen.refusedForLimit, c.wanted > c.limit - 1);
        EXPECT_EQ(seen.roomAgain, expected);
        EXPECT_FALSE(seen.refusedAgain);
    }
}

TEST(ThreadRoom, ThreadsOfProcessCountsThoseRunning) {
    const int before = platform::ThreadsOfProcess();
    ASSERT_GE(before, 1);
    std::error_code why;
    EXPECT_EQ(platform::StartableThreads(5, why), 5);
    EXPECT_FALSE(why);
    // Every probe is gone again when the call returns.
    EXPECT_EQ(platform::ThreadsOfProcess(), before);
    std::mutex mutex;
    std::unique_lock<std::mutex> hold(mutex);
    std::thread waiting([&] { std::lock_guard<std::mutex> wait(mutex); });
    EXPECT_EQ(platform::ThreadsOfProcess(), before + 1);
    hold.unlock();
    waiting.join();
}

// Someone else's thread (a preloaded library's, a profiler's) that starts while
// the probes run and runs on after them does not hold the look up.
TEST(ThreadRoom, AThreadSomeoneElseStartsDuringTheLookDoesNotHoldItUp) {
    constexpr int kWanted = 200;
    const int before = platform::ThreadsOfProcess();
    ASSERT_GE(before, 1);
    std::mutex mutex;
    std::condition_variable cond;
    bool released = false;
    std::atomic<bool> looked{false};
    std::atomic<bool> othersStarted{false};
    std::thread others;
    // Beside the watcher and the thread that looks, the first probe is the next
    // thread to come.
    std::thread watcher([&] {
        while (!looked && platform::ThreadsOfProcess() < before + 3) {
        }
        if (looked)
            return;
        others = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            cond.wait(lock, [&] { return released; });
        });
        othersStarted = true;
        // The watcher too runs on, so that no thread that was there ends meanwhile.
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [&] { return released; });
    });
    std::promise<int> room;
    std::future<int> seen = room.get_future();
    std::thread look([&] {
        std::error_code why;
        room.set_value(platform::StartableThreads(kWanted, why));
        looked = true;
    });
    const bool returned = seen.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    cond.notify_all();
    watcher.join();
    if (others.joinable())
        others.join();
    look.join();
    ASSERT_TRUE(othersStarted) << "the other thread came too late to test anything";
    EXPECT_TRUE(returned) << "the look waited for a thread it did not start";
    EXPECT_EQ(seen.get(), kWanted);
}

} // namespace
