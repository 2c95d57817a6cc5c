/*
 * Tests the platform file helpers and the single-instance lock against real temporary folders.
 * WriteFileAtomic must replace a file whole, keep its permission bits, leave no temporary file and
 * sync the folder once per write. ReadFileBounded reports Ok, TooLarge, Missing or Unreadable, and
 * a failed read never looks like an empty file. CNotedPart makes a part file next to its target
 * and notes it in a list; Commit or Discard takes the note out. RemoveNotedTempFiles removes only
 * noted paths that are still regular part files and deletes the list once no line is left.
 * RemoveLeftoverTempFiles goes by name pattern alone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/single_instance.h"
#include "tests/core/folder_syncs.h"
#include "tests/core/read_fault.h"
#include "tests/test_support.h"

namespace {

using platform::ReadFileBounded;
using platform::ReadResult;
using platform::WriteFileAtomic;

// Keeps the permission bits plus the setuid, setgid and sticky bits, dropping the file-type bits
// of st_mode. A failed stat is reported and returns 0 from the zeroed struct.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

using qvtest::Listing;

class FileIo : public ::testing::Test {
protected:
    qvtest::TempDir m_dir;
};

TEST_F(FileIo, WriteCreatesAndReplacesWithoutLeftovers) {
    const std::string file = m_dir.file("a.vxr");
    // Seven bytes with a NUL inside, so the write must go by length and not stop at the NUL. The
    // later shorter and empty writes check that a replacement leaves no old tail behind.
    ASSERT_TRUE(WriteFileAtomic(file, std::string("first\0x", 7)));
    EXPECT_EQ(qvtest::ReadWholeFile(file), std::string("first\0x", 7));
    ASSERT_TRUE(WriteFileAtomic(file, "second, longer than the first"));
    EXPECT_EQ(qvtest::ReadWholeFile(file), "second, longer than the first");
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    EXPECT_EQ(qvtest::ReadWholeFile(file), "");
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{"a.vxr"});
}

TEST_F(FileIo, WriteIntoMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(WriteFileAtomic(m_dir.file("missing/a.ini"), "x"));
    EXPECT_FALSE(WriteFileAtomic(m_dir.file("missing/deeper/a.ini"), "x"));
    EXPECT_TRUE(Listing(m_dir.path()).empty());
}

TEST_F(FileIo, WriteOverAFolderFailsAndLeavesIt) {
    const std::string folder = m_dir.file("folder");
    ASSERT_TRUE(platform::EnsureFolder(folder));
    qvtest::WriteWholeFile(folder + "/inside", "kept");
    // The rename cannot put a file over a folder, so the folder and its content must survive.
    EXPECT_FALSE(WriteFileAtomic(folder, "x"));
    EXPECT_TRUE(platform::IsDirectory(folder));
    EXPECT_EQ(qvtest::ReadWholeFile(folder + "/inside"), "kept");
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{"folder"});
}

TEST_F(FileIo, WriteKeepsPermissionBits) {
    // The same file is reused with a different mode each round, so each write must take the mode
    // of the file it replaces.
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        SCOPED_TRACE(mode);
        const std::string file = m_dir.file("p.info");
        qvtest::WriteWholeFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomic(file, "new"));
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(qvtest::ReadWholeFile(file), "new");
    }
    // A new file gets the usual bits less the umask, not mkstemp's 0600.
    const mode_t mask = ::umask(022);
    const std::string fresh = m_dir.file("fresh.info");
    ASSERT_TRUE(WriteFileAtomic(fresh, "x"));
    ::umask(mask);
    // 0666 less the umask 022 is 0644. The old umask was restored just before this check, so later
    // tests run under it.
    EXPECT_EQ(ModeOf(fresh), mode_t{0644});
}

TEST_F(FileIo, WriteOverReadOnlyFileFailsAndLeavesItUnchanged) {
    const std::string file = m_dir.file("ro.vxr");
    qvtest::WriteWholeFile(file, "original");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Root can write whatever the bits are, so the write would succeed; write permission is put
    // back before the test is skipped.
    if (::geteuid() == 0) {
        ::chmod(file.c_str(), 0644);
        GTEST_SKIP() << "permission bits do not bind root";
    }
    EXPECT_TRUE(platform::IsExistingReadOnly(file));
    EXPECT_FALSE(WriteFileAtomic(file, "replaced"));
    EXPECT_EQ(qvtest::ReadWholeFile(file), "original");
    EXPECT_EQ(ModeOf(file), mode_t{0444});
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{"ro.vxr"});
}

TEST_F(FileIo, ReadBounded) {
    const std::string file = m_dir.file("r.bin");
    qvtest::WriteWholeFile(file, "0123456789");
    struct Case {
        std::size_t max;
        ReadResult result;
        const char* content;
    };
    // A file exactly as long as the bound is Ok. A smaller bound gives TooLarge with the first max
    // bytes in out, so 9 gives 012345678 and 0 gives an empty string. out starts stale to show
    // that each result replaces it.
    const Case cases[] = {
        {100, ReadResult::Ok, "0123456789"},
        {10, ReadResult::Ok, "0123456789"},
        {9, ReadResult::TooLarge, "012345678"},
        {0, ReadResult::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        std::string out = "stale";
        EXPECT_EQ(ReadFileBounded(file, c.max, out), c.result);
        EXPECT_EQ(out, c.content);
    }
    std::string out = "stale";
    // A missing file also clears out, so no old value survives this failed read.
    EXPECT_EQ(ReadFileBounded(m_dir.file("none"), 100, out), ReadResult::Missing);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFileBounded(m_dir.path(), 100, out), ReadResult::Unreadable); // a folder
    qvtest::WriteWholeFile(m_dir.file("empty"), "");
    EXPECT_EQ(ReadFileBounded(m_dir.file("empty"), 100, out), ReadResult::Ok);
    EXPECT_EQ(out, "");
}

TEST_F(FileIo, ReadOfAPipeDoesNotHang) {
    const std::string fifo = m_dir.file("pipe.ini");
    // Opening a FIFO for reading blocks until a writer opens it, and none ever will here, so both
    // calls must report it unreadable without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string out;
    EXPECT_EQ(ReadFileBounded(fifo, 100, out), ReadResult::Unreadable);
    EXPECT_FALSE(platform::CanReadFile(fifo));
}

TEST_F(FileIo, ReadOfAnUnreadableFile) {
    const std::string file = m_dir.file("secret");
    qvtest::WriteWholeFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    std::string out;
    EXPECT_EQ(ReadFileBounded(file, 100, out), ReadResult::Unreadable);
    EXPECT_FALSE(platform::CanReadFile(file));
}

TEST_F(FileIo, FolderAndFileHelpers) {
    const std::string deep = m_dir.file("a/b/c");
    EXPECT_FALSE(platform::IsDirectory(deep));
    // EnsureFolder creates the missing parents too and returns true when the folder already
    // exists; an empty path and a file are refused.
    EXPECT_TRUE(platform::EnsureFolder(deep));
    EXPECT_TRUE(platform::EnsureFolder(deep)); // already there
    EXPECT_TRUE(platform::IsDirectory(deep));
    EXPECT_FALSE(platform::EnsureFolder(""));
    const std::string file = deep + "/f";
    qvtest::WriteWholeFile(file, "x");
    EXPECT_FALSE(platform::EnsureFolder(file)); // a file is not a folder
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(platform::CanReadFile(file));
    EXPECT_FALSE(platform::CanReadFile(deep));
    EXPECT_FALSE(platform::IsExistingReadOnly(file));
    EXPECT_FALSE(platform::IsExistingReadOnly(m_dir.file("none")));
    EXPECT_TRUE(platform::RenameFile(file, deep + "/g"));
    EXPECT_FALSE(platform::FileExists(file));
    EXPECT_TRUE(platform::RemoveFile(deep + "/g"));
    EXPECT_FALSE(platform::RemoveFile(deep + "/g"));
    EXPECT_FALSE(platform::RenameFile(deep + "/g", deep + "/h"));
}

TEST_F(FileIo, AFailedReadIsNotAnEmptyFile) {
    const std::string file = m_dir.file("anna.vxr");
    qvtest::WriteWholeFile(file, std::string(45000, '1'));
    qvtest::ReadFailure failing(file);
    std::string out = "stale";
    // The read of the 45000-byte file is expected to fail, so out is emptied and the result is
    // Unreadable, never the Ok of an empty file.
    EXPECT_EQ(ReadFileBounded(file, 1000000, out), ReadResult::Unreadable);
    EXPECT_EQ(out, "");
    // Bounded reads fail the same way.
    EXPECT_EQ(ReadFileBounded(file, 10, out), ReadResult::Unreadable);
}

TEST_F(FileIo, LeftoverTempFilesOfAtomicWritesAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    // A name counts as leftover only when a non-empty file name is followed by .tmp- and exactly
    // six letters or digits at the very end. An underscore, the suffix in the middle, and five or
    // seven characters all keep the file.
    const Case cases[] = {
        {"anna.vxr.tmp-a1B2c3", true},    {"user_info.ini.tmp-Zz0099", true},
        {"gr_data.dat.tmp-XXXXXX", true}, {"anna.vxr", false},
        {"notes.tmp-abcde", false},   // five characters: not mkstemp's six
        {"notes.tmp-abcdefg", false}, // seven
        {"notes.tmp-ab_def", false},      {"anna.tmp-abcdef.vxr", false},
        {".tmp-abcdef", false}, // no file name before it
    };
    for (const Case& c : cases)
        qvtest::WriteWholeFile(m_dir.file(c.name), "x");
    ASSERT_TRUE(platform::EnsureFolder(m_dir.file("folder.tmp-abcdef")));
    // Three files match. The folder with a matching name stays, since only files are removed, and
    // a missing folder gives 0.
    EXPECT_EQ(platform::RemoveLeftoverTempFiles(m_dir.path()), 3);
    for (const Case& c : cases)
        EXPECT_EQ(platform::FileExists(m_dir.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(platform::IsDirectory(m_dir.file("folder.tmp-abcdef")));
    EXPECT_EQ(platform::RemoveLeftoverTempFiles(m_dir.file("missing")), 0);
}

// What a writer killed after its part was made and noted leaves: the part,
// never discarded (a killed process frees nothing). It stays reachable, so
// that a leak check does not count it.
std::string LeaveNotedPart(const std::string& target, const std::string& list) {
    // Made on the first call and kept for the whole run, so every part left by any test stays
    // listed here.
    static auto* const left = new std::vector<platform::CNotedPart*>();
    left->push_back(new platform::CNotedPart);
    EXPECT_EQ(left->back()->Make(target, list), platform::PartResult::Ok);
    return left->back()->Path();
}

void AddLines(const std::string& list, const std::string& lines) {
    qvtest::WriteWholeFile(list, qvtest::ReadWholeFile(list) + lines);
}

TEST_F(FileIo, NotedPartsAreRemovedAndNothingElse) {
    const std::string list = m_dir.file("data/parts.lst");
    const std::string reports = m_dir.file("reports");
    ASSERT_TRUE(platform::EnsureFolder(m_dir.file("data")));
    ASSERT_TRUE(platform::EnsureFolder(reports));
    const auto at = [&reports](const char* name) { return reports + "/" + name; };
    // A writer's part that was moved into place leaves no line.
    {
        platform::CNotedPart part;
        ASSERT_EQ(part.Make(at("may.pdf"), list), platform::PartResult::Ok);
        // Commit moves the part onto may.pdf and takes its line out; with no line left, the list
        // file itself is gone.
        ASSERT_TRUE(part.Commit());
    }
    EXPECT_FALSE(qvtest::FileExists(list));
    // Killed writers' parts: one made and noted by a writer, one noted here.
    const std::string made = LeaveNotedPart(at("april.pdf"), list);
    // rfind from position 0 tests a prefix: the part is named after its target, followed by .tmp-
    // and more.
    ASSERT_EQ(made.rfind(at("april.pdf.tmp-"), 0), 0u) << made;
    qvtest::WriteWholeFile(at("march.pdf.tmp-a1B2c3"), "%PDF-1.4 cut short");
    // Files a list in the user's folder may come to name that are not such files.
    qvtest::WriteWholeFile(at("march.pdf"), "the report");
    qvtest::WriteWholeFile(at("notes.tmp-abcde"), "mine");
    ASSERT_EQ(::symlink(at("march.pdf").c_str(), at("link.pdf.tmp-Zz0099").c_str()), 0);
    ASSERT_TRUE(platform::EnsureFolder(at("folder.pdf.tmp-abcdef")));
    // One gone since it was noted, and one nobody noted.
    qvtest::WriteWholeFile(at("gone.pdf.tmp-Gg11Hh"), "removed since");
    qvtest::WriteWholeFile(at("other.pdf.tmp-Xy56Zz"), "not noted");
    // Each path is noted with NotedIdentityOf taken now, before gone.pdf.tmp-Gg11Hh is removed, so
    // the list also names a file that no longer exists.
    for (const std::string& path :
         {at("march.pdf.tmp-a1B2c3"), at("march.pdf"), at("notes.tmp-abcde"), at("link.pdf.tmp-Zz0099"),
          at("folder.pdf.tmp-abcdef"), at("gone.pdf.tmp-Gg11Hh")})
        AddLines(list, qvtest::NotedIdentityOf(path) + path + "\n");
    ASSERT_TRUE(platform::RemoveFile(at("gone.pdf.tmp-Gg11Hh")));

    // Two files go: the part left by LeaveNotedPart and march.pdf.tmp-a1B2c3, both regular files
    // with a part name. Kept are march.pdf and notes.tmp-abcde, whose names are not part names;
    // the symlink, which is not followed to march.pdf; the folder; the vanished file; and
    // other.pdf.tmp-Xy56Zz, which no line names. The used-up list is deleted, leaving data empty,
    // so a second call returns 0.
    EXPECT_EQ(platform::RemoveNotedTempFiles(list), 2);
    EXPECT_EQ(Listing(reports),
              (std::vector<std::string>{"folder.pdf.tmp-abcdef", "link.pdf.tmp-Zz0099", "march.pdf",
                                        "may.pdf", "notes.tmp-abcde", "other.pdf.tmp-Xy56Zz"}));
    EXPECT_EQ(qvtest::ReadWholeFile(at("march.pdf")), "the report");
    EXPECT_EQ(Listing(m_dir.file("data")), std::vector<std::string>{});
    EXPECT_EQ(platform::RemoveNotedTempFiles(list), 0);
}

TEST_F(FileIo, APartMovedOrDiscardedLeavesNoLineAndNoneIsMadeWithoutItsNote) {
    const std::string list = m_dir.file("parts.lst");
    platform::CNotedPart one, two;
    ASSERT_EQ(one.Make(m_dir.file("one.pdf"), list), platform::PartResult::Ok);
    // Make writes exactly one line before returning: the identity and the path of the part, then a
    // newline.
    EXPECT_EQ(qvtest::ReadWholeFile(list), qvtest::NotedIdentityOf(one.Path()) + one.Path() + "\n");
    ASSERT_EQ(::write(one.Fd(), "x", 1), 1);
    ASSERT_TRUE(one.Commit());
    EXPECT_FALSE(qvtest::FileExists(list));
    ASSERT_EQ(two.Make(m_dir.file("two.pdf"), list), platform::PartResult::Ok);
    EXPECT_TRUE(qvtest::FileExists(list));
    two.Discard();
    // Discard removed the part and, its line being the last, the list too; one.pdf keeps the byte
    // written through Fd.
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{"one.pdf"});
    EXPECT_EQ(qvtest::ReadWholeFile(m_dir.file("one.pdf")), "x");

    // A list that cannot be written, or a folder that is missing: no part.
    platform::CNotedPart three;
    // With the list's folder missing, Make stops with ListUnusable and ENOENT before any part
    // exists. With the target's folder missing it gives Failed, and no list file is left behind
    // either.
    EXPECT_EQ(three.Make(m_dir.file("three.pdf"), m_dir.file("missing/parts.lst")),
              platform::PartResult::ListUnusable);
    EXPECT_EQ(three.Error(), ENOENT);
    EXPECT_EQ(three.Make(m_dir.file("missing/three.pdf"), list), platform::PartResult::Failed);
    EXPECT_EQ(three.Error(), ENOENT);
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{"one.pdf"});
}

TEST_F(FileIo, AListThatCannotBeReadIsKeptAndMakesNoPartUntilItReads) {
    const std::string list = m_dir.file("parts.lst");
    const std::string part = LeaveNotedPart(m_dir.file("april.pdf"), list);
    const std::string lines = qvtest::ReadWholeFile(list);
    {
        // While the list cannot be read, nothing is removed from it. Neither Make, which reports
        // EIO, nor WriteFileNoted will create a part.
        qvtest::ReadFailure failing(list);
        EXPECT_EQ(platform::RemoveNotedTempFiles(list), 0);
        platform::CNotedPart another;
        EXPECT_EQ(another.Make(m_dir.file("may.pdf"), list), platform::PartResult::ListUnusable);
        EXPECT_EQ(another.Error(), EIO);
        EXPECT_EQ(platform::WriteFileNoted(m_dir.file("export.csv"), "1,2\n", list),
                  platform::PartResult::ListUnusable);
    }
    EXPECT_EQ(qvtest::ReadWholeFile(list), lines);
    EXPECT_TRUE(qvtest::FileExists(part));
    EXPECT_EQ(Listing(m_dir.path()).size(), 2u);
    // Once it reads again, what it names goes.
    EXPECT_EQ(platform::RemoveNotedTempFiles(list), 1);
    EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{});
}

TEST(SingleInstance, OneCopyPerUserDataFolderWhateverTheSession) {
    // The lock file is expected in env.userDataDir() as the name plus .lock, whatever
    // XDG_RUNTIME_DIR says, so copies started from different sessions still exclude each other.
    qvtest::IsolatedEnvironment env;
    qvtest::TempDir sessionA, sessionB, other;
    ::setenv("XDG_RUNTIME_DIR", sessionA.path().c_str(), 1);
    platform::CSingleInstanceLock first("Quorvane");
    ASSERT_TRUE(first.Acquired());
    EXPECT_TRUE(platform::FileExists(env.userDataDir() + "/Quorvane.lock"));
    // A second copy started from another session works on the same data.
    ::setenv("XDG_RUNTIME_DIR", sessionB.path().c_str(), 1);
    // A temporary lock object, released at the end of the statement; it fails only because first
    // still holds the lock.
    EXPECT_FALSE(platform::CSingleInstanceLock("Quorvane").Acquired());
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(platform::CSingleInstanceLock("Quorvane").Acquired());
    // The other program, and the same program on another data folder, are apart.
    EXPECT_TRUE(platform::CSingleInstanceLock("Kestrix").Acquired());
    EXPECT_TRUE(platform::CSingleInstanceLock("Quorvane", other.path()).Acquired());
}

TEST(SingleInstance, ALockComesFreeWithItsHolder) {
    qvtest::TempDir dir;
    {
        platform::CSingleInstanceLock held("Quorvane", dir.path() + "/Dayvella");
        ASSERT_TRUE(held.Acquired());
    }
    // The first lock was released when held left its scope, so a new lock on the same folder
    // succeeds.
    EXPECT_TRUE(platform::CSingleInstanceLock("Quorvane", dir.path() + "/Dayvella").Acquired());
}

TEST_F(FileIo, AReplacedOrNewFileIsMadeToLastWithItsFolder) {
    // Without a sync of the folder a power cut can take the rename back, and
    // with it the new file.
    const std::string file = m_dir.file("anna.vxr");
    for (const char* bytes : {"new file", "replaced"}) {
        const int before = qvtest::FolderSyncCount(m_dir.path());
        ASSERT_TRUE(WriteFileAtomic(file, bytes));
        // Exactly one folder sync per write, both for the write that creates the file and for the
        // one that replaces it.
        EXPECT_EQ(qvtest::FolderSyncCount(m_dir.path()), before + 1) << bytes;
    }
}

TEST(SingleInstance, AFolderWhereNoLockCanBeMadeIsNotTakenForAHeldLock) {
    qvtest::TempDir dir;
    qvtest::WriteWholeFile(dir.file("file"), "not a folder");
    const std::string readOnly = dir.file("read-only"), full = dir.file("full");
    // When Mounted() is false the case is skipped below, as mounting needs root.
    qvtest::SmallDisk readOnlyDisk(readOnly, "size=64k", true);
    // The root folder takes the one inode: no file can be made.
    qvtest::SmallDisk fullDisk(full, "size=64k,nr_inodes=1");
    const struct {
        std::string folder;
        bool available;
        const char* reason;
    } cases[] = {
        {dir.file("file"), true, "(Not a directory)"},
        {readOnly, readOnlyDisk.Mounted(), "(Read-only file system)"},
        {full, fullDisk.Mounted(), "(No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        if (!c.available)
            continue; // mounting takes root
        platform::CSingleInstanceLock lock("Quorvane", c.folder);
        EXPECT_FALSE(lock.Acquired());
        EXPECT_TRUE(lock.FolderUnusable());
        // The text names the folder and gives, in parentheses, the system's error text: not a
        // directory, a read-only file system, or a full disk.
        EXPECT_EQ(lock.UnusableFolderText(),
                  "The folder " + c.folder + " cannot be used: no lock file can be made or locked there " +
                      c.reason + ".\n Will automatically terminate the program.");
    }
    // A lock held by another copy is not a folder that cannot be used.
    platform::CSingleInstanceLock first("Quorvane", dir.path());
    platform::CSingleInstanceLock second("Quorvane", dir.path());
    EXPECT_TRUE(first.Acquired());
    EXPECT_FALSE(second.Acquired());
    // second fails because first holds the lock, and that is not counted as an unusable folder.
    EXPECT_FALSE(second.FolderUnusable());
}

} // namespace
