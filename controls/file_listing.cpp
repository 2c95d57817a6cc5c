/*
 * Turns directory contents, paths and the mount table into plain strings and entry vectors for the
 * file-open panel, without touching any widget. ListFolder reads a folder with opendir and stat,
 * splits it into folders and pattern-matched files, and sorts each group with SortEntries. The
 * path helpers keep folders in the absolute, "/"-terminated form the panel relies on. Drive roots
 * come from /proc/self/mounts through ParseMountPoints and DriveRoots, and MatchDrive picks the
 * root that holds a folder by longest prefix.
 */
#include "controls/file_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/file_io.h"
#include "platform/folders.h"

namespace filelisting {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Example: "a.csv" against "*.CSV": the star is recorded, "." fails against "a", so matching
// restarts just after the star one name character later, and ".csv" then matches letter by letter;
// case folding covers ASCII letters only.
bool GlobMatch(const char* n, const char* p) {
    // Iterative matcher with one back-track point for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n != '\0') {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p != '\0' && LowerAscii(*p) == LowerAscii(*n))) {
            ++p;
            ++n;
        } else if (star != nullptr) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (*p == '*')
        ++p;
    return *p == '\0';
}

// The file systems that hold no files of a user's own.
const std::set<CString>& PseudoFileSystems() {
    static const std::set<CString> names = {
        "autofs",   "binfmt_misc", "bpf",      "cgroup",  "cgroup2",         "configfs",    "debugfs",
        "devpts",   "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs",       "mqueue",      "nsfs",
        "overlay",  "proc",        "pstore",   "ramfs",   "rpc_pipefs",      "securityfs",  "selinuxfs",
        "squashfs", "sysfs",       "tmpfs",    "tracefs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd",
    };
    return names;
}

bool StartsWith(const CString& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// "\040" and its kind as the kernel writes blanks and backslashes.
CString DecodeMountField(const CString& field) {
    CString out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three octal digits must follow, the first 0 to 3 so the value fits a byte: "\040" gives
        // 0*64+4*8+0 = 32, a blank. A backslash without such digits is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

CString WithSlash(const CString& folder) {
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        return folder + "/";
    return folder;
}

} // namespace

CString PatternOfFilter(const CString& filter) {
    const size_t open = filter.rfind('(');
    const size_t close = filter.rfind(')');
    // close before open, as in "a) (b", counts as no pair.
    if (open == CString::npos || close == CString::npos || close < open)
        return CString();
    return filter.substr(open + 1, close - open - 1);
}

bool MatchesPattern(const CString& name, const CString& pattern) {
    if (pattern.empty())
        return false;
    // Shortcuts for the match-all patterns, skipping the matcher.
    if (pattern == "*.*" || pattern == "*")
        return true;
    return GlobMatch(name.c_str(), pattern.c_str());
}

CString TitleCaseKey(const CString& name) {
    CString key = name;
    bool startOfWord = true;
    for (char& c : key) {
        c = startOfWord ? UpperAscii(c) : LowerAscii(c);
        // Only a blank starts a word: "my file.TXT" gives "My File.txt", while "my_file" gives
        // "My_file".
        startOfWord = c == ' ';
    }
    return key;
}

void SortEntries(std::vector<FileEntry>& entries) {
    std::vector<std::pair<CString, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(TitleCaseKey(entries[i].strName), i);
    // Sorting index pairs computes each key once; the raw-byte tie-break gives equal keys a fixed
    // order, e.g. "ABC" before "abc", which both have the key "Abc".
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return entries[a.second].strName < entries[b.second].strName;
    });
    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& k : keys)
        sorted.push_back(entries[k.second]);
    entries.swap(sorted);
}

bool ListFolder(const CString& folder, const CString& pattern, std::vector<FileEntry>& folders,
                std::vector<FileEntry>& files) {
    folders.clear();
    files.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* ent = ::readdir(dir)) {
        const CString name = ent->d_name;
        if (name == "." || name == "..")
            continue;
        const CString full = WithSlash(folder) + name;
        struct stat st {};
        // A link counts as what it points at; a dangling one as a file.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0)
            continue;
        DWORD attr = 0;
        const bool isDir = S_ISDIR(st.st_mode);
        if (isDir)
            attr |= FILE_ATTRIBUTE_DIRECTORY;
        // Read-only means the owner's write bit is clear, whoever runs the program.
        if ((st.st_mode & S_IWUSR) == 0)
            attr |= FILE_ATTRIBUTE_READONLY;
        if (name[0] == '.')
            attr |= FILE_ATTRIBUTE_HIDDEN;
        // FILE_ATTRIBUTE_NORMAL only when no other bit was set.
        if (attr == 0)
            attr = FILE_ATTRIBUTE_NORMAL;
        if (isDir) {
            // Folders starting with "." are left out entirely, while such a file is listed, marked
            // hidden, when it matches.
            if (name[0] != '.')
                folders.push_back({name, attr});
        } else if (MatchesPattern(name, pattern)) {
            files.push_back({name, attr});
        }
    }
    ::closedir(dir);
    SortEntries(folders);
    SortEntries(files);
    return true;
}

CString NormaliseFolder(const CString& path) {
    if (path.empty() || path[0] != '/')
        return CString();
    std::vector<CString> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == CString::npos)
            j = path.size();
        const CString part = path.substr(i, j - i);
        // Example: "/a//b/./../c" gives the parts "a" and "c" and the result "/a/c/"; a ".." at
        // the root is dropped.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    CString out = "/";
    for (const CString& p : parts)
        out += p + "/";
    return out;
}

CString ParentFolder(const CString& folder) {
    CString f = WithSlash(folder);
    if (f == "/")
        return f;
    f.pop_back();
    // For "/a" the separator found is the leading one, so the result is "/"; npos occurs only for
    // text holding no "/" at all.
    const size_t slash = f.rfind('/');
    if (slash == CString::npos)
        return "/";
    return f.substr(0, slash + 1);
}

bool IsRootFolder(const CString& folder) {
    return folder == "/";
}

CString StripTrailingSeparators(const CString& folder) {
    CString f = folder;
    // size > 1 keeps the root "/" intact.
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    return f;
}

std::vector<CString> ParseMountPoints(const CString& mountsText) {
    std::vector<CString> out;
    std::set<CString> seen;
    std::istringstream lines(mountsText);
    CString line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        CString source, target, type;
        // Lines with fewer than three fields are skipped.
        if (!(fields >> source >> target >> type))
            continue;
        source = DecodeMountField(source);
        target = DecodeMountField(target);
        if (target.empty() || target[0] != '/')
            continue;
        if (PseudoFileSystems().count(type) != 0)
            continue;
        // Loop devices count only when mounted under one of the removable-media folders.
        const bool blockDevice = StartsWith(source, "/dev/") && !StartsWith(source, "/dev/loop");
        const bool removable =
            StartsWith(target, "/media/") || StartsWith(target, "/run/media/") || StartsWith(target, "/mnt/");
        if (!blockDevice && !removable)
            continue;
        const CString root = NormaliseFolder(target);
        // Duplicates are found after normalisation, so "/mnt/x" and "/mnt/x/" count once.
        if (root.empty() || !seen.insert(root).second)
            continue;
        out.push_back(root);
    }
    return out;
}

std::vector<CString> DriveRoots(const CString& mountsText, const CString& home) {
    std::vector<CString> roots = {"/"};
    const CString homeRoot = NormaliseFolder(home);
    // An empty or relative home, or one equal to "/", adds nothing.
    if (!homeRoot.empty() && homeRoot != "/")
        roots.push_back(homeRoot);
    for (const CString& m : ParseMountPoints(mountsText))
        if (std::find(roots.begin(), roots.end(), m) == roots.end())
            roots.push_back(m);
    return roots;
}

std::vector<CString> AvailableDriveRoots() {
    // The kernel gives the file no size, so it is read to its end, bounded.
    CString text;
    if (FILE* f = std::fopen("/proc/self/mounts", "r")) {
        char buf[4096];
        size_t n;
        // Reading stops once 1 MiB (1048576 bytes) is reached; the last read can pass it by at
        // most one 4096-byte buffer.
        while (text.size() < (1u << 20) && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    std::vector<CString> roots;
    for (const CString& r : DriveRoots(text, platform::HomeFolder()))
        if (platform::IsDirectory(r))
            roots.push_back(r);
    // "/" is kept as the last resort, so the drive box is never left empty.
    if (roots.empty())
        roots.push_back("/");
    return roots;
}

int MatchDrive(const std::vector<CString>& roots, const CString& folder) {
    const CString f = WithSlash(folder);
    int best = -1;
    size_t bestLen = 0;
    for (size_t i = 0; i < roots.size(); ++i) {
        const CString r = WithSlash(roots[i]);
        // Example: roots "/" and "/home/u/" with folder "/home/u/docs/": both are prefixes and the
        // longer, index 1, wins. The trailing slashes stop "/home/u" matching "/home/user2/".
        if (f.compare(0, r.size(), r) == 0 && (best < 0 || r.size() > bestLen)) {
            best = static_cast<int>(i);
            bestLen = r.size();
        }
    }
    return best;
}

} // namespace filelisting
