#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

namespace platform {

ReadResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    // O_NONBLOCK: a FIFO or device in place of a file must not hang the open; it is
    // refused below, and regular files read as usual.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    bool tooLarge = static_cast<unsigned long long>(st.st_size) > maxBytes;
    std::size_t want = tooLarge ? maxBytes : static_cast<std::size_t>(st.st_size);
    out.resize(want);
    std::size_t got = 0;
    bool failed = false;
    while (got < want) {
        ssize_t n = ::read(fd, out.data() + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A failed read, or a file that shrank under us, is not the whole file:
        // a caller that took it for the file would rewrite the file with less.
        if (n <= 0) {
            failed = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) {
        out.clear();
        return ReadResult::Unreadable;
    }
    return tooLarge ? ReadResult::TooLarge : ReadResult::Ok;
}

static bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

namespace {

// Makes "<path>.tmp-XXXXXX" with the permission bits of path; the open file, or -1.
int createTemp(const std::string& path, std::string& tmp) {
    if (IsExistingReadOnly(path))
        return -1;
    tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return -1;
    // Keep the old file's permission bits; a new file gets the usual 0644 less umask.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// Flushes and closes fd, then renames tmp over path and syncs the folder; tmp is
// removed when any step fails.
bool commit(int fd, const std::string& tmp, const std::string& path) {
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The new name is in place; a folder that cannot be synced does not undo it.
    SyncFolderOf(path);
    return true;
}

} // namespace

std::string CreateTempBeside(const std::string& path) {
    std::string tmp;
    int fd = createTemp(path, tmp);
    if (fd < 0)
        return std::string();
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return std::string();
    }
    return tmp;
}

bool SyncFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool CommitTempFile(const std::string& tmp, const std::string& path) {
    int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return commit(fd, tmp, path);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
    std::string tmp;
    int fd = createTemp(path, tmp);
    if (fd < 0)
        return false;
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    return commit(fd, tmp, path);
}

namespace {

// The name mkstemp makes from "<name>.tmp-XXXXXX".
bool isAtomicWriteTemp(const std::string& name) {
    const std::string mark = ".tmp-";
    constexpr std::size_t kSuffix = 6;
    if (name.size() <= mark.size() + kSuffix)
        return false;
    const std::size_t at = name.size() - kSuffix - mark.size();
    if (name.compare(at, mark.size(), mark) != 0)
        return false;
    for (std::size_t i = name.size() - kSuffix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

int RemoveLeftoverTempFiles(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (!isAtomicWriteTemp(name) || !it->is_regular_file(typeEc) || it->is_symlink(typeEc))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

namespace {

// The noted paths, in their order; none when the list is missing or unreadable.
std::vector<std::string> ReadNoted(const std::string& list) {
    std::vector<std::string> paths;
    std::string bytes;
    if (ReadFileBounded(list, 1 << 20, bytes) != ReadResult::Ok)
        return paths;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            paths.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

bool WriteNoted(const std::string& list, const std::vector<std::string>& paths) {
    if (paths.empty())
        return ::unlink(list.c_str()) == 0 || errno == ENOENT;
    std::string bytes;
    for (const std::string& path : paths)
        bytes += path + "\n";
    return WriteFileAtomic(list, bytes);
}

} // namespace

bool NoteTempFile(const std::string& list, const std::string& tmp) {
    if (list.empty() || tmp.empty() || tmp.find('\n') != std::string::npos)
        return false;
    std::vector<std::string> paths = ReadNoted(list);
    paths.push_back(tmp);
    return WriteNoted(list, paths);
}

void ForgetTempFile(const std::string& list, const std::string& tmp) {
    if (list.empty())
        return;
    std::vector<std::string> paths = ReadNoted(list);
    const auto kept = std::remove(paths.begin(), paths.end(), tmp);
    if (kept == paths.end())
        return;
    paths.erase(kept, paths.end());
    WriteNoted(list, paths);
}

int RemoveNotedTempFiles(const std::string& list) {
    if (list.empty())
        return 0;
    int removed = 0;
    std::vector<std::string> failed;
    for (const std::string& path : ReadNoted(list)) {
        const std::string::size_type slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // The list is a plain file in the user's folder: whatever else it may
        // come to name is left alone.
        struct stat st {};
        if (!isAtomicWriteTemp(name) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
        else if (errno != ENOENT)
            failed.push_back(path); // tried again the next time
    }
    WriteNoted(list, failed);
    return removed;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanReadFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool IsExistingReadOnly(const std::string& path) {
    return FileExists(path) && ::access(path.c_str(), W_OK) != 0;
}

bool EnsureFolder(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return IsDirectory(path);
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveAside(const std::string& path) {
    if (!FileExists(path))
        return false;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".orphan-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // link + unlink: a file already there under the new name is never replaced.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0)
                return true;
            ::unlink(target.c_str());
            return false;
        }
        // A file system without hard links: a plain rename to the free name.
        if (errno != EEXIST)
            return ::rename(path.c_str(), target.c_str()) == 0 && !FileExists(path);
    }
    return false;
}

} // namespace platform
