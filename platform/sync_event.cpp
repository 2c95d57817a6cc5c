#include "platform/sync_event.h"

namespace platform {

struct CSyncEvent::Shared {
    std::mutex mutex;
    std::condition_variable cond;
};

CSyncEvent::Shared& CSyncEvent::shared() {
    // Never destroyed: exit() from any thread (Qt's on a lost display) runs the
    // static destructors while the worker may still wait here, and destroying a
    // condition with a waiter blocks for good.
    static Shared* const s = new Shared;
    return *s;
}

CSyncEvent::CSyncEvent(bool manualReset, bool initiallySet) : m_manual(manualReset), m_set(initiallySet) {}

void CSyncEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(shared().mutex);
        m_set = true;
    }
    shared().cond.notify_all();
}

void CSyncEvent::Reset() {
    std::lock_guard<std::mutex> lock(shared().mutex);
    m_set = false;
}

bool CSyncEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(shared().mutex);
    return m_set;
}

bool CSyncEvent::Wait(std::chrono::milliseconds timeout) {
    return WaitAny({this}, timeout) == 0;
}

int CSyncEvent::WaitAny(const std::vector<CSyncEvent*>& events, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(shared().mutex);
    auto pick = [&]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->m_set) {
                if (!events[i]->m_manual)
                    events[i]->m_set = false;
                return static_cast<int>(i);
            }
        }
        return kTimeout;
    };
    int hit = pick();
    if (hit != kTimeout)
        return hit;
    if (timeout.count() < 0) {
        shared().cond.wait(lock, [&] { return (hit = pick()) != kTimeout; });
        return hit;
    }
    shared().cond.wait_for(lock, timeout, [&] { return (hit = pick()) != kTimeout; });
    return hit;
}

} // namespace platform
