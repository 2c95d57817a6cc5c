/*
 * Counts directory fsyncs for the tests. With fsync wrapped at link time, every call lands in
 * __wrap_fsync, which counts folders by device and inode, so any path to a folder finds its count,
 * and then passes the call on.
 */
#include "tests/core/folder_syncs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

extern "C" int __real_fsync(int fd);

namespace {

std::mutex g_mutex;
std::map<std::pair<dev_t, ino_t>, int> g_syncs;

} // namespace

extern "C" int __wrap_fsync(int fd) {
    struct stat st {};
    // The count comes before the real call, so a failed fsync still counts; files are not counted.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_syncs[{st.st_dev, st.st_ino}];
    }
    return __real_fsync(fd);
}

namespace qvtest {

int FolderSyncCount(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_syncs.find({st.st_dev, st.st_ino});
    return it == g_syncs.end() ? 0 : it->second;
}

} // namespace qvtest
