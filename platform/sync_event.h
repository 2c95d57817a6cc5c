#pragma once
// Manual- and auto-reset events with a wait on several at once that, like the
// Win32 wait, reports the first signalled event in the order given.

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class CSyncEvent {
public:
    explicit CSyncEvent(bool manualReset = false, bool initiallySet = false);
    CSyncEvent(const CSyncEvent&) = delete;
    CSyncEvent& operator=(const CSyncEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits for this event alone; false on time-out. A negative time-out waits for ever.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    static constexpr int kTimeout = -1;
    // Index of the first signalled event in the list (auto-reset ones are consumed),
    // or kTimeout.
    static int WaitAny(const std::vector<CSyncEvent*>& events,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

private:
    struct Shared;
    bool m_manual;
    bool m_set;
    // Every event shares one mutex and condition, which keeps wait-any simple; the
    // program has only a handful of events.
    static Shared& shared();
};

} // namespace platform
