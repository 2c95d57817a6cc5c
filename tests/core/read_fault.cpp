/*
 * Makes read() fail for one chosen file. With read wrapped at link time, __wrap_read fails with
 * EIO, while the flag is set, any read of a regular file whose device and inode match the stored
 * ones; every other call goes to the real read.
 */
#include "tests/core/read_fault.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

extern "C" ssize_t __real_read(int fd, void* buf, size_t count);

namespace {

std::atomic<bool> g_failing{false};
std::atomic<dev_t> g_dev{0};
std::atomic<ino_t> g_ino{0};

} // namespace

extern "C" ssize_t __wrap_read(int fd, void* buf, size_t count) {
    if (g_failing.load()) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == g_dev.load() &&
            st.st_ino == g_ino.load()) {
            errno = EIO;
            return -1;
        }
    }
    return __real_read(fd, buf, count);
}

namespace qvtest {

void FailReadsOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    // Device and inode are stored before the flag is raised, so a read that sees the flag also
    // sees the new file.
    g_dev = st.st_dev;
    g_ino = st.st_ino;
    g_failing = true;
}

void StopFailingReads() {
    g_failing = false;
}

} // namespace qvtest
