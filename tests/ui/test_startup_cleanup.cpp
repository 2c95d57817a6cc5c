// Start-up of the main program on a user data folder that a killed copy left
// behind, against a copy already running from another session, on a folder
// where no lock can be made, and on damaged user files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/quorvane_app.h"
#include "core/frame_messages.h"
#include "platform/file_io.h"
#include "platform/qt/qt_print_device.h"
#include "tests/test_support.h"
#include "tests/ui/print_faults.h"
#include "tests/ui/ui_test_support.h"
#include "views/user_settings_dlg.h"

namespace {

// Every start here uses the test folders and a first-run mark of "0", so no settings dialog
// appears.
class StartupOnUsedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
    }
    // Some tests set XDG_RUNTIME_DIR to act as another session; it is cleared after each test.
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    // The name is joined onto the user data folder.
    std::string file(const char* name) const { return m_env.userDataDir() + "/" + name; }

    qvtest::IsolatedEnvironment m_env;
};

TEST_F(StartupOnUsedFolder, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    // The kept file is checked byte for byte afterwards, so the clean-up must not touch it.
    qvtest::WriteWholeFile(file("anna.vxr"), "1211201103050730098100");
    qvtest::WriteWholeFile(file("anna.vxr.tmp-Ab12Cd"), std::string(1000000, '1'));
    qvtest::WriteWholeFile(file("user_info.ini.tmp-xyz123"), "[User Count]\r\n");
    // This file ends in ".tmp" with no dash and suffix, and it is expected to survive.
    qvtest::WriteWholeFile(file("notes.tmp"), "kept");
    // The answerer is set to expect that no dialog appears during startup.
    qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
    CQuorvaneApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(platform::FileExists(file("anna.vxr.tmp-Ab12Cd")));
    EXPECT_FALSE(platform::FileExists(file("user_info.ini.tmp-xyz123")));
    EXPECT_EQ(qvtest::ReadWholeFile(file("anna.vxr")), "1211201103050730098100");
    EXPECT_EQ(qvtest::ReadWholeFile(file("notes.tmp")), "kept");
    app.ExitInstance();
}

TEST_F(StartupOnUsedFolder, WhatAKilledMailReportLeftInTheMailFolderIsRemovedAndNothingElse) {
    ASSERT_TRUE(platform::EnsureFolder(file("Mail")));
    qvtest::WriteWholeFile(file("Mail/anna.csv"), "the report mailed last");
    qvtest::WriteWholeFile(file("Mail/anna.csv.tmp-Zx98Cv"), "half a rep");
    // This file shares the ".tmp-" prefix but has the suffix "part", and it is expected to stay,
    // unlike "tmp-Zx98Cv".
    qvtest::WriteWholeFile(file("Mail/anna.csv.tmp-part"), "kept");
    qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
    CQuorvaneApp app;
    ASSERT_TRUE(app.InitInstance());
    // The listing must contain exactly these two names, so nothing else may be added or left
    // behind.
    EXPECT_EQ(qvtest::Listing(file("Mail")), (std::vector<std::string>{"anna.csv", "anna.csv.tmp-part"}));
    EXPECT_EQ(qvtest::ReadWholeFile(file("Mail/anna.csv")), "the report mailed last");
    app.ExitInstance();
}

TEST_F(StartupOnUsedFolder, WhatAKilledPrintJobLeftBesideItsPdfFileIsRemoved) {
    qvtest::TempDir reports;
    // The user's own file, of the same look but not made by the program.
    qvtest::WriteWholeFile(reports.file("notes.pdf.tmp-Ab12Cd"), "mine");
    // The killed job is recorded in the parts list under the user data folder, which is how
    // startup finds a file outside that folder.
    qvtest::LeaveKilledPdfJob(reports.file("march.pdf"), CQtPrintDevice::PartsListIn(m_env.userDataDir()));
    const std::vector<std::string> killed = qvtest::Listing(reports.path());
    // The listing is sorted, so the march leftover comes before the user's notes file.
    ASSERT_EQ(killed.size(), 2u);
    EXPECT_EQ(killed[0].substr(0, 14), "march.pdf.tmp-");

    qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
    CQuorvaneApp app;
    ASSERT_TRUE(app.InitInstance());
    // Only the user's own file may remain, with its contents unchanged.
    EXPECT_EQ(qvtest::Listing(reports.path()), std::vector<std::string>{"notes.pdf.tmp-Ab12Cd"});
    EXPECT_EQ(qvtest::ReadWholeFile(reports.file("notes.pdf.tmp-Ab12Cd")), "mine");
    app.ExitInstance();
}

TEST_F(StartupOnUsedFolder, ASecondCopyFromAnotherSessionIsRefusedAndTouchesNothing) {
    qvtest::TempDir otherSession;
    CQuorvaneApp first;
    ASSERT_TRUE(first.InitInstance());
    // A save of the first copy under way.
    qvtest::WriteWholeFile(file("anna.vxr.tmp-Qw34Er"), "in progress");

    // The overwrite flag 1 replaces any value already set, so the second copy runs with a runtime
    // folder of its own.
    setenv("XDG_RUNTIME_DIR", otherSession.path().c_str(), 1);
    qvtest::ModalAnswerer answerer;
    CQuorvaneApp second;
    EXPECT_FALSE(second.InitInstance());
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(answerer.texts()[0],
              "Dayvella is already running..\n Will automatically terminate the program.");
    EXPECT_TRUE(platform::FileExists(file("anna.vxr.tmp-Qw34Er")));
    // The refused copy must leave the first copy's frame showing.
    EXPECT_TRUE(first.Frame()->isVisible());
    first.ExitInstance();
}

TEST_F(StartupOnUsedFolder, AFolderWhereNoLockCanBeMadeIsNamedAndNothingInItIsTouched) {
    // The disk offers only four inodes; if it cannot be mounted, the test is skipped instead of
    // failing.
    qvtest::SmallDisk disk(m_env.userDataDir(), "size=64k,nr_inodes=4");
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk takes root to mount";
    qvtest::WriteWholeFile(file("user_info.ini"),
                           "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n");
    qvtest::WriteWholeFile(file("anna.vxr"), "1211201103050730098100");
    // The folder's inodes are used up: perhaps by another copy's save under way.
    qvtest::WriteWholeFile(file("anna.vxr.tmp-Qw34Er"), "in progress");
    // The files written above use up the inodes, so the lock file cannot be created.
    ASSERT_FALSE(qvtest::FileExists(file("Quorvane.lock")));

    qvtest::ModalAnswerer answerer;
    CQuorvaneApp app;
    EXPECT_FALSE(app.InitInstance());
    // Startup fails before any frame exists and shows one message naming the folder and the
    // system's error text.
    EXPECT_EQ(app.Frame(), nullptr);
    EXPECT_EQ(answerer.texts(),
              std::vector<std::string>{"The folder " + m_env.userDataDir() +
                                       " cannot be used: no lock file can be made or locked there "
                                       "(No space left on device).\n Will automatically terminate "
                                       "the program."});
    // The temporary file of the other save is left unchanged.
    EXPECT_EQ(qvtest::ReadWholeFile(file("anna.vxr.tmp-Qw34Er")), "in progress");
}

TEST_F(StartupOnUsedFolder, WithoutACurrentUserInTheListTheFirstListedUserIsCurrent) {
    // The list names no current user, so the first listed user, bob, must become current.
    qvtest::WriteWholeFile(file("user_info.ini"),
                           "[User Count]\r\ncnt=2\r\n[User Set]\r\nno1=bob\r\nno2=anna\r\n");
    qvtest::WriteWholeFile(file("bob.vxr"), "12112011030507300981001211201103060730120100");
    qvtest::WriteWholeFile(file("anna.vxr"), "1211201103050730098100");
    CQuorvaneApp app;
    {
        qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
        ASSERT_TRUE(app.InitInstance());
    }
    EXPECT_EQ(g_strCurrentUser, "bob");
    // Bob's file is the one loaded, giving two readings rather than anna's one.
    EXPECT_EQ(g_dataManager.Readings().size(), 2u);
    // No profile file is created under "-1".
    EXPECT_FALSE(platform::FileExists(file("-1.info")));

    // The user settings save to bob's profile.
    qvtest::ModalAnswerer answerer([](QWidget* w) {
        auto* dlg = qobject_cast<CUserSettingsDlg*>(w);
        if (!dlg)
            return false;
        dlg->NameEdit()->setText("Bob Stone");
        // The save runs from a zero-delay timer, so it happens once the dialog's own event loop is
        // running.
        QTimer::singleShot(0, dlg, [dlg] { dlg->OnSave(); });
        return true;
    });
    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_USER_SETTINGS);
    // Saving shows question texts 13 and 14, in that order.
    EXPECT_EQ(answerer.texts(),
              (std::vector<std::string>{qvtest::ShownQuestionTexts({13}), qvtest::ShownQuestionTexts({14})}));
    // The new name is written as the first field of bob's own profile file.
    EXPECT_EQ(qvtest::ProfileFields(qvtest::ReadWholeFile(file("bob.info")))[0], "Bob Stone");
    EXPECT_FALSE(platform::FileExists(file("-1.info")));
    app.ExitInstance();
}

TEST_F(StartupOnUsedFolder, DamagedUserFilesAreNamedAndLeftAsTheyAre) {
    const std::string list = "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n";
    // Every message ends with this text, after naming the file and describing its fault.
    const char* const kKept = ".\nIt is kept as it is: nothing is saved to it until it can be read.";
    const struct {
        const char* what;
        std::string list, readings;
        std::string damaged, told;
    } cases[] = {
        {"a user list of no bytes beside user files", "", "1211201103050730098100", "user_info.ini",
         "is empty, though user files lie beside it"},
        {"readings that end in a partial record", list, "1211201103050730098100121120110306", "anna.vxr",
         "ends in a partial record, which was not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::WriteWholeFile(file("user_info.ini"), c.list);
        qvtest::WriteWholeFile(file("anna.vxr"), c.readings);
        // The damaged file is read before startup, so it can be compared after exit and shown to
        // be unchanged.
        const std::string before = qvtest::ReadWholeFile(file(c.damaged.c_str()));
        qvtest::ModalAnswerer answerer;
        CQuorvaneApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(answerer.texts().size(), 1u);
        // Startup still succeeds, with exactly one message naming the damaged file.
        EXPECT_EQ(answerer.texts()[0], "The file " + file(c.damaged.c_str()) + " " + c.told + kKept);
        app.ExitInstance();
        EXPECT_EQ(qvtest::ReadWholeFile(file(c.damaged.c_str())), before);
        // No user profile is created as a replacement.
        EXPECT_FALSE(platform::FileExists(file("USER.info")));
    }
}

} // namespace
