/*
 * Tests CRegistryKey, which keeps a root key and a subkey path and reads and writes DWORD values
 * through the platform registry calls. Each test gets its own registry files from
 * IsolatedEnvironment. RegistryFileForRoot names the file behind a root, which lets tests check
 * whether a store was created and change its permissions. Values are seeded and inspected with raw
 * RegCreateKeyEx, RegSetValueEx and RegQueryValueEx calls, apart from the class. OpenKey records a
 * path only when it succeeds, while ReadDword and WriteDword use whatever root and m_strSubKey
 * hold at the call, so some tests set m_strSubKey directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/registry_key.h"
#include "platform/registry.h"
#include "tests/test_support.h"

namespace {

using namespace platform;

// The key path used by the tests, ending in a backslash; OpenKey stores it exactly as given.
const char* const kInstallKey = "Software\\VelmoraSoft\\DuzaravSW\\";

class RegistryKeyClass : public ::testing::Test {
protected:
    // Writes a value with the raw registry calls, creating the key.
    static void Put(HKEY root, const char* path, const char* name, DWORD type, const std::string& bytes) {
        // ASSERT_EQ in this static helper returns only from Put, so the calling test continues
        // after a failure.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Reads a value with the raw calls. bytes is empty whenever the open or the query fails, and
    // the return code is the first failure.
    static LONG Get(HKEY root, const char* path, const char* name, DWORD& type, std::string& bytes) {
        HKEY key = nullptr;
        LONG rc = RegOpenKeyEx(root, path, 0, KEY_READ, &key);
        if (rc != ERROR_SUCCESS)
            return rc;
        // 64 bytes covers every value these tests write.
        BYTE buf[64];
        DWORD size = sizeof buf;
        rc = RegQueryValueEx(key, name, nullptr, &type, buf, &size);
        RegCloseKey(key);
        bytes.assign(reinterpret_cast<const char*>(buf), rc == ERROR_SUCCESS ? size : 0);
        return rc;
    }

    // Gives each test its own registry files and folder (registryDir).
    qvtest::IsolatedEnvironment m_env;
    // Default-constructed for each test, so every test starts at HKEY_CURRENT_USER with an empty
    // path.
    CRegistryKey m_key;
};

TEST_F(RegistryKeyClass, ConstructionAndReset) {
    EXPECT_EQ(m_key.m_hRootKey, HKEY_CURRENT_USER);
    EXPECT_EQ(m_key.m_strSubKey, "");
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(m_key.OpenKey("Software", TRUE));
    // Reset returns both fields to the constructor's values after a root change and a successful
    // open.
    m_key.Reset();
    EXPECT_EQ(m_key.m_hRootKey, HKEY_CURRENT_USER);
    EXPECT_EQ(m_key.m_strSubKey, "");
}

TEST_F(RegistryKeyClass, SetRootKeyAcceptsOnlyTheFourRoots) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER}) {
        EXPECT_TRUE(m_key.SetRootKey(root));
        EXPECT_EQ(m_key.m_hRootKey, root);
    }
    // A known root is set first, so each refused call can be seen to leave it unchanged.
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    HKEY open = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr),
        ERROR_SUCCESS);
    // Refused: a predefined root outside the four, a null handle, made-up handle values and the
    // handle of an opened key.
    const HKEY refused[] = {HKEY_CURRENT_CONFIG, nullptr, reinterpret_cast<HKEY>(std::uintptr_t{0x1234}),
                            reinterpret_cast<HKEY>(std::uintptr_t{0x80000004u}), open};
    for (HKEY bad : refused) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(bad));
        EXPECT_FALSE(m_key.SetRootKey(bad));
        EXPECT_EQ(m_key.m_hRootKey, HKEY_LOCAL_MACHINE);
    }
    RegCloseKey(open);
}

TEST_F(RegistryKeyClass, OpenKeyRemembersOnlySuccessfulPaths) {
    const std::string store = RegistryFileForRoot(HKEY_CURRENT_USER);
    // An empty path touches nothing: the store is not even created.
    m_key.m_strSubKey = "Former";
    // An empty path succeeds without touching the store and clears the remembered path.
    EXPECT_TRUE(m_key.OpenKey("", FALSE));
    EXPECT_EQ(m_key.m_strSubKey, "");
    EXPECT_FALSE(qvtest::FileExists(store));

    EXPECT_FALSE(m_key.OpenKey(kInstallKey, FALSE)); // missing, not created
    EXPECT_EQ(m_key.m_strSubKey, "");
    EXPECT_FALSE(qvtest::FileExists(store));

    // Creating makes the missing parents too, and only now does the store file appear.
    EXPECT_TRUE(m_key.OpenKey(kInstallKey, TRUE)); // created with its parents
    EXPECT_EQ(m_key.m_strSubKey, kInstallKey);
    // The lookup ignores case, but the path is remembered as written.
    EXPECT_TRUE(m_key.OpenKey("software\\velmorasoft", FALSE));
    EXPECT_EQ(m_key.m_strSubKey, "software\\velmorasoft");

    EXPECT_FALSE(m_key.OpenKey("Software\\Missing", FALSE));
    EXPECT_EQ(m_key.m_strSubKey, "software\\velmorasoft"); // keeps the former path
}

TEST_F(RegistryKeyClass, ReadDwordReadsFourBytesWhateverTheType) {
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes; // empty name: no value written
        DWORD expected;
    };
    // 0xFFFFFFFF as the default marks where ReadDword fell back: missing values and values longer
    // than four bytes. Shorter values are read little-endian with the high bytes zero, and no
    // bytes read as 0. The type is ignored, so the string "1" gives the code of '1', 0x31.
    const Case cases[] = {
        {"missing", REG_NONE, "", 0xFFFFFFFFu},
        {"binary one", REG_BINARY, std::string("\x01\x00\x00\x00", 4), 1},
        {"dword one", REG_DWORD, std::string("\x01\x00\x00\x00", 4), 1},
        {"little endian", REG_BINARY, std::string("\x78\x56\x34\x12", 4), 0x12345678u},
        {"eight bytes", REG_BINARY, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8), 0xFFFFFFFFu},
        {"five bytes", REG_DWORD, std::string("\x01\x02\x03\x04\x05", 5), 0xFFFFFFFFu},
        {"two bytes", REG_BINARY, std::string("\x34\x12", 2), 0x1234u},
        {"no bytes", REG_BINARY, std::string(), 0},
        {"string", REG_SZ, std::string("1\0", 2), 0x31u},
    };
    // The missing case is never written.
    for (const Case& c : cases)
        if (std::string(c.name) != "missing")
            Put(HKEY_LOCAL_MACHINE, kInstallKey, c.name, c.type, c.bytes);
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(m_key.OpenKey(kInstallKey, FALSE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_key.ReadDword(c.name, 0xFFFFFFFFu), c.expected);
    }
    EXPECT_EQ(m_key.ReadDword("MISSING", 7), 7u);
    EXPECT_EQ(m_key.ReadDword("BINARY ONE", 7), 1u); // names match case-insensitively
}

TEST_F(RegistryKeyClass, ReadDwordOfAnUnopenableKeyGivesTheDefault) {
    Put(HKEY_CURRENT_USER, "Software\\A", "V", REG_DWORD, std::string("\x05\0\0\0", 4));
    m_key.m_strSubKey = "Software\\Gone"; // a key that does not exist (any more)
    // ReadDword opens root plus m_strSubKey itself on each call, so a path that no longer exists
    // gives the default.
    EXPECT_EQ(m_key.ReadDword("V", 0xFFFFFFFFu), 0xFFFFFFFFu);
    // The same value under another root is not found either.
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    // OpenKey("") empties the path without a lookup. The path is then set by hand to one that
    // exists only under HKEY_CURRENT_USER.
    ASSERT_TRUE(m_key.OpenKey("", FALSE));
    m_key.m_strSubKey = "Software\\A";
    EXPECT_EQ(m_key.ReadDword("V", 3), 3u);
}

TEST_F(RegistryKeyClass, EmptyPathReadsUnderTheRoot) {
    // An empty path in Put writes the value on the root itself.
    Put(HKEY_CURRENT_USER, "", "InstDll", REG_BINARY, std::string("\x02\0\0\0", 4));
    ASSERT_TRUE(m_key.OpenKey("", FALSE));
    EXPECT_EQ(m_key.ReadDword("InstDll", 0xFFFFFFFFu), 2u);
}

TEST_F(RegistryKeyClass, WriteDwordStoresFourBinaryBytes) {
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(m_key.OpenKey(kInstallKey, TRUE));
    // WriteDword stores REG_BINARY, four bytes lowest first, which ReadDword reads back.
    ASSERT_TRUE(m_key.WriteDword("InstDll", 1));
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Get(HKEY_LOCAL_MACHINE, kInstallKey, "InstDll", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(bytes, std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(m_key.ReadDword("InstDll", 0xFFFFFFFFu), 1u);

    ASSERT_TRUE(m_key.WriteDword("InstDll", 0xA1B2C3D4u)); // replaces, little-endian
    ASSERT_EQ(Get(HKEY_LOCAL_MACHINE, kInstallKey, "InstDll", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::string("\xD4\xC3\xB2\xA1", 4));

    m_key.m_strSubKey = "Software\\Missing";
    EXPECT_FALSE(m_key.WriteDword("InstDll", 1)); // the key is not created
    EXPECT_NE(Get(HKEY_LOCAL_MACHINE, "Software\\Missing", "InstDll", type, bytes), ERROR_SUCCESS);
}

TEST_F(RegistryKeyClass, UnwritableStoreFailsOpenAndWriteButReads) {
    ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
    Put(HKEY_LOCAL_MACHINE, kInstallKey, "InstDll", REG_BINARY, std::string("\x01\0\0\0", 4));
    ASSERT_TRUE(m_key.OpenKey(kInstallKey, FALSE));
    const std::string file = RegistryFileForRoot(HKEY_LOCAL_MACHINE);
    // Both the store file and the registry folder are made read-only, and reading still works.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_env.registryDir().c_str(), 0555), 0);
    EXPECT_EQ(m_key.ReadDword("InstDll", 0xFFFFFFFFu), 1u);
    if (::geteuid() != 0) { // permission bits do not bind root
        // The open asks for full access, so it fails for a reader without write access.
        m_key.Reset();
        ASSERT_TRUE(m_key.SetRootKey(HKEY_LOCAL_MACHINE));
        EXPECT_FALSE(m_key.OpenKey(kInstallKey, FALSE));
        EXPECT_EQ(m_key.m_strSubKey, "");
        // The path is set by hand because the open was refused, so that the write is tested on its
        // own.
        m_key.m_strSubKey = kInstallKey;
        EXPECT_FALSE(m_key.WriteDword("InstDll", 2));
        EXPECT_EQ(m_key.ReadDword("InstDll", 0xFFFFFFFFu), 1u);
    }
    ::chmod(m_env.registryDir().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
}

} // namespace
