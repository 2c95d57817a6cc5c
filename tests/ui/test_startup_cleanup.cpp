// Start-up of the main program on a user data folder that a killed copy left
// behind, and against a copy already running from another session.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/main_frame.h"
#include "app/quorvane_app.h"
#include "platform/file_io.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"

namespace {

class StartupOnUsedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    std::string file(const char* name) const { return m_env.userDataDir() + "/" + name; }

    qvtest::IsolatedEnvironment m_env;
};

TEST_F(StartupOnUsedFolder, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    qvtest::WriteWholeFile(file("anna.vxr"), "1211201103050730098100");
    qvtest::WriteWholeFile(file("anna.vxr.tmp-Ab12Cd"), std::string(1000000, '1'));
    qvtest::WriteWholeFile(file("user_info.ini.tmp-xyz123"), "[User Count]\r\n");
    qvtest::WriteWholeFile(file("notes.tmp"), "kept");
    qvtest::ModalAnswerer answerer;
    CQuorvaneApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(platform::FileExists(file("anna.vxr.tmp-Ab12Cd")));
    EXPECT_FALSE(platform::FileExists(file("user_info.ini.tmp-xyz123")));
    EXPECT_EQ(qvtest::ReadWholeFile(file("anna.vxr")), "1211201103050730098100");
    EXPECT_EQ(qvtest::ReadWholeFile(file("notes.tmp")), "kept");
    app.ExitInstance();
}

TEST_F(StartupOnUsedFolder, ASecondCopyFromAnotherSessionIsRefusedAndTouchesNothing) {
    qvtest::TempDir otherSession;
    CQuorvaneApp first;
    ASSERT_TRUE(first.InitInstance());
    // A save of the first copy under way.
    qvtest::WriteWholeFile(file("anna.vxr.tmp-Qw34Er"), "in progress");

    setenv("XDG_RUNTIME_DIR", otherSession.path().c_str(), 1);
    qvtest::ModalAnswerer answerer;
    CQuorvaneApp second;
    EXPECT_FALSE(second.InitInstance());
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(answerer.texts()[0], "Dayvella is already running..\n Will automatically terminate the program.");
    EXPECT_TRUE(platform::FileExists(file("anna.vxr.tmp-Qw34Er")));
    EXPECT_TRUE(first.Frame()->isVisible());
    first.ExitInstance();
}

} // namespace
