/*
 * Tests the dialog that adds a user, each test starting in a temporary user data folder whose list
 * names anna, the current user, and ben, and whose anna.info holds the defaults of a missing file.
 * The checks cover what the dialog writes to the list, to the IDs in memory and to the new user's
 * .info file, and which messages it shows. A ModalAnswerer records the texts of the message boxes
 * shown while it lives; given a callback, it answers the windows the callback recognises. In these
 * tests an answerer without a callback gets past the confirmation (question text 39), so OnAdd
 * goes on to its checks and writes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/add_user_dlg.h"

namespace {

class AddUserDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        // The question texts are loaded so that the messages the dialog shows match those
        // ShownQuestionTexts builds from the same texts.
        g_dataManager.LoadLanguageList();
        g_dataManager.LoadQuestionTexts(g_nCurrentLang);
        g_dataManager.LoadGeneralTexts(g_nCurrentLang);
        const std::string ini = listPath();
        platform::WritePrivateProfileString("User Count", "cnt", "2", ini.c_str());
        platform::WritePrivateProfileString("User Count", "current_user", "anna", ini.c_str());
        platform::WritePrivateProfileString("User Set", "no1", "anna", ini.c_str());
        platform::WritePrivateProfileString("User Set", "no2", "ben", ini.c_str());
        // The list is written to the file before LoadUserList, so the file and memory start out
        // agreeing on two users.
        g_dataManager.LoadUserList();
        g_dataManager.LoadUserInfo(); // anna.info with the missing-file defaults
        // The list's exact bytes are kept so later checks compare byte for byte, and a test can
        // return to two users by writing them back.
        m_listBefore = qvtest::ReadWholeFile(ini);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::string listPath() const { return g_strUserDataDir + "/user_info.ini"; }
    std::string listValue(const char* section, const char* key) const {
        // A missing key reads as "-", so a key that was never written cannot pass for an empty
        // value.
        return platform::GetProfileText(section, key, "-", listPath(), 99);
    }
    static void fill(CAddUserDlg& dlg, const char* id, const char* name, int sex, const char* birth) {
        dlg.IdEdit()->setText(QString::fromUtf8(id));
        dlg.NameEdit()->setText(QString::fromUtf8(name));
        dlg.SexCombo()->setCurrentIndex(sex);
        // The birth date is typed as text into the picker, in whatever format the picker currently
        // shows.
        qvtest::TypeDate(dlg.BirthPicker(), birth);
    }
    // The list, the IDs in memory and the user files are as before the dialog.
    void expectNothingWritten() {
        EXPECT_EQ(qvtest::ReadWholeFile(listPath()), m_listBefore);
        EXPECT_EQ(g_dataManager.m_vecUserIds, (std::vector<CString>{"anna", "ben"}));
        // carl.info is the profile every test here tries to create; its absence shows that no
        // half-added user remains.
        EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/carl.info"));
        EXPECT_EQ(g_strCurrentUser, "anna");
    }

    qvtest::IsolatedEnvironment m_env;
    std::string m_listBefore;
};

TEST_F(AddUserDlgTest, AddsTheUserToTheListAndCreatesTheNewUsersProfile) {
    // The callback handles the dialog once exec opens it: it checks the starting state, fills the
    // fields and clicks Add later, so the click lands inside the dialog's own event loop;
    // returning false leaves other windows, such as the confirmation, to the default answer.
    qvtest::ModalAnswerer answerer([](QWidget* w) {
        auto* dlg = qobject_cast<CAddUserDlg*>(w);
        if (!dlg)
            return false;
        EXPECT_EQ(dlg->windowTitle().toStdString(), "User add");
        EXPECT_EQ(dlg->SexCombo()->currentIndex(), 0);
        EXPECT_EQ(dlg->BirthPicker()->GetWindowText(), "1975-01-01"); // the current user's birth date
        fill(*dlg, "carl", "Carl Berg", 1, "1980-05-06");
        qvtest::ClickLater(dlg->Button(CAddUserDlg::IDC_ADD));
        return true;
    });
    CAddUserDlg dlg;
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    // Only the confirmation was shown, so no refusal or failure message came.
    EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({39})}));

    // cnt goes from 2 to 3 and carl takes key no3, while current_user stays anna: adding a user
    // does not switch to it.
    EXPECT_EQ(listValue("User Count", "cnt"), "3");
    EXPECT_EQ(listValue("User Set", "no3"), "carl");
    EXPECT_EQ(listValue("User Count", "current_user"), "anna");
    EXPECT_EQ(g_dataManager.m_vecUserIds, (std::vector<CString>{"anna", "ben", "carl"}));
    EXPECT_EQ(g_strCurrentUser, "anna");
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/carl.vxr"));

    const std::vector<std::string> f =
        qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/carl.info"));
    // The new profile has 50 fields: name, sex index and ISO birth date first, and the last six
    // values right-aligned to three characters, as " 65" shows.
    ASSERT_EQ(f.size(), 50u);
    EXPECT_EQ(f[0], "Carl Berg");
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[2], "1980-05-06");
    EXPECT_EQ(f[42], "1"); // mmol/L
    EXPECT_EQ(std::vector<std::string>(f.begin() + 44, f.end()),
              (std::vector<std::string>{" 65", "120", "100", "155", " 72", "162"}));
}

// The birth date is shown and typed in the current profile's date format.
TEST_F(AddUserDlgTest, BirthDateFollowsTheProfilesDateFormat) {
    // Format 1 puts the month first and format 2 the day; each case holds the birth date as shown,
    // a valid date typed and the impossible 30 February, while the stored field is always ISO.
    const struct {
        int format;
        const char* shown;
        const char* typed;
        const char* impossible;
    } cases[] = {
        {1, "05/17/1980", "12/24/1979", "02/30/1979"},
        {2, "17/05/1980", "24/12/1979", "30/02/1979"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        g_dataManager.m_profile.m_nDateFormat = c.format;
        // A fixed birth date makes the shown text predictable: 17 May 1980 reads 05/17/1980 in
        // format 1.
        g_dataManager.m_profile.m_dtBirth.SetDate(1980, 5, 17);
        qvtest::ModalAnswerer answerer;
        CAddUserDlg refused;
        EXPECT_EQ(refused.BirthPicker()->GetWindowText(), c.shown);
        fill(refused, "carl", "Carl Berg", 0, c.impossible);
        refused.OnAdd();
        // back() is the last message, the refusal, which comes after the confirmation.
        EXPECT_EQ(answerer.texts().back(), qvtest::ShownQuestionTexts({42, 43}));
        EXPECT_NE(refused.result(), QDialog::Accepted);
        expectNothingWritten();

        CAddUserDlg dlg;
        fill(dlg, "carl", "Carl Berg", 0, c.typed);
        dlg.OnAdd();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const std::vector<std::string> f =
            qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/carl.info"));
        ASSERT_EQ(f.size(), 50u);
        EXPECT_EQ(f[2], "1979-12-24");
        // Back to two users for the next format.
        platform::RemoveFile(g_strUserDataDir + "/carl.info");
        qvtest::WriteWholeFile(listPath(), m_listBefore);
        g_dataManager.LoadUserList();
    }
}

// One click into the birth date and the digits of a date, in each date format.
TEST_F(AddUserDlgTest, ABirthDateTypedAfterOneClickIsStored) {
    const struct {
        int format;
        const char* digits;
    } cases[] = {{0, "19791224"}, {1, "12241979"}, {2, "24121979"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        g_dataManager.m_profile.m_nDateFormat = c.format;
        qvtest::ModalAnswerer answerer;
        CAddUserDlg dlg;
        // Filling with the picker's own text leaves its date unchanged; the click on field 0 then
        // lets the typed digits replace the date from its first field on.
        fill(dlg, "carl", "Carl Berg", 0, dlg.BirthPicker()->GetWindowText().c_str());
        qvtest::ClickDateTimeField(dlg.BirthPicker(), 0);
        QTest::keyClicks(dlg.BirthPicker(), c.digits);
        dlg.OnAdd();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const std::vector<std::string> f =
            qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/carl.info"));
        ASSERT_EQ(f.size(), 50u);
        EXPECT_EQ(f[2], "1979-12-24");
        platform::RemoveFile(g_strUserDataDir + "/carl.info");
        qvtest::WriteWholeFile(listPath(), m_listBefore);
        g_dataManager.LoadUserList();
    }
}

// IDs are compared with their letter case, so "Anna" is not taken for anna: it gets key no3 and
// its own Anna.info.
TEST_F(AddUserDlgTest, AnIdDifferingOnlyInLetterCaseIsANewUser) {
    qvtest::ModalAnswerer answerer;
    CAddUserDlg dlg;
    fill(dlg, "Anna", "Anna Two", 0, "1990-01-02");
    dlg.OnAdd();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(listValue("User Set", "no3"), "Anna");
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/Anna.info"));
}

TEST_F(AddUserDlgTest, RefusalsWriteNothingAndKeepTheTypedValues) {
    const std::string notAFileName =
        "The user ID cannot be used as a file name (no / or \\, no leading dot or blanks, at most 64 "
        "characters).\nPlease enter your user ID again.";
    // The refusals cover an empty ID, an empty name, an ID already listed, IDs that cannot be file
    // names (a slash, a backslash, a leading dot, a leading or trailing blank) and birth dates in
    // 1699 or on 30 February.
    const struct {
        const char* id;
        const char* name;
        const char* birth;
        std::string message;
    } cases[] = {
        {"", "Carl", "1980-05-06", qvtest::ShownQuestionTexts({7, 8})},
        {"carl", "", "1980-05-06", qvtest::ShownQuestionTexts({9, 10})},
        {"anna", "Anna Again", "1980-05-06", qvtest::ShownQuestionTexts({40, 41})},
        {"../carl", "Carl", "1980-05-06", notAFileName},
        {"a\\b", "Carl", "1980-05-06", notAFileName},
        {".carl", "Carl", "1980-05-06", notAFileName},
        {" carl", "Carl", "1980-05-06", notAFileName},
        {"carl ", "Carl", "1980-05-06", notAFileName},
        {"carl", "Carl", "1699-12-31", qvtest::ShownQuestionTexts({42, 43})},
        {"carl", "Carl", "1980-02-30", qvtest::ShownQuestionTexts({42, 43})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("id '") + c.id + "' name '" + c.name + "' birth " + c.birth);
        qvtest::ModalAnswerer answerer;
        CAddUserDlg dlg;
        fill(dlg, c.id, c.name, 0, c.birth);
        dlg.OnAdd();
        // Every refusal comes after the confirmation, so each check runs only once the user has
        // said yes.
        EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({39}), c.message}));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // The typed values stay in the fields, so the user can correct them instead of starting
        // again.
        EXPECT_EQ(dlg.IdEdit()->text().toStdString(), c.id);
        EXPECT_EQ(dlg.NameEdit()->text().toStdString(), c.name);
        expectNothingWritten();
    }
    // The ID "../carl" must not create a profile one level above the user data folder.
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/../carl.info"));
}

TEST_F(AddUserDlgTest, NoAndCancelLeaveEverythingUnchanged) {
    {
        qvtest::ModalAnswerer answerer([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            // A No on the confirmation stops OnAdd before any check or write.
            box->button(QMessageBox::No)->click();
            return true;
        });
        CAddUserDlg dlg;
        fill(dlg, "carl", "Carl", 0, "1980-05-06");
        dlg.OnAdd();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        expectNothingWritten();
    }
    qvtest::ModalAnswerer answerer([](QWidget* w) {
        auto* dlg = qobject_cast<CAddUserDlg*>(w);
        if (!dlg)
            return false;
        fill(*dlg, "carl", "Carl", 0, "1980-05-06");
        qvtest::ClickLater(dlg->Button(CAddUserDlg::IDC_CANCEL));
        return true;
    });
    CAddUserDlg dlg;
    // Cancel rejects the dialog even with every field filled.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    expectNothingWritten();
}

// A profile or list that cannot be written is reported, and no half-added user
// is left behind: the list never names a user without a profile file.
TEST_F(AddUserDlgTest, AFailedWriteIsReportedAndLeavesNoHalfAddedUser) {
    const std::string failed = "The new user could not be saved.\nPlease check the user data folder.";
    {
        // A folder named carl.info makes writing the profile fail.
        ASSERT_EQ(mkdir((g_strUserDataDir + "/carl.info").c_str(), 0700), 0); // the profile cannot be written
        qvtest::ModalAnswerer answerer;
        CAddUserDlg dlg;
        fill(dlg, "carl", "Carl", 0, "1980-05-06");
        dlg.OnAdd();
        EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({39}), failed}));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // The list is still byte for byte the same: the failed profile write stopped the add
        // before the list was touched.
        EXPECT_EQ(qvtest::ReadWholeFile(listPath()), m_listBefore);
        EXPECT_EQ(g_dataManager.m_vecUserIds.size(), 2u);
        // The blocking folder is removed so the second case can write the profile and fail later,
        // on the list.
        rmdir((g_strUserDataDir + "/carl.info").c_str());
    }
    // The list cannot be replaced: the profile just written is taken back.
    ASSERT_TRUE(platform::RemoveFile(listPath()));
    // With user_info.ini replaced by a folder, the list write fails after the profile was written,
    // so the dialog must remove carl.info and keep only the two IDs in memory.
    ASSERT_EQ(mkdir(listPath().c_str(), 0700), 0);
    qvtest::ModalAnswerer answerer;
    CAddUserDlg dlg;
    fill(dlg, "carl", "Carl", 0, "1980-05-06");
    dlg.OnAdd();
    EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({39}), failed}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(g_dataManager.m_vecUserIds, (std::vector<CString>{"anna", "ben"}));
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/carl.info"));
}

TEST_F(AddUserDlgTest, LayoutAndBackground) {
    CAddUserDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.size(), QSize(516, 180)); // the 526 x 210 window less caption and borders
    EXPECT_EQ(dlg.IdEdit()->geometry(), QRect(113, 44, 115, 24));
    EXPECT_EQ(dlg.BirthPicker()->geometry(), QRect(372, 88, 115, 24));
    EXPECT_EQ(dlg.Button(CAddUserDlg::IDC_ADD)->geometry(), QRect(254, 137, 130, 30));
    EXPECT_EQ(dlg.Button(CAddUserDlg::IDC_CANCEL)->geometry(), QRect(391, 137, 105, 30));
    // grab paints the dialog, and that paint is when the buttons receive the background checked
    // next; the image is also kept as add_user_dlg.png.
    const QImage shot = dlg.grab().toImage();
    // The buttons were handed the dialog's background while it painted.
    EXPECT_FALSE(dlg.Button(CAddUserDlg::IDC_ADD)->GetBackground().isNull());
    qvtest::KeepGrab(shot, "add_user_dlg.png");
}

} // namespace
