#pragma once
// A named single-instance lock: an flock'ed file in $XDG_RUNTIME_DIR (or /tmp).
// The kernel drops the lock when its holder dies, so a killed copy never blocks
// the next start.

#include <string>

namespace platform {

class CSingleInstanceLock {
public:
    explicit CSingleInstanceLock(const std::string& name);
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // True when this process holds the lock (no other copy runs).
    bool Acquired() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
