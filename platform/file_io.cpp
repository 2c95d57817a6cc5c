#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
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
        // The reason goes to the caller in errno; a folder or a device is no file to read.
        const int why =
            !S_ISREG(st.st_mode) && st.st_mode != 0 ? (S_ISDIR(st.st_mode) ? EISDIR : EINVAL) : errno;
        ::close(fd);
        errno = why;
        return ReadResult::Unreadable;
    }
    bool tooLarge = static_cast<unsigned long long>(st.st_size) > maxBytes;
    std::size_t want = tooLarge ? maxBytes : static_cast<std::size_t>(st.st_size);
    out.resize(want);
    std::size_t got = 0;
    bool failed = false;
    int why = 0;
    while (got < want) {
        ssize_t n = ::read(fd, out.data() + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A failed read, or a file that shrank under us, is not the whole file:
        // a caller that took it for the file would rewrite the file with less.
        if (n <= 0) {
            failed = true;
            why = n < 0 ? errno : EIO;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) {
        out.clear();
        errno = why;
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

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
    return WriteFileNoted(path, bytes, std::string()) == PartResult::Ok;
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

void (*g_partStepHook)(PartStep) = nullptr;

// A time as the file system keeps it.
struct Stamp {
    long long sec = 0;
    long nsec = 0;
    bool operator==(const Stamp& o) const { return sec == o.sec && nsec == o.nsec; }
    bool operator<(const Stamp& o) const { return sec < o.sec || (sec == o.sec && nsec < o.nsec); }
};

// One entry of a list of noted parts. A part made: its device, inode and birth
// time, so that a file made afresh at its path (which may get the freed inode at
// once) is never taken for it. A name reserved before its part was made: the
// time it was noted.
struct NotedFile {
    bool reserved = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    Stamp time;
    std::string path;
};

bool parseNumber(const std::string& text, unsigned long long& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// "<seconds>.<nine digits>".
bool parseStamp(const std::string& text, Stamp& stamp) {
    const std::string::size_type dot = text.find('.');
    unsigned long long sec = 0, nsec = 0;
    if (dot == std::string::npos || text.size() - dot - 1 != 9 || !parseNumber(text.substr(0, dot), sec) ||
        !parseNumber(text.substr(dot + 1), nsec) || sec > static_cast<unsigned long long>(LLONG_MAX))
        return false;
    stamp.sec = static_cast<long long>(sec);
    stamp.nsec = static_cast<long>(nsec);
    return true;
}

std::string stampText(const Stamp& stamp) {
    char nsec[16];
    std::snprintf(nsec, sizeof nsec, "%09ld", stamp.nsec);
    return std::to_string(stamp.sec) + "." + nsec;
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

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// False for a line that is not an entry of a part: a line of an older form
// among them (a path alone, or no birth time), which never removes anything.
bool parseNoted(const std::string& line, NotedFile& noted) {
    std::string::size_type at[3];
    std::string::size_type from = 0;
    for (std::string::size_type& a : at) {
        a = line.find(' ', from);
        if (a == std::string::npos)
            return false;
        from = a + 1;
    }
    const std::string device = line.substr(0, at[0]);
    const std::string inode = line.substr(at[0] + 1, at[1] - at[0] - 1);
    noted.reserved = device == "-" && inode == "-";
    if (!noted.reserved && (!parseNumber(device, noted.device) || !parseNumber(inode, noted.inode)))
        return false;
    if (!parseStamp(line.substr(at[1] + 1, at[2] - at[1] - 1), noted.time))
        return false;
    noted.path = line.substr(at[2] + 1);
    return isPlainAbsolutePath(noted.path) && isAtomicWriteTemp(nameOf(noted.path));
}

enum class ListRead { Read, Missing, Unusable };

// The entries of the list, in their order; error gets the reason a list that
// is there could not be read.
ListRead ReadNoted(const std::string& list, std::vector<NotedFile>& entries, int& error) {
    entries.clear();
    std::string bytes;
    switch (ReadFileBounded(list, 1 << 20, bytes)) {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        return ListRead::Missing;
    case ReadResult::TooLarge:
        error = EFBIG;
        return ListRead::Unusable;
    case ReadResult::Unreadable:
        error = errno != 0 ? errno : EIO;
        return ListRead::Unusable;
    }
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
    return ListRead::Read;
}

bool WriteNoted(const std::string& list, const std::vector<NotedFile>& entries) {
    if (entries.empty())
        return ::unlink(list.c_str()) == 0 || errno == ENOENT;
    std::string bytes;
    for (const NotedFile& noted : entries) {
        if (noted.reserved)
            bytes += "- - ";
        else
            bytes += std::to_string(noted.device) + " " + std::to_string(noted.inode) + " ";
        bytes += stampText(noted.time) + " " + noted.path + "\n";
    }
    return WriteFileAtomic(list, bytes);
}

// What tells one file from another at the same path.
struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool regular = false;
    unsigned long long size = 0;
    bool hasBirth = false;
    Stamp birth;
    Stamp change;
};

bool identityOf(int folder, const char* name, int flags, Identity& id) {
    struct statx sx {};
    if (::statx(folder, name, flags, STATX_TYPE | STATX_INO | STATX_SIZE | STATX_BTIME | STATX_CTIME, &sx) !=
        0)
        return false;
    id.device = static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    id.inode = static_cast<unsigned long long>(sx.stx_ino);
    id.regular = S_ISREG(sx.stx_mode);
    id.size = sx.stx_size;
    id.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    id.birth = {static_cast<long long>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)};
    id.change = {static_cast<long long>(sx.stx_ctime.tv_sec), static_cast<long>(sx.stx_ctime.tv_nsec)};
    return true;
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

// Whether the file found is the part the entry notes: the very file made, or,
// for a name reserved before its part was made, the empty part that a kill cut
// off before its identity was noted (the kernel's file times are never earlier
// than the coarse clock the reservation was stamped with).
bool isNotedPart(const NotedFile& noted, const Identity& found) {
    if (!found.regular)
        return false;
    if (noted.reserved)
        return found.size == 0 && !((found.hasBirth ? found.birth : found.change) < noted.time);
    return found.device == noted.device && found.inode == noted.inode && found.hasBirth &&
           found.birth == noted.time;
}

enum class Removal { Removed, NotThere, Failed };

// Removes the file an entry names while it is the very part noted, reached
// through no link.
Removal removeNoted(const NotedFile& noted) {
    const int folder = openFolderNoLinks(noted.path);
    if (folder < 0)
        return Removal::NotThere;
    const std::string name = nameOf(noted.path);
    Identity found;
    Removal result = Removal::NotThere;
    if (identityOf(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, found) && isNotedPart(noted, found)) {
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            result = Removal::Removed;
        else if (errno != ENOENT)
            result = Removal::Failed;
    }
    ::close(folder);
    return result;
}

// Six characters of the kind mkstemp uses.
std::string randomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += kChars[b % (sizeof kChars - 1)];
    return suffix;
}

Stamp coarseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return {static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec)};
}

} // namespace

void SetPartStepHook(void (*hook)(PartStep step)) {
    g_partStepHook = hook;
}

PartResult CNotedPart::Make(const std::string& target, const std::string& list) {
    Discard();
    m_target = target;
    m_list = list;
    m_error = 0;
    const auto step = [this](PartStep s) {
        if (!m_list.empty() && g_partStepHook)
            g_partStepHook(s);
    };
    // A file there that may not be written is not replaced either.
    if (FileExists(target) && ::access(target.c_str(), W_OK) != 0) {
        m_error = errno;
        return PartResult::Failed;
    }
    // The part's path as the list names it: the folder's links resolved.
    char* real = ::realpath(folderOf(target).c_str(), nullptr);
    if (!real) {
        m_error = errno;
        return PartResult::Failed;
    }
    const std::string folder = real;
    std::free(real);
    std::vector<NotedFile> entries;
    if (!list.empty()) {
        RemoveNotedTempFiles(list);
        if (ReadNoted(list, entries, m_error) == ListRead::Unusable)
            return PartResult::ListUnusable;
    }
    for (int tries = 0; tries < 100; ++tries) {
        NotedFile noted;
        noted.reserved = true;
        noted.time = coarseNow();
        noted.path = (folder == "/" ? folder : folder + "/") + nameOf(target) + ".tmp-" + randomSuffix();
        if (!list.empty()) {
            entries.push_back(noted);
            if (!WriteNoted(list, entries)) {
                m_error = errno;
                return PartResult::ListUnusable;
            }
            step(PartStep::Reserved);
        }
        m_fd = ::open(noted.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            if (!list.empty()) {
                entries.pop_back();
                WriteNoted(list, entries);
            }
            if (m_error == EEXIST)
                continue;
            return PartResult::Failed;
        }
        m_path = noted.path;
        step(PartStep::Made);
        // Keep the old file's permission bits; a new file gets the usual 0644 less umask.
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) {
            ::fchmod(m_fd, st.st_mode & 07777);
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(m_fd, 0666 & ~mask);
        }
        Identity made;
        // Where the file system keeps no birth time, only the reservation notes
        // the part: a kill before it is written still leaves nothing for good.
        if (!list.empty() && identityOf(m_fd, "", AT_EMPTY_PATH, made) && made.hasBirth) {
            NotedFile& part = entries.back();
            part.reserved = false;
            part.device = made.device;
            part.inode = made.inode;
            part.time = made.birth;
            if (!WriteNoted(list, entries)) {
                m_error = errno;
                Discard();
                return PartResult::ListUnusable;
            }
            step(PartStep::Noted);
        }
        return PartResult::Ok;
    }
    return PartResult::Failed;
}

bool CNotedPart::Commit() {
    if (m_fd < 0)
        return false;
    const auto step = [this](PartStep s) {
        if (!m_list.empty() && g_partStepHook)
            g_partStepHook(s);
    };
    step(PartStep::Written);
    bool ok = ::fsync(m_fd) == 0;
    if (ok)
        step(PartStep::Synced);
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (ok)
        ok = ::rename(m_path.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        m_error = errno;
        Discard();
        return false;
    }
    step(PartStep::Moved);
    // The new name is in place; a folder that cannot be synced does not undo it.
    SyncFolderOf(m_target);
    Forget();
    step(PartStep::Forgotten);
    return true;
}

void CNotedPart::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    Forget();
}

void CNotedPart::Forget() {
    if (!m_list.empty() && !m_path.empty()) {
        std::vector<NotedFile> entries;
        int error = 0;
        if (ReadNoted(m_list, entries, error) == ListRead::Read) {
            const auto kept = std::remove_if(entries.begin(), entries.end(),
                                             [this](const NotedFile& noted) { return noted.path == m_path; });
            if (kept != entries.end()) {
                entries.erase(kept, entries.end());
                WriteNoted(m_list, entries);
            }
        }
    }
    m_path.clear();
}

PartResult WriteFileNoted(const std::string& path, const std::string& bytes, const std::string& list,
                          int* error) {
    CNotedPart part;
    PartResult result = part.Make(path, list);
    if (result == PartResult::Ok && !(writeAll(part.Fd(), bytes.data(), bytes.size()) && part.Commit()))
        result = PartResult::Failed;
    if (error)
        *error = part.Error();
    return result;
}

int RemoveNotedTempFiles(const std::string& list) {
    std::vector<NotedFile> entries;
    int error = 0;
    if (list.empty() || ReadNoted(list, entries, error) != ListRead::Read)
        return 0;
    int removed = 0;
    std::vector<NotedFile> failed;
    for (const NotedFile& noted : entries) {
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
