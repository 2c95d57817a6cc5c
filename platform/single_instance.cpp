#include "platform/single_instance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/folders.h"

namespace platform {

CSingleInstanceLock::CSingleInstanceLock(const std::string& name)
    : CSingleInstanceLock(name, UserDataFolder()) {}

CSingleInstanceLock::CSingleInstanceLock(const std::string& name, const std::string& folder)
    : m_folder(folder) {
    EnsureFolder(folder);
    const std::string path = folder + "/" + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // A lock file someone else made may still be opened to read; the reason
        // told is why it could not be made.
        const int createError = errno != 0 ? errno : EIO;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            m_error = createError;
            return;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK: another copy holds it. Anything else (a file system without
        // locks) cannot tell whether one does.
        if (errno != EWOULDBLOCK)
            m_error = errno != 0 ? errno : EIO;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string CSingleInstanceLock::UnusableFolderText() const {
    return "The folder " + m_folder + " cannot be used: no lock file can be made or locked there (" +
           ReasonText() + ").\n Will automatically terminate the program.";
}

std::string CSingleInstanceLock::ReasonText() const {
    return m_error != 0 ? std::strerror(m_error) : std::string();
}

} // namespace platform
