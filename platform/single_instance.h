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

    // True while this object holds the lock.
    bool Acquired() const { return m_fd >= 0; }
    // True when the lock could not be taken for another reason than another copy
    // holding it: the folder or the lock file cannot be made (read-only, full) or
    // the file cannot be locked. Nobody can tell whether another copy runs.
    bool FolderUnusable() const { return m_error != 0; }
    // What to tell the user when FolderUnusable(): the folder and the reason.
    std::string UnusableFolderText() const;
    // The two parts of that text, for a message in the user's language.
    const std::string& Folder() const { return m_folder; }
    std::string ReasonText() const;

private:
    std::string m_folder;
    int m_fd = -1;
    int m_error = 0; // errno of the failed create or lock
};

} // namespace platform
