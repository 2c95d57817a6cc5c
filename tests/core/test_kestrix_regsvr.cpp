// The registration helper, run as a process against an isolated registry store.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_spawn.h"
#include "platform/registry.h"
#include "tests/test_support.h"

namespace {

using namespace platform;

const char* const kHelper = QV_BIN_DIR "/kestrix-regsvr";
const char* const kComponentsKey = "Software\\VelmoraSoft\\DuzaravSW\\Components";

class RegsvrHelper : public ::testing::Test {
protected:
    // Puts the helper path first as the program name. Returns SpawnAndWait's result, which the
    // tests read as the helper's exit code (0, 1 or 3).
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), kHelper);
        return SpawnAndWait(args);
    }

    // A file in the test folder, made empty.
    std::string MakeFile(const std::string& name) {
        // Writes the two bytes "MZ", so the file is not empty, and returns its full path under the
        // environment root.
        std::string path = m_env.root() + "/" + name;
        qvtest::WriteWholeFile(path, "MZ");
        return path;
    }

    // The recorded path of a component; false when it is not recorded.
    static bool Recorded(const std::string& name, std::string* path = nullptr, DWORD* type = nullptr) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kComponentsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        // One byte past PATH_MAX. On entry, size is the buffer's capacity; on success, it is the
        // byte count actually stored.
        char buf[PATH_MAX + 1];
        DWORD size = sizeof buf;
        DWORD t = 0;
        LONG rc = RegQueryValueEx(key, name.c_str(), nullptr, &t, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS)
            return false;
        // The stored count includes the string's terminating NUL, so path ends in '\0'. This is
        // why the tests compare against the canonical path plus one NUL character.
        if (path)
            path->assign(buf, size);
        if (type)
            *type = t;
        return true;
    }

    static std::string Canonical(const std::string& path) {
        return std::filesystem::canonical(path).string();
    }

    // Each test gets its own fixture instance, so files made under root() do not carry over
    // between tests.
    qvtest::IsolatedEnvironment m_env;
};

TEST_F(RegsvrHelper, RegisterRecordsTheAbsolutePathUnderTheFileName) {
    ASSERT_TRUE(qvtest::FileExists(kHelper));
    std::string file = MakeFile("Comp.Annotation.dll");
    std::filesystem::create_directories(m_env.root() + "/sub");
    // The sub/.. step shows the helper stores the canonical path, while the value name is the bare
    // file name.
    ASSERT_EQ(Run({m_env.root() + "/sub/../Comp.Annotation.dll"}), 0);
    std::string recorded;
    DWORD type = 0;
    ASSERT_TRUE(Recorded("Comp.Annotation.dll", &recorded, &type));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(recorded, Canonical(file) + std::string(1, '\0'));

    // Registering again keeps one record; -v changes nothing but the report.
    EXPECT_EQ(Run({"-v", file}), 0);
    EXPECT_TRUE(Recorded("Comp.Annotation.dll", &recorded));
    EXPECT_EQ(recorded, Canonical(file) + std::string(1, '\0'));
}

TEST_F(RegsvrHelper, AQuotedOrSpacedPathIsOneArgument) {
    std::string file = MakeFile("odd \"name\" & more.dll");
    ASSERT_EQ(Run({file}), 0);
    std::string recorded;
    ASSERT_TRUE(Recorded("odd \"name\" & more.dll", &recorded));
    EXPECT_EQ(recorded, Canonical(file) + std::string(1, '\0'));
    EXPECT_EQ(Run({"-u", file}), 0);
    EXPECT_FALSE(Recorded("odd \"name\" & more.dll"));
}

TEST_F(RegsvrHelper, UnregisterRemovesOnlyThatComponent) {
    std::string a = MakeFile("A.dll");
    std::string b = MakeFile("B.dll");
    ASSERT_EQ(Run({a}), 0);
    ASSERT_EQ(Run({b}), 0);
    EXPECT_EQ(Run({"-u", a}), 0);
    EXPECT_FALSE(Recorded("A.dll"));
    EXPECT_TRUE(Recorded("B.dll"));

    // The record goes even when its file has gone since.
    std::filesystem::remove(b);
    // The file was removed just before, yet unregistering with -v still exits 0 and drops the
    // record.
    EXPECT_EQ(Run({"-u", "-v", b}), 0);
    EXPECT_FALSE(Recorded("B.dll"));
}

TEST_F(RegsvrHelper, UnregisteringWhatIsNotRecordedIsNoError) {
    // No store at all, then a store without that component.
    EXPECT_EQ(Run({"-u", m_env.root() + "/Never.dll"}), 0);
    // Unregistering alone creates no registry file for HKEY_LOCAL_MACHINE.
    EXPECT_FALSE(qvtest::FileExists(RegistryFileForRoot(HKEY_LOCAL_MACHINE)));
    ASSERT_EQ(Run({MakeFile("Other.dll")}), 0);
    EXPECT_EQ(Run({"-u", m_env.root() + "/Never.dll"}), 0);
    EXPECT_TRUE(Recorded("Other.dll"));
}

TEST_F(RegsvrHelper, RegisterRefusesWhatIsNotAFile) {
    std::filesystem::create_directories(m_env.root() + "/Folder.dll");
    // A missing file, a directory named like a DLL, the root with a trailing slash, and a parent
    // reference each give exit code 3.
    const std::vector<std::string> notFiles = {m_env.root() + "/Missing.dll", m_env.root() + "/Folder.dll",
                                               m_env.root() + "/", m_env.root() + "/.."};
    for (const std::string& path : notFiles) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Run({path}), 3);
    }
    // Nothing was recorded, not even the key.
    HKEY key = nullptr;
    // ERROR_FILE_NOT_FOUND on opening the key shows that not even the Components key was created.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kComponentsKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegsvrHelper, WrongArgumentsChangeNothing) {
    std::string file = MakeFile("C.dll");
    ASSERT_EQ(Run({file}), 0);
    // Exit code 1 covers no arguments, -u alone, unknown options (including the slash form), an
    // extra argument after -u, and an empty path. The earlier C.dll record must survive all of
    // them.
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"-u"}, {"-x", file}, {"/u", file}, {"-u", file, file}, {""},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Run(args), 1);
    }
    EXPECT_TRUE(Recorded("C.dll"));
}

} // namespace
