/*
 * Exercises the registry emulation in platform/registry.h against a store kept as one file per
 * predefined root inside the fixture's isolated registry folder. Each test creates or opens keys,
 * writes and reads typed values through the Reg* calls, and checks both the status codes and the
 * output handles, which several failing calls are expected to leave null. The fixture's helpers
 * wrap the raw calls so tests can compare a value's type and byte string directly. Later tests
 * fork writer processes, make the store read-only, or point QUORVANE_REGISTRY somewhere unusable
 * to check concurrent rewrites and refused writes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text_format.h"
#include "tests/test_support.h"

namespace {

using namespace platform;

// Turns any integer into a handle value, so tests can pass handles that no call returned; Junk(1)
// also serves as a non-null starting value that shows a failing call cleared its output.
HKEY Junk(std::uintptr_t v) {
    return reinterpret_cast<HKEY>(v);
}

// Holds an IsolatedEnvironment whose registryDir() is the folder where the store's per-root files
// are expected to appear.
class RegistryStore : public ::testing::Test {
protected:
    // Creates the key (with its parents) and returns an open handle.
    HKEY Create(HKEY root, const char* path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // EXPECT rather than ASSERT, so a failure is recorded with the path and the caller still
        // gets key, which starts as null; callers then ASSERT_NE on it where they depend on it.
        EXPECT_EQ(
            RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &key, &disposition),
            ERROR_SUCCESS)
            << path;
        return key;
    }
    // Stores the four bytes of v in the machine's byte order; the expected strings later in the
    // file, such as 7 as "\x07\0\0\0", rely on that layout.
    static LONG SetDword(HKEY key, const char* name, DWORD v) {
        return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    // The size counts the terminating NUL, so "12345678" is stored as 9 bytes, which is the size
    // the short-buffer test expects back.
    static LONG SetText(HKEY key, const char* name, const std::string& s) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                             static_cast<DWORD>(s.size() + 1));
    }
    // The value's type and bytes, or the error.
    static LONG Query(HKEY key, const char* name, DWORD& type, std::string& bytes) {
        // Reads at most 256 bytes; on any failure bytes is emptied rather than left with old
        // contents, so a stale result cannot satisfy a later comparison.
        BYTE buf[256];
        DWORD size = sizeof buf;
        LONG rc = RegQueryValueEx(key, name, nullptr, &type, buf, &size);
        bytes.assign(reinterpret_cast<const char*>(buf), rc == ERROR_SUCCESS ? size : 0);
        return rc;
    }
    // Makes the store's folder read-only; false when that does not bind (root).
    bool LockStore() {
        EXPECT_EQ(::chmod(m_env.registryDir().c_str(), 0555), 0);
        // Root ignores mode bits, so callers skip the refusal checks when this returns false,
        // while still running the reads.
        return ::geteuid() != 0;
    }
    // Gives the store's folder its write permission back at the end of the locking test.
    void UnlockStore() { ::chmod(m_env.registryDir().c_str(), 0755); }

    qvtest::IsolatedEnvironment m_env;
};

// Only the four predefined roots count as stored; HKEY_CURRENT_CONFIG, an open subkey handle, null
// and invented values are refused by open, create, query, set and delete alike.
TEST_F(RegistryStore, OnlyPredefinedRootsAreStored) {
    EXPECT_TRUE(IsStoredRoot(HKEY_CLASSES_ROOT));
    EXPECT_TRUE(IsStoredRoot(HKEY_CURRENT_USER));
    EXPECT_TRUE(IsStoredRoot(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(IsStoredRoot(HKEY_USERS));
    EXPECT_FALSE(IsStoredRoot(HKEY_CURRENT_CONFIG));

    HKEY open = Create(HKEY_CURRENT_USER, "Software\\Test");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(IsStoredRoot(open));
    // A predefined root with no store, null, and three made-up values; each must fail without
    // producing a handle.
    const HKEY refused[] = {HKEY_CURRENT_CONFIG, nullptr, Junk(0x1234), Junk(0x80000004u), Junk(0x7fff0000u)};
    for (HKEY bad : refused) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(bad));
        HKEY key = Junk(1);
        EXPECT_NE(RegOpenKeyEx(bad, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(key, nullptr);
        EXPECT_NE(RegCreateKeyEx(bad, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD type = 0;
        std::string bytes;
        EXPECT_NE(Query(bad, "v", type, bytes), ERROR_SUCCESS);
        EXPECT_NE(SetDword(bad, "v", 1), ERROR_SUCCESS);
        EXPECT_NE(RegDeleteValue(bad, "v"), ERROR_SUCCESS);
        const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(bad);
        // The mask keeps all but the low byte: 0x80000004 & 0xFFFFFF00 gives 0x80000000, so that
        // value is not closed, while 0x1234 gives 0x1200 and 0x7fff0000 stays as is, and both must
        // report ERROR_INVALID_HANDLE.
        if (id != 0 && (id & 0xFFFFFF00u) != 0x80000000u) { // closing a predefined root is harmless
            EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        }
    }
    // The real subkey handle is closed only after the loop so its later invalidation can be
    // checked.
    EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    // A closed handle is no longer a key.
    EXPECT_EQ(SetDword(open, "v", 1), ERROR_INVALID_HANDLE);
    // A second close is reported as an invalid handle rather than silently ignored.
    EXPECT_EQ(RegCloseKey(open), ERROR_INVALID_HANDLE);
}

// The store file for a root is its name plus ".reg" inside registryDir(), and a root without a
// store maps to the empty string; key paths match without regard to case or surrounding
// backslashes.
TEST_F(RegistryStore, CreateMakesParentsAndLivesUnderTheMovedFolder) {
    const std::string file = RegistryFileForRoot(HKEY_CURRENT_USER);
    EXPECT_EQ(file, m_env.registryDir() + "/HKEY_CURRENT_USER.reg");
    EXPECT_NE(RegistryFileForRoot(HKEY_LOCAL_MACHINE), file);
    EXPECT_EQ(RegistryFileForRoot(HKEY_CURRENT_CONFIG), "");

    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Vendor\\Product", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, 1u); // created
    RegCloseKey(key);
    // The root's file exists once a key has been created under it.
    EXPECT_TRUE(qvtest::FileExists(file));
    // Every intermediate level was created along the way, and lookups ignore case and leading or
    // trailing separators.
    for (const char* path :
         {"Software", "Software\\Vendor", "software\\VENDOR\\product", "\\Software\\Vendor\\"}) {
        SCOPED_TRACE(path);
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &k), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\vendor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, 2u); // opened existing
    RegCloseKey(key);

    HKEY k = Junk(1);
    // A missing key fails with ERROR_FILE_NOT_FOUND and clears the handle; the same path under
    // HKEY_LOCAL_MACHINE is missing too, since each root keeps its own file.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// Values of several types, including an empty one, names holding quotes, backslashes and '=', and
// the empty default name, must come back byte for byte.
TEST_F(RegistryStore, TypedValuesRoundTrip) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\App");
    ASSERT_NE(key, nullptr);
    const std::string binary("\x01\x00\xff\x7f\x00", 5);
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    // Text cases include their terminating NUL in the byte count (22 for the first), and the
    // stored bytes must keep quotes, backslashes and brackets exactly.
    const Case cases[] = {
        {"Text", REG_SZ, std::string("hello, \"world\" \\ [x]\0", 22)},
        {"Binary", REG_BINARY, binary},
        {"Dword", REG_DWORD, std::string("\x2a\x00\x00\x80", 4)},
        {"Empty", REG_BINARY, std::string()},
        {"Odd \"name\"\\=", REG_SZ, std::string("x\0", 2)},
        {"", REG_SZ, std::string("default value\0", 14)},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);

    // Read back through a fresh handle, so the values come from the file.
    HKEY again = nullptr;
    // Reopened with a lowercase path, which also checks case-insensitive key lookup.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\vendor\\app", 0, KEY_READ, &again), ERROR_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = 0;
        std::string bytes;
        ASSERT_EQ(Query(again, c.name, type, bytes), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(bytes, c.bytes);
    }
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Query(again, "DWORD", type, bytes), ERROR_SUCCESS); // names match case-insensitively
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Query(again, "Missing", type, bytes), ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);
}

// A 9-byte value against a 4-byte buffer fails with ERROR_MORE_DATA and sets size to the 9 needed;
// a null data pointer only asks for the size and succeeds.
TEST_F(RegistryStore, ShortBufferGivesMoreDataAndTheSize) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    ASSERT_EQ(SetText(key, "Name", "12345678"), ERROR_SUCCESS);
    BYTE buf[4] = {9, 9, 9, 9};
    DWORD size = sizeof buf;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 9u);
    size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS); // size query
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(type, REG_SZ);
    size = 9;
    BYTE exact[9];
    // Exactly 9 bytes fit, terminator included, so exact can be read back as a C string.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(exact)), "12345678");
    // A data buffer without a size pointer is refused as a bad parameter.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

// Writing a name that differs only in case replaces the existing value along with its type; a
// second delete of the same name finds nothing.
TEST_F(RegistryStore, ReplaceAndDeleteValues) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Edit");
    ASSERT_EQ(SetDword(key, "Count", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "COUNT", "two"), ERROR_SUCCESS); // same value, new type
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Query(key, "count", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, std::string("two\0", 4));
    EXPECT_EQ(RegDeleteValue(key, "Count"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Count", type, bytes), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Count"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Create accepts an open key as its root and makes both missing levels below it; a handle opened
// with KEY_READ can read but can neither set nor delete.
TEST_F(RegistryStore, HandleRightsAndSubKeysOfHandles) {
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Parent");
    HKEY child = Create(parent, "Child\\Grandchild");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(SetDword(child, "V", 7), ERROR_SUCCESS);
    HKEY byPath = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Parent\\Child\\Grandchild", 0, KEY_READ, &byPath),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Query(byPath, "v", type, bytes), ERROR_SUCCESS);
    // A handle opened for reading may not write.
    EXPECT_EQ(SetDword(byPath, "V", 8), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(byPath, "V"), ERROR_ACCESS_DENIED);
    // The refused writes left the value at 7, read back through the writable handle.
    EXPECT_EQ(Query(child, "V", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::string("\x07\0\0\0", 4));
    for (HKEY k : {parent, child, byPath})
        RegCloseKey(k);
}

// Two handles to one key, opened with different case, share a single set of values, so each sees
// the other's write at once without closing.
TEST_F(RegistryStore, TwoHandlesSeeEachOthersWrites) {
    HKEY a = Create(HKEY_CURRENT_USER, "Software\\Shared");
    HKEY b = Create(HKEY_CURRENT_USER, "software\\shared");
    ASSERT_EQ(SetDword(a, "FromA", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(b, "FromB", 2), ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Query(b, "FromA", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(Query(a, "FromB", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::string("\x02\0\0\0", 4));
    RegCloseKey(a);
    RegCloseKey(b);
}

// Every value written by the parent and by each child must be present afterwards, so no process's
// rewrite of the store may drop another's entries.
TEST_F(RegistryStore, WritesOfOtherProcessesSurvive) {
    HKEY mine = Create(HKEY_CURRENT_USER, "Software\\Shared");
    ASSERT_EQ(SetDword(mine, "Before", 1), ERROR_SUCCESS);
    // Four processes rewrite the store at once, each adding its own values.
    constexpr int kChildren = 4, kWrites = 10;
    std::vector<pid_t> pids;
    for (int c = 0; c < kChildren; ++c) {
        // Children leave with _exit, which skips atexit handlers and stdio flushing inherited from
        // the parent; the exit code is the count of failed writes, or 100 if the key could not be
        // opened.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr) != ERROR_SUCCESS)
                ::_exit(100);
            for (int w = 0; w < kWrites; ++w)
                failures +=
                    SetDword(key, Format("child%d_%d", c, w).c_str(), static_cast<DWORD>(w)) != ERROR_SUCCESS;
            ::_exit(failures);
        }
        pids.push_back(pid);
    }
    // Written while children may still be running, so the parent's own rewrite is raced as well.
    ASSERT_EQ(SetDword(mine, "During", 2), ERROR_SUCCESS);
    for (pid_t pid : pids) {
        int status = 0;
        // Each child must exit normally with zero failed writes.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Query(mine, "Before", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(Query(mine, "During", type, bytes), ERROR_SUCCESS);
    for (int c = 0; c < kChildren; ++c)
        for (int w = 0; w < kWrites; ++w)
            EXPECT_EQ(Query(mine, Format("child%d_%d", c, w).c_str(), type, bytes), ERROR_SUCCESS)
                << c << "/" << w;
    RegCloseKey(mine);
    // No temporary file is left beside the store.
    for (const auto& entry : std::filesystem::directory_iterator(m_env.registryDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// With the root's file and the store folder read-only, reads still work, while any request for
// write access, any new key and any root value write are refused; as root the refusal checks are
// skipped.
TEST_F(RegistryStore, UnwritableStoreRefusesWritesButReads) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Locked");
    ASSERT_EQ(SetDword(key, "V", 5), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string file = RegistryFileForRoot(HKEY_CURRENT_USER);
    // The file is locked as well as its folder.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const bool binds = LockStore();

    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, KEY_READ, &reader), ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Query(reader, "V", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::string("\x05\0\0\0", 4));
    RegCloseKey(reader);
    if (binds) {
        HKEY k = Junk(1);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, KEY_ALL_ACCESS, &k),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(k, nullptr);
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &k, nullptr),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(
            RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &k, nullptr),
            ERROR_ACCESS_DENIED);
        // An existing key may still be opened for reading through create.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, nullptr, 0, KEY_READ, nullptr, &k,
                                 nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "Root", 1), ERROR_ACCESS_DENIED);
    }
    // Gives the folder and then the file their write permission back.
    UnlockStore();
    ::chmod(file.c_str(), 0644);
}

// Pointing QUORVANE_REGISTRY under a plain file moves the store where no folder can exist;
// creation and writes then report ERROR_ACCESS_DENIED and reads fail with some other error.
TEST_F(RegistryStore, StoreWhoseFolderCannotBeMadeRefusesWrites) {
    // The store's folder lies under a plain file: it can never be created, not even by root.
    const std::string blocker = m_env.root() + "/blocker";
    qvtest::WriteWholeFile(blocker, "x");
    ::setenv("QUORVANE_REGISTRY", (blocker + "/registry").c_str(), 1);
    HKEY k = Junk(1);
    EXPECT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "Root", 1), ERROR_ACCESS_DENIED);
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    EXPECT_NE(Query(HKEY_CURRENT_USER, "Root", type, bytes), ERROR_SUCCESS);
}

} // namespace
