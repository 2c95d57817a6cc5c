#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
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

// One entry of a list of noted temporary files, a line "<device> <inode> <path>":
// the file's identity when it was noted, so that only that very file is removed.
struct NotedFile {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string path;
};

bool parseNumber(const std::string& text, unsigned long long& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// "/a/b/c": absolute, no control bytes, no empty, "." or ".." parts.
bool isPlainAbsolutePath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/')
        return false;
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string nameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// False for a line that is not an entry of a temporary file: a line of an older
// form among them, which never removes anything.
bool parseNoted(const std::string& line, NotedFile& noted) {
    const std::string::size_type a = line.find(' ');
    const std::string::size_type b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos || !parseNumber(line.substr(0, a), noted.device) ||
        !parseNumber(line.substr(a + 1, b - a - 1), noted.inode))
        return false;
    noted.path = line.substr(b + 1);
    return isPlainAbsolutePath(noted.path) && isAtomicWriteTemp(nameOf(noted.path));
}

// The entries of the list, in their order; none when it is missing or unreadable.
std::vector<NotedFile> ReadNoted(const std::string& list) {
    std::vector<NotedFile> entries;
    std::string bytes;
    if (ReadFileBounded(list, 1 << 20, bytes) != ReadResult::Ok)
        return entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        NotedFile noted;
        if (parseNoted(bytes.substr(start, end - start), noted))
            entries.push_back(noted);
        start = end + 1;
    }
    return entries;
}

bool WriteNoted(const std::string& list, const std::vector<NotedFile>& entries) {
    if (entries.empty())
        return ::unlink(list.c_str()) == 0 || errno == ENOENT;
    std::string bytes;
    for (const NotedFile& noted : entries)
        bytes += std::to_string(noted.device) + " " + std::to_string(noted.inode) + " " + noted.path + "\n";
    return WriteFileAtomic(list, bytes);
}

// tmp with its folder's links resolved, as the list names it; tmp when the
// folder cannot be resolved.
std::string notedPath(const std::string& tmp) {
    const std::string::size_type slash = tmp.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : tmp.substr(0, slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return tmp;
    std::string path = real;
    std::free(real);
    return (path == "/" ? path : path + "/") + nameOf(tmp);
}

// The folder of a plain absolute path, opened one part at a time without
// following a link; -1 when a part is a link or not a folder.
int openFolderNoLinks(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 1;
    while (fd >= 0 && start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const int next = ::openat(fd, folder.substr(start, end - start).c_str(),
                                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        struct stat st {};
        fd = next >= 0 && ::fstat(next, &st) == 0 && S_ISDIR(st.st_mode) ? next : -1;
        if (fd < 0 && next >= 0)
            ::close(next);
        start = end + 1;
    }
    return fd;
}

enum class Removal { Removed, NotThere, Failed };

// Removes the file an entry names while it is the very file noted: a plain file
// of the noted device and inode, reached through no link.
Removal removeNoted(const NotedFile& noted) {
    const int folder = openFolderNoLinks(noted.path);
    if (folder < 0)
        return Removal::NotThere;
    const std::string name = nameOf(noted.path);
    struct stat st {};
    Removal result = Removal::NotThere;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_dev) == noted.device &&
        static_cast<unsigned long long>(st.st_ino) == noted.inode) {
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            result = Removal::Removed;
        else if (errno != ENOENT)
            result = Removal::Failed;
    }
    ::close(folder);
    return result;
}

} // namespace

bool NoteTempFile(const std::string& list, const std::string& tmp) {
    if (list.empty() || tmp.empty())
        return false;
    NotedFile noted;
    noted.path = notedPath(tmp);
    struct stat st {};
    if (noted.path.find('\n') != std::string::npos || ::lstat(noted.path.c_str(), &st) != 0)
        return false;
    noted.device = static_cast<unsigned long long>(st.st_dev);
    noted.inode = static_cast<unsigned long long>(st.st_ino);
    std::vector<NotedFile> entries = ReadNoted(list);
    entries.push_back(noted);
    return WriteNoted(list, entries);
}

void ForgetTempFile(const std::string& list, const std::string& tmp) {
    if (list.empty())
        return;
    const std::string path = notedPath(tmp);
    std::vector<NotedFile> entries = ReadNoted(list);
    const auto kept = std::remove_if(entries.begin(), entries.end(),
                                     [&path](const NotedFile& noted) { return noted.path == path; });
    if (kept == entries.end())
        return;
    entries.erase(kept, entries.end());
    WriteNoted(list, entries);
}

int RemoveNotedTempFiles(const std::string& list) {
    if (list.empty())
        return 0;
    int removed = 0;
    std::vector<NotedFile> failed;
    for (const NotedFile& noted : ReadNoted(list)) {
        const Removal result = removeNoted(noted);
        if (result == Removal::Removed)
            ++removed;
        else if (result == Removal::Failed)
            failed.push_back(noted); // tried again the next time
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
