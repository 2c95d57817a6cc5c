/*
 * Gives tests throwaway places on disk and plain access to files in them. IsolatedEnvironment
 * holds a TempDir, so its appdata and registry folders live exactly as long as it does; its
 * destructor unsets the two variables before the member TempDir removes the folder. The identity
 * helper builds the same line start a writer notes in a parts list, so tests can write or match
 * such lines.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/statistics_tables.h"

namespace fs = std::filesystem;

namespace qvtest {

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place with a unique suffix and creates the folder,
    // which is why the template is a mutable std::string passed through data(); a failure throws,
    // so no TempDir exists with an empty path.
    std::string tmpl = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights are added back to the top folder first, so a test that left it read-only does
    // not stop remove_all; both calls take an error_code, so the destructor never throws.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

SmallDisk::SmallDisk(const std::string& folder, const std::string& options, bool readOnly)
    : m_folder(folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // mount needs root; without it the call fails, m_bMounted stays false, and the destructor then
    // unmounts nothing it did not mount.
    m_bMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts lazily, so files still open on the small disk do not make the unmount
    // fail.
    if (m_bMounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

IsolatedEnvironment::IsolatedEnvironment() {
    fs::create_directories(appData());
    fs::create_directories(registryDir());
    // The third argument 1 overwrites any value already in the environment; the destructor unsets
    // the variables rather than restoring an earlier value.
    setenv("APPDATA", appData().c_str(), 1);
    setenv("QUORVANE_REGISTRY", registryDir().c_str(), 1);
}

IsolatedEnvironment::~IsolatedEnvironment() {
    unsetenv("APPDATA");
    unsetenv("QUORVANE_REGISTRY");
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    ss << in.rdbuf();
    return ss.str();
}

std::string NotedIdentityOf(const std::string& path) {
    struct statx sx {};
    // AT_SYMLINK_NOFOLLOW makes a link report its own inode and birth time rather than its
    // target's.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0)
        throw std::runtime_error("no identity of " + path);
    char birth[40];
    // The nanoseconds are zero-padded to nine digits: 1 second and 5 nanoseconds give
    // "1.000000005".
    std::snprintf(birth, sizeof birth, "%lld.%09u", static_cast<long long>(sx.stx_btime.tv_sec),
                  sx.stx_btime.tv_nsec);
    // makedev joins statx's separate major and minor numbers back into one device number; the
    // trailing space ends the identity as a parts-list line does before what follows.
    return std::to_string(makedev(sx.stx_dev_major, sx.stx_dev_minor)) + " " + std::to_string(sx.stx_ino) +
           " " + birth + " ";
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator throws for a missing folder; the sort gives listings a fixed order to
    // compare against.
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SetExplicitPeriod(int fromYear, int fromMonth, int fromDay, int toYear, int toMonth, int toDay) {
    PeriodState::m_nFromYear = fromYear;
    PeriodState::m_nFromMonth = fromMonth;
    PeriodState::m_nFromDay = fromDay;
    PeriodState::m_nToYear = toYear;
    PeriodState::m_nToMonth = toMonth;
    PeriodState::m_nToDay = toDay;
    // Only the fields and the explicit flag are set; nothing is recomputed here, and the
    // statistics read them on their next run.
    PeriodState::m_bExplicit = 1;
}

} // namespace qvtest
