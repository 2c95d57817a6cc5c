/*
 * Tests of the user settings dialog, each on a fixture that gives it an isolated folder, a
 * first-run mark of "1", and two listed users, anna (current) and ben, with saved profiles. A test
 * sets the widgets directly or with simulated clicks and keys, then calls OnSave or OnDeleteUser
 * or clicks a button. A ModalAnswerer made before that call records each message box's text and
 * clicks its default button, so the recorded texts are compared with ShownQuestionTexts. Outcomes
 * are read back from the NUL-separated fields of anna.info, the user_info.ini list, the registry
 * mark and the commands FakeFrame caught.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/quorvane_app.h"
#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "controls/spin_arrow_ctrl.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/add_user_dlg.h"
#include "views/user_settings_dlg.h"

namespace {

// Records the frame commands the dialog sends.
class FakeFrame : public CFrameLink {
public:
    // Keeps only the lParam of frame commands sent with FRAME_COMMAND_KEY, so a test sees which
    // commands arrived and in what order. It returns 1 for every message.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_FRAME_COMMAND && wParam == FRAME_COMMAND_KEY)
            commands.push_back(static_cast<int>(lParam));
        return 1;
    }
    void SetProcessText(const CString&) override {}
    // Tests clear this just before the call under test, so commands sent while the dialog opened
    // are not counted.
    std::vector<int> commands;
};

// Reads InstSW from the same key that WriteFirstRunMark writes. A missing key or value comes back
// as an angle-bracketed text that no stored mark equals.
std::string firstRunMark() {
    using namespace platform;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW\\", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "<no key>";
    char value[100] = {};
    // One byte less than the zeroed buffer, so the text read keeps a terminating NUL even when the
    // value fills the space.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LONG rc = RegQueryValueEx(key, "InstSW", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(value) : "<no value>";
}

// Each test starts from the same files: anna at 72 and 162 mg/dL, ben at 100 and 160, anna
// current, and the mark set to "1".
class UserSettingsDlgTest : public ::testing::Test {
protected:
    // The order matters: the folders must be set before anything is written, the texts before a
    // dialog builds its labels, and the user list before LoadUserList reads it.
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("1");
        g_bFirstRun = 1;
        g_dataManager.LoadLanguageList();
        g_dataManager.LoadQuestionTexts(g_nCurrentLang);
        g_dataManager.LoadGeneralTexts(g_nCurrentLang);
        // Writes the list that LoadUserList reads: two users, anna first and current.
        const std::string ini = listPath();
        platform::WritePrivateProfileString("User Count", "cnt", "2", ini.c_str());
        platform::WritePrivateProfileString("User Count", "current_user", "anna", ini.c_str());
        platform::WritePrivateProfileString("User Set", "no1", "anna", ini.c_str());
        platform::WritePrivateProfileString("User Set", "no2", "ben", ini.c_str());
        g_dataManager.LoadUserList();
        // ben is written first; each call ends with anna current and her profile loaded into
        // m_profile.
        writeProfile("ben", "Ben Lind", 0, 100, 160);
        writeProfile("anna", "Anna Berg", 0, 72, 162);
        // An empty readings file for anna; the delete tests check that it goes with her profile.
        qvtest::WriteWholeFile(g_strUserDataDir + "/anna.vxr", "");
        // The dialog sends its frame commands through this link; TearDown unhooks it before
        // m_frame is destroyed.
        SetFrameLink(&m_frame);
    }
    // Undoes the globals SetUp changed, so the next test or suite does not start in first-run
    // mode.
    void TearDown() override {
        SetFrameLink(nullptr);
        g_bFirstRun = 0;
        unsetenv("XDG_RUNTIME_DIR");
    }

    // anna's profile saved with the date format and the dates the date tests
    // start from: born 17 May 1980, diagnosed 2 January 2011.
    static bool saveDatesInFormat(int dateFormat) {
        UserProfile& p = g_dataManager.m_profile;
        p.m_nDateFormat = dateFormat;
        p.m_dtBirth.SetDate(1980, 5, 17);
        p.m_dtDiagnosed.SetDate(2011, 1, 2);
        return g_dataManager.SaveUserInfo();
    }

    // A profile with the missing-file defaults (slots 00:00 05:00 07:00 11:00
    // 12:00 15:00 19:00 21:00) and the given name, unit and limits; then anna is current.
    void writeProfile(const char* id, const char* name, int mmol, int low, int high) {
        // SaveUserInfo writes the file of g_strCurrentUser, so the id is set first to pick which
        // file is written.
        g_strCurrentUser = id;
        UserProfile& p = g_dataManager.m_profile;
        p.SetMissingFileDefaults();
        std::strcpy(p.m_szName, name);
        p.m_bMmol = mmol;
        p.m_nLimit[LIMIT_LOW] = low;
        p.m_nLimit[LIMIT_HIGH] = high;
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        // Switching back to anna and reloading makes m_profile hold anna's profile whichever id
        // was written.
        g_strCurrentUser = "anna";
        g_dataManager.LoadUserInfo();
    }

    std::string listPath() const { return g_strUserDataDir + "/user_info.ini"; }
    std::string listValue(const char* section, const char* key) const {
        // "-" is the default, so a key that is gone from the list reads as "-".
        return platform::GetProfileText(section, key, "-", listPath(), 99);
    }
    std::vector<std::string> annaFields() const {
        // Splits anna.info at each NUL; index i is the i-th stored field.
        return qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"));
    }

    qvtest::IsolatedEnvironment m_env;
    FakeFrame m_frame;
};

// anna is written again in mmol/L: the stored 162 and 72 mg/dL show as 9.0 and 4.0 mmol/L (162 /
// 18.02 = 8.99, 72 / 18.02 = 3.996).
TEST_F(UserSettingsDlgTest, OpensWithTheCurrentUsersProfile) {
    writeProfile("anna", "Anna Berg", 1, 72, 162);
    CUserSettingsDlg dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Setting user information");
    EXPECT_EQ(dlg.NameEdit()->text().toStdString(), "Anna Berg");
    EXPECT_EQ(dlg.UserCombo()->count(), 2);
    EXPECT_EQ(dlg.UserCombo()->currentText().toStdString(), "anna");
    EXPECT_EQ(dlg.HighEdit()->text().toStdString(), "9.0");
    EXPECT_EQ(dlg.LowEdit()->text().toStdString(), "4.0");
    EXPECT_EQ(dlg.UnitLabel()->text().toStdString(), "(mmol/L)");
    EXPECT_TRUE(dlg.Radio(CUserSettingsDlg::IDC_MMOL)->isChecked());
    EXPECT_FALSE(dlg.Radio(CUserSettingsDlg::IDC_MGDL)->isChecked());
    EXPECT_TRUE(dlg.Radio(CUserSettingsDlg::IDC_YMD)->isChecked());
    EXPECT_TRUE(dlg.Radio(CUserSettingsDlg::IDC_12_HOURS)->isChecked());
    // Edits 0 and 2 hold the 07:00 and 19:00 slots of the default profile.
    EXPECT_EQ(dlg.MealTimeEdit(0)->time(), QTime(7, 0));
    EXPECT_EQ(dlg.MealTimeEdit(2)->time(), QTime(19, 0));
    EXPECT_EQ(dlg.BirthPicker()->GetWindowText(), "1975-01-01");
    EXPECT_EQ(dlg.DiagnosedPicker()->GetWindowText(), "2011-01-01");
    EXPECT_EQ(dlg.DiabetesCombo()->count(), 5);
}

// The limits are read in the unit they were shown in; mmol/L texts left as
// shown keep the stored mg/dL value.
TEST_F(UserSettingsDlgTest, LimitsAreCheckedAndStoredInMgdl) {
    // The keys 50 (low) and 51 (high) are paired with 49 in the refusal message. In mg/dL, 10 and
    // 600 are accepted and 9 and 601 refused; "abc" as the high limit is refused by 50.
    const int kSaved = 0;
    const struct {
        int mmol;
        const char* high;
        const char* low;
        int refusedBy; // message key with 49, or kSaved
        const char* fieldHigh;
        const char* fieldLow;
    } cases[] = {
        {0, "180", "70", kSaved, "180", " 70"},   {0, "600", "10", kSaved, "600", " 10"},
        {0, "180", "9", 50, nullptr, nullptr},    {0, "150", "150", 50, nullptr, nullptr},
        {0, "601", "70", 51, nullptr, nullptr},   {0, "abc", "70", 50, nullptr, nullptr},
        {1, "9.0", "4.0", kSaved, "162", " 72"},  {1, "9.1", "4.0", kSaved, "164", " 72"},
        {1, "9.10", "4.5", kSaved, "164", " 81"}, {1, "9.0", "0.5", 50, nullptr, nullptr},
        {1, "33.4", "4.0", 51, nullptr, nullptr},
    };
    // Each case rewrites anna with the stored 72 and 162 mg/dL and opens a new dialog, so no case
    // sees what the one before it saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mmol ? "mmol/L " : "mg/dL ") + c.high + " / " + c.low);
        writeProfile("anna", "Anna Berg", c.mmol, 72, 162);
        const std::string before = qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info");
        // Made before the dialog so that it is polling when OnSave shows its question box.
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        dlg.HighEdit()->setText(QString::fromLatin1(c.high));
        dlg.LowEdit()->setText(QString::fromLatin1(c.low));
        // Question 13 is answered with its default button; after that the limits are checked and
        // the profile is written, or a refusal is shown.
        dlg.OnSave();
        if (c.refusedBy == kSaved) {
            // A save shows two boxes: the question 13 and then the message 14.
            EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({13}),
                                                                  qvtest::ShownQuestionTexts({14})}));
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            const std::vector<std::string> f = annaFields();
            // A written profile splits into exactly 50 fields.
            ASSERT_EQ(f.size(), 50u);
            // Field 49 holds the high limit and field 48 the low limit, always in mg/dL. Two-digit
            // lows come back with a leading space, as " 70" shows. For example, 9.1 mmol/L is
            // 163.98 and is stored as 164.
            EXPECT_EQ(f[49], c.fieldHigh);
            EXPECT_EQ(f[48], c.fieldLow);
            // Field 42 is the unit flag: "1" for mmol/L, "0" for mg/dL.
            EXPECT_EQ(f[42], c.mmol ? "1" : "0");
        } else {
            EXPECT_EQ(answerer.texts(),
                      (std::vector<std::string>{qvtest::ShownQuestionTexts({13}),
                                                qvtest::ShownQuestionTexts({c.refusedBy, 49})}));
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            // A refused save leaves the profile file byte for byte as it was.
            EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"), before);
        }
    }
}

// Limits typed in mmol/L, in each language: the comma is a decimal sign like the
// point (to the nearest whole mg/dL, 9,5 is 171, 9.5 x 18.02 = 171.19; 3,5 is 63,
// 63.07; 10,25 is 185, 184.71); a text that is no plain decimal number is refused
// by its own limit's message (51 the high one, 50 the low one), in the user's language.
TEST_F(UserSettingsDlgTest, TypedMmolLimitsTakeACommaOrAPointAndNothingElse) {
    const int kSaved = 0;
    const struct {
        int lang; // 1 English, 2 Czech, 3 German, 4 French
        const char* high;
        const char* low;
        int refusedBy; // message key with 49, or kSaved
        const char* fieldHigh;
        const char* fieldLow;
    } cases[] = {
        {3, "9,5", "3,5", kSaved, "171", " 63"},   {4, "9,5", "3,5", kSaved, "171", " 63"},
        {2, "9,5", "3,5", kSaved, "171", " 63"},   {1, "9.5", "3.5", kSaved, "171", " 63"},
        {3, "10,25", "4,0", kSaved, "185", " 72"}, {4, "9,0", "4,0", kSaved, "162", " 72"}, // as shown: kept
        {3, "1e1", "4,0", 51, nullptr, nullptr},   {4, "0x10", "4,0", 51, nullptr, nullptr},
        {2, "9,5,0", "4,0", 51, nullptr, nullptr}, {1, "abc", "4.0", 51, nullptr, nullptr},
        {3, "20,0", "1e1", 50, nullptr, nullptr},  {2, "20,0", "", 50, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("language ") + std::to_string(c.lang) + ": " + c.high + " / " + c.low);
        // Puts back the language tables, the user, the profile and Qt's language after each case,
        // so a German or French case does not leak into the next one.
        qvtest::LanguageTablesGuard guard;
        qvtest::LoadAllTexts(c.lang);
        writeProfile("anna", "Anna Berg", 1, 72, 162);
        const std::string before = qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info");
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        // The dialog must be the active window so that the clicks below give each edit the focus
        // before the keys are typed.
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        for (const auto& [edit, typed] :
             {std::make_pair(dlg.HighEdit(), c.high), std::make_pair(dlg.LowEdit(), c.low)}) {
            // Click, Ctrl+A and Delete empty the edit the way a user would before typing, so the
            // typed text replaces what was shown.
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromLatin1(typed));
        }
        QTest::mouseClick(dlg.Button(CUserSettingsDlg::IDC_SAVE), Qt::LeftButton);
        if (c.refusedBy == kSaved) {
            EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({13}),
                                                                  qvtest::ShownQuestionTexts({14})}));
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            const std::vector<std::string> f = annaFields();
            ASSERT_EQ(f.size(), 50u);
            EXPECT_EQ(f[49], c.fieldHigh);
            EXPECT_EQ(f[48], c.fieldLow);
        } else {
            EXPECT_EQ(answerer.texts(),
                      (std::vector<std::string>{qvtest::ShownQuestionTexts({13}),
                                                qvtest::ShownQuestionTexts({c.refusedBy, 49})}));
            // A refused save leaves the dialog open for the user to correct the values.
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"), before);
        }
    }
}

TEST_F(UserSettingsDlgTest, SwitchingToMmolKeepsTheMgdlNumbersAndShowsThemInMmolNextTime) {
    qvtest::ModalAnswerer answerer;
    {
        // Scoped so that the first dialog is gone before the second one reads the saved profile.
        CUserSettingsDlg dlg;
        EXPECT_EQ(dlg.UnitLabel()->text().toStdString(), "(mg/dL)");
        dlg.HighEdit()->setText("180");
        dlg.LowEdit()->setText("70");
        // Only the unit changes: the numbers typed as 180 and 70 stay and are read as mg/dL.
        QTest::mouseClick(dlg.Radio(CUserSettingsDlg::IDC_MMOL), Qt::LeftButton);
        EXPECT_FALSE(dlg.Radio(CUserSettingsDlg::IDC_MGDL)->isChecked());
        EXPECT_TRUE(dlg.Radio(CUserSettingsDlg::IDC_YMD)->isChecked()); // the other groups keep theirs
        dlg.OnSave();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    const std::vector<std::string> f = annaFields();
    EXPECT_EQ(f[42], "1");
    // The mg/dL numbers are stored unchanged even though mmol/L is now the chosen unit.
    EXPECT_EQ(f[49], "180");
    EXPECT_EQ(f[48], " 70");
    CUserSettingsDlg again;
    EXPECT_EQ(again.UnitLabel()->text().toStdString(), "(mmol/L)");
    // 180 / 18.02 = 9.99, shown as 10.0; 70 / 18.02 = 3.88, shown as 3.9.
    EXPECT_EQ(again.HighEdit()->text().toStdString(), "10.0");
    EXPECT_EQ(again.LowEdit()->text().toStdString(), "3.9");
}

// Slot starts around breakfast 05:00 and 11:00, lunch 11:00 and 15:00, dinner
// 15:00 and 21:00: the meal time must lie strictly between them.
TEST_F(UserSettingsDlgTest, MealTimesMustLieBetweenTheirNeighbours) {
    // Meals 0, 1 and 2 are refused by the messages 46, 47 and 48. Each neighbouring slot's own
    // time is refused, and one minute inside it is accepted.
    const struct {
        int meal;
        QTime time;
        int refusedBy; // 0: saved
    } cases[] = {
        {0, QTime(5, 0), 46},  {0, QTime(11, 0), 46}, {0, QTime(5, 1), 0},   {0, QTime(10, 59), 0},
        {1, QTime(11, 0), 47}, {1, QTime(15, 0), 47}, {1, QTime(14, 59), 0}, {2, QTime(15, 0), 48},
        {2, QTime(21, 0), 48}, {2, QTime(20, 59), 0},
    };
    for (const auto& c : cases) {
        // Packs meal and time into one number: meal 1 at 14:59 traces as 11459.
        SCOPED_TRACE(c.meal * 10000 + c.time.hour() * 100 + c.time.minute());
        writeProfile("anna", "Anna Berg", 0, 72, 162);
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        dlg.MealTimeEdit(c.meal)->setTime(c.time);
        dlg.OnSave();
        if (c.refusedBy == 0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // Meal times sit at fields 36, 38 and 40 as HH:mm with zero seconds.
            EXPECT_EQ(annaFields()[34 + 2 + 2 * c.meal], c.time.toString("HH:mm:00").toStdString());
        } else {
            EXPECT_EQ(answerer.texts(),
                      (std::vector<std::string>{qvtest::ShownQuestionTexts({13}),
                                                qvtest::ShownQuestionTexts({c.refusedBy, 49})}));
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        }
    }
}

// 1699-12-31 and 2100-01-01 lie just outside the years accepted, and 1980-02-30 is a day that does
// not exist. Birth is refused by 42 and 43, diagnosis by 52 and 53.
TEST_F(UserSettingsDlgTest, DatesOutsideTheYearsAreRefusedAfterTheNameIsTaken) {
    const struct {
        const char* birth;
        const char* diagnosed;
        std::string message;
    } cases[] = {
        {"1699-12-31", "2011-01-01", qvtest::ShownQuestionTexts({42, 43})},
        {"2100-01-01", "2011-01-01", qvtest::ShownQuestionTexts({42, 43})},
        {"1980-02-30", "2011-01-01", qvtest::ShownQuestionTexts({42, 43})},
        {"1980-02-03", "1699-01-01", qvtest::ShownQuestionTexts({52, 53})},
        {"1980-02-03", "2100-01-01", qvtest::ShownQuestionTexts({52, 53})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.birth) + " " + c.diagnosed);
        writeProfile("anna", "Anna Berg", 0, 72, 162);
        const std::string before = qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info");
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        // A changed name shows that the fields read before the dates still reach the profile in
        // memory when the dates are refused.
        dlg.NameEdit()->setText("Anna Lind");
        qvtest::TypeDate(dlg.BirthPicker(), c.birth);
        qvtest::TypeDate(dlg.DiagnosedPicker(), c.diagnosed);
        dlg.OnSave();
        EXPECT_EQ(answerer.texts(), (std::vector<std::string>{qvtest::ShownQuestionTexts({13}), c.message}));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_STREQ(g_dataManager.m_profile.m_szName, "Anna Lind"); // in memory only
        EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"), before);
    }
}

// Both dates are shown and typed in the profile's date format; a day that does
// not exist gets the message of its field, not a range message.
TEST_F(UserSettingsDlgTest, DatesFollowTheProfilesDateFormat) {
    // Format 1 is month/day/year and format 2 is day/month/year. The impossible days are 29
    // February 2015, which is not a leap year, and 31 April.
    const struct {
        int format;
        const char* birthShown;
        const char* diagnosedShown;
        const char* birthTyped;
        const char* diagnosedTyped;
        const char* impossibleDiagnosed;
    } cases[] = {
        {1, "05/17/1980", "01/02/2011", "12/24/1979", "06/07/2015", "02/29/2015"},
        {2, "17/05/1980", "02/01/2011", "24/12/1979", "07/06/2015", "31/04/2015"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(saveDatesInFormat(c.format));
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        EXPECT_EQ(dlg.BirthPicker()->GetWindowText(), c.birthShown);
        EXPECT_EQ(dlg.DiagnosedPicker()->GetWindowText(), c.diagnosedShown);
        // The date-format radios follow IDC_YMD in format order, so adding the format picks the
        // radio that should be checked.
        EXPECT_TRUE(dlg.Radio(CUserSettingsDlg::IDC_YMD + c.format)->isChecked());

        qvtest::TypeDate(dlg.BirthPicker(), c.birthTyped);
        // A valid birth date with an impossible diagnosis date gets the diagnosis field's message
        // (52, 53).
        qvtest::TypeDate(dlg.DiagnosedPicker(), c.impossibleDiagnosed);
        dlg.OnSave();
        EXPECT_EQ(answerer.texts().back(), qvtest::ShownQuestionTexts({52, 53}));
        EXPECT_NE(dlg.result(), QDialog::Accepted);

        // The same dialog, with the diagnosis date corrected, saves: a refusal leaves it fully
        // usable.
        qvtest::TypeDate(dlg.DiagnosedPicker(), c.diagnosedTyped);
        dlg.OnSave();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const std::vector<std::string> f = annaFields();
        ASSERT_EQ(f.size(), 50u);
        // Field 2 (birth) and field 21 (diagnosis) are stored year-month-day whatever the format
        // shown; field 31 holds the format.
        EXPECT_EQ(f[2], "1979-12-24");
        EXPECT_EQ(f[21], "2015-06-07");
        EXPECT_EQ(f[31], std::to_string(c.format));
    }
}

// One click into a date field and the digits of a date, in each date format.
TEST_F(UserSettingsDlgTest, DatesTypedAfterOneClickAreSaved) {
    // The digits alone, with no separators, in the order each format shows.
    const struct {
        int format;
        const char* birthDigits;
        const char* diagnosedDigits;
    } cases[] = {
        {0, "19791224", "20150607"},
        {1, "12241979", "06072015"},
        {2, "24121979", "07062015"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(saveDatesInFormat(c.format));
        qvtest::ModalAnswerer answerer;
        CUserSettingsDlg dlg;
        // A click on character 0 puts the caret at the start of the first part of the date before
        // the digits are typed.
        qvtest::ClickDateTimeField(dlg.BirthPicker(), 0);
        QTest::keyClicks(dlg.BirthPicker(), c.birthDigits);
        qvtest::ClickDateTimeField(dlg.DiagnosedPicker(), 0);
        QTest::keyClicks(dlg.DiagnosedPicker(), c.diagnosedDigits);
        dlg.OnSave();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const std::vector<std::string> f = annaFields();
        ASSERT_EQ(f.size(), 50u);
        EXPECT_EQ(f[2], "1979-12-24");
        EXPECT_EQ(f[21], "2015-06-07");
    }
}

// The dialog is built while the mark is "1" and g_bFirstRun is 1, as SetUp left them.
TEST_F(UserSettingsDlgTest, SaveWritesEveryFieldClearsTheFirstRunMarkAndRefreshesTheFrame) {
    qvtest::ModalAnswerer answerer;
    CUserSettingsDlg dlg;
    // A refused save leaves the mark: the settings are not on disk yet.
    dlg.LowEdit()->setText("9");
    dlg.OnSave();
    EXPECT_EQ(firstRunMark(), "1");
    EXPECT_EQ(g_bFirstRun, 1);

    dlg.LowEdit()->setText("70");
    dlg.NameEdit()->setText("Anna Lind");
    dlg.SexCombo()->setCurrentIndex(1);
    qvtest::TypeDate(dlg.BirthPicker(), "1980-02-03");
    qvtest::TypeDate(dlg.DiagnosedPicker(), "2015-06-07");
    dlg.DiabetesCombo()->setCurrentIndex(2);
    dlg.ComplicationsEdit()->setText("none");
    dlg.MailToEdit()->setText("doc@example.org");
    dlg.MailFromEdit()->setText("anna@example.org");
    QTest::mouseClick(dlg.Radio(CUserSettingsDlg::IDC_DMY), Qt::LeftButton);
    QTest::mouseClick(dlg.Radio(CUserSettingsDlg::IDC_24_HOURS), Qt::LeftButton);
    // Cleared so that only the commands of the successful save are compared.
    m_frame.commands.clear();
    dlg.OnSave();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(firstRunMark(), "0");
    EXPECT_EQ(g_bFirstRun, 0);
    // A successful save sends exactly one frame command, FC_REFRESH_VIEW.
    EXPECT_EQ(m_frame.commands, (std::vector<int>{FC_REFRESH_VIEW}));
    const std::vector<std::string> f = annaFields();
    ASSERT_EQ(f.size(), 50u);
    EXPECT_EQ(f[0], "Anna Lind");
    // The sex and diabetes combos store their index (fields 1 and 20). The day-month-year radio
    // stores 2 in field 31, and the 24-hour radio stores 1 in field 32.
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[2], "1980-02-03");
    EXPECT_EQ(f[5], "doc@example.org");
    EXPECT_EQ(f[18], "anna@example.org");
    EXPECT_EQ(f[20], "2");
    EXPECT_EQ(f[21], "2015-06-07");
    EXPECT_EQ(f[23], "none");
    EXPECT_EQ(f[31], "2");
    EXPECT_EQ(f[32], "1");
    EXPECT_EQ(f[48], " 70");
}

// A profile that cannot be written is never reported as saved, and the
// first-run mark stays so the settings come back.
TEST_F(UserSettingsDlgTest, AFailedSaveIsReportedAndKeepsTheFirstRunMark) {
    qvtest::ModalAnswerer answerer;
    CUserSettingsDlg dlg;
    const std::string path = g_strUserDataDir + "/anna.info";
    // A folder put where the profile file was makes SaveUserInfo fail.
    ASSERT_TRUE(platform::RemoveFile(path));
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    m_frame.commands.clear();
    dlg.OnSave();
    EXPECT_EQ(answerer.texts(),
              (std::vector<std::string>{
                  qvtest::ShownQuestionTexts({13}),
                  "The changed data could not be saved.\nPlease check the user data folder."}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(firstRunMark(), "1");
    EXPECT_EQ(g_bFirstRun, 1);
    EXPECT_TRUE(m_frame.commands.empty());
}

TEST_F(UserSettingsDlgTest, NoToTheQuestionSavesNothingAndCloseRefreshes) {
    // Answers No on every box that has a No button; because it returns true, those boxes are not
    // recorded in texts().
    qvtest::ModalAnswerer answerer([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->button(QMessageBox::No))
            return false;
        box->button(QMessageBox::No)->click();
        return true;
    });
    const std::string before = qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info");
    CUserSettingsDlg dlg;
    dlg.show();
    dlg.NameEdit()->setText("Changed");
    dlg.OnSave();
    // The delete question is answered No too, so no user is removed.
    dlg.OnDeleteUser();
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"), before);
    EXPECT_EQ(firstRunMark(), "1");
    EXPECT_TRUE(m_frame.commands.empty());
    // Closing without a save still sends one refresh to the frame and ends the dialog as Rejected.
    QTest::mouseClick(dlg.Button(CUserSettingsDlg::IDC_CLOSE), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_frame.commands, (std::vector<int>{FC_REFRESH_VIEW}));
    EXPECT_EQ(g_dataManager.m_vecUserIds.size(), 2u);
}

TEST_F(UserSettingsDlgTest, ChoosingAUserMakesItCurrentAndShowsItsProfile) {
    CUserSettingsDlg dlg;
    const std::string listBefore = qvtest::ReadWholeFile(listPath());
    // Changing the selection switches g_strCurrentUser and reloads the fields at once, without a
    // save.
    dlg.UserCombo()->setCurrentIndex(1);
    EXPECT_EQ(g_strCurrentUser, "ben");
    EXPECT_EQ(dlg.NameEdit()->text().toStdString(), "Ben Lind");
    EXPECT_EQ(dlg.HighEdit()->text().toStdString(), "160");
    // Switching users alone does not rewrite user_info.ini.
    EXPECT_EQ(qvtest::ReadWholeFile(listPath()), listBefore); // nothing written
}

TEST_F(UserSettingsDlgTest, DeletingTheCurrentUserMakesTheNextOneCurrent) {
    qvtest::ModalAnswerer answerer;
    CUserSettingsDlg dlg;
    // Question 15 is answered with its default button, and 16 then reports the deletion.
    dlg.OnDeleteUser();
    EXPECT_EQ(answerer.texts(),
              (std::vector<std::string>{qvtest::ShownQuestionTexts({15}), qvtest::ShownQuestionTexts({16})}));
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/anna.info"));
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/anna.vxr"));
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/ben.info"));
    // The list is rewritten: the count drops to 1 and ben moves to no1.
    EXPECT_EQ(listValue("User Count", "cnt"), "1");
    EXPECT_EQ(listValue("User Count", "current_user"), "ben");
    EXPECT_EQ(listValue("User Set", "no1"), "ben");
    EXPECT_EQ(listValue("User Set", "no2"), "-");
    // user_info_d.ini is only an intermediate file and must be gone after a successful delete.
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/user_info_d.ini"));
    EXPECT_EQ(g_strCurrentUser, "ben");
    EXPECT_EQ(dlg.UserCombo()->count(), 1);
    EXPECT_EQ(dlg.NameEdit()->text().toStdString(), "Ben Lind");

    // The last user is the basic user and stays.
    dlg.OnDeleteUser();
    // With one user left, message 17 refuses the deletion and the files and list stay.
    EXPECT_EQ(answerer.texts().back(), qvtest::ShownQuestionTexts({17}));
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/ben.info"));
    EXPECT_EQ(listValue("User Count", "cnt"), "1");
}

// The list is replaced before any file goes: a list that cannot be written
// keeps the user listed with both files.
TEST_F(UserSettingsDlgTest, AListThatCannotBeWrittenKeepsTheUserAndFiles) {
    qvtest::ModalAnswerer answerer;
    CUserSettingsDlg dlg;
    const std::string listBefore = qvtest::ReadWholeFile(listPath());
    // A folder where the intermediate list file goes makes writing the list fail before any file
    // is deleted.
    ASSERT_EQ(mkdir((g_strUserDataDir + "/user_info_d.ini").c_str(), 0700), 0);
    dlg.OnDeleteUser();
    EXPECT_EQ(answerer.texts(), (std::vector<std::string>{
                                    qvtest::ShownQuestionTexts({15}),
                                    "The user list could not be written.\nThe user data is not deleted."}));
    EXPECT_EQ(qvtest::ReadWholeFile(listPath()), listBefore);
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/anna.info"));
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/anna.vxr"));
    EXPECT_EQ(g_strCurrentUser, "anna");
    EXPECT_EQ(dlg.UserCombo()->count(), 2);
}

TEST_F(UserSettingsDlgTest, AddingAUserSwitchesToIt) {
    // Fills in the add-user dialog when it opens; the click waits until this poll has returned, so
    // the answerer can also answer any box the add shows.
    qvtest::ModalAnswerer answerer([](QWidget* w) {
        auto* add = qobject_cast<CAddUserDlg*>(w);
        if (!add)
            return false;
        add->IdEdit()->setText("carl");
        add->NameEdit()->setText("Carl Berg");
        qvtest::ClickLater(add->Button(CAddUserDlg::IDC_ADD));
        return true;
    });
    CUserSettingsDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.Button(CUserSettingsDlg::IDC_ADD_USER), Qt::LeftButton);
    // The new user becomes current and is chosen in the combo, which now lists three users.
    EXPECT_EQ(g_strCurrentUser, "carl");
    EXPECT_EQ(dlg.UserCombo()->count(), 3);
    EXPECT_EQ(dlg.UserCombo()->currentText().toStdString(), "carl");
    EXPECT_EQ(dlg.NameEdit()->text().toStdString(), "Carl Berg");
    // carl's profile comes from the new-user defaults, which are mmol/L with the high limit shown
    // as 9.0.
    EXPECT_EQ(dlg.UnitLabel()->text().toStdString(), "(mmol/L)"); // the new-user defaults
    EXPECT_EQ(dlg.HighEdit()->text().toStdString(), "9.0");
}

TEST_F(UserSettingsDlgTest, SpinStepsTheLimitInTheUnitShown) {
    CUserSettingsDlg dlg;
    // anna's high limit is shown in mg/dL, so one step up moves 162 to 163.
    dlg.HighSpin()->OnDeltaPos(dlg.HighSpin()->GetPos(), 1);
    EXPECT_EQ(dlg.HighEdit()->text().toStdString(), "163");
    dlg.LowEdit()->setText("10");
    dlg.LowSpin()->SetPos(10);
    // 10 mg/dL is the lowest accepted low limit, so a step down from it leaves the text at 10.
    dlg.LowSpin()->OnDeltaPos(10, -1); // at the bottom of the range
    EXPECT_EQ(dlg.LowEdit()->text().toStdString(), "10");
}

TEST_F(UserSettingsDlgTest, LayoutAndBackground) {
    CUserSettingsDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The client size and the widget rectangles are exact pixel positions, so any layout change
    // must update them.
    EXPECT_EQ(dlg.size(), QSize(910, 480)); // the 920 x 510 window less caption and borders
    EXPECT_EQ(dlg.NameEdit()->geometry(), QRect(125, 44, 130, 24));
    EXPECT_EQ(dlg.HighSpin()->geometry(), QRect(422, 183, 18, 25));
    EXPECT_EQ(dlg.Radio(CUserSettingsDlg::IDC_DMY)->geometry(), QRect(709, 132, 130, 22));
    EXPECT_EQ(dlg.Button(CUserSettingsDlg::IDC_CLOSE)->geometry(), QRect(792, 433, 105, 30));
    // The grab is only kept as a file when QV_GRAB_DIR is set; the test itself checks only that
    // the Save button has a background image.
    const QImage shot = dlg.grab().toImage();
    EXPECT_FALSE(dlg.Button(CUserSettingsDlg::IDC_SAVE)->GetBackground().isNull());
    qvtest::KeepGrab(shot, "user_settings_dlg.png");
}

} // namespace
