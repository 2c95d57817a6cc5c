#pragma once
// A named single-instance lock: an flock'ed file in the user data folder, so two
// copies never work on the same user files, whatever session or runtime folder
// each was started from. The kernel drops the lock when its holder dies, so a
// killed copy never blocks the next start.

#include <string>

namespace platform {

class CSingleInstanceLock {
public:
    // The lock "<name>.lock" in UserDataFolder(), which is created when missing.
    explicit CSingleInstanceLock(const std::string& name);
    // The lock "<name>.lock" in folder.
    CSingleInstanceLock(const std::string& name, const std::string& folder);
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // False when another copy holds the lock. A folder where no lock file can be
    // made (read-only, missing) holds no user files either: that counts as held.
    bool Acquired() const { return m_bAcquired; }

private:
    int m_fd = -1;
    bool m_bAcquired = false;
};

} // namespace platform
