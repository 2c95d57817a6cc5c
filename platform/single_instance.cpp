#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/folders.h"

namespace platform {

CSingleInstanceLock::CSingleInstanceLock(const std::string& name) : CSingleInstanceLock(name, UserDataFolder()) {}

CSingleInstanceLock::CSingleInstanceLock(const std::string& name, const std::string& folder) {
    EnsureFolder(folder);
    const std::string path = folder + "/" + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        m_bAcquired = true;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK: another copy holds it. Anything else (a file system without
        // locks) cannot tell, and must not keep the program from starting.
        m_bAcquired = errno != EWOULDBLOCK;
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_bAcquired = true;
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
