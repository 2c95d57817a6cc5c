/*
 * Drives CManualInputDlg through its widgets and checks what pressing Add produces: the
 * confirmation and result message boxes, the record written to the current user's readings file,
 * the reading list held by g_dataManager, and the refresh command sent to the frame. The fixture
 * gives each test isolated folders, a reset profile, reset language tables and an empty reading
 * list, and hooks in a RecordingFrameLink as the frame link. qvtest::ModalAnswerer answers the
 * message boxes, and the texts it collects are compared with Key(n) texts. The cases vary the
 * unit, date format, language and failure conditions, and trace typed input to exact record
 * strings.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "controls/spin_arrow_ctrl.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "core/user_profile.h"
#include "platform/file_io.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/manual_input_dlg.h"

namespace {

// Records what the dialog sends to the frame.
class RecordingFrameLink : public CFrameLink {
public:
    // Stores each message instead of delivering it and returns 0, so tests can later search m_sent
    // for the refresh command.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        m_sent.push_back({msg, wParam, lParam});
        return 0;
    }
    // Process text is dropped; no test checks it.
    void SetProcessText(const CString&) override {}
    struct Sent {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Grows for the life of the fixture; tests that check messages case by case clear it first.
    std::vector<Sent> m_sent;
};

// A message box's text as the box shows it.
std::string Shown(const CString& text) {
    // Copies the text and turns each CR LF pair into one LF, so it matches the text read back from
    // a shown QMessageBox; e.g. "a\r\nb" becomes "a\nb".
    std::string s = text;
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;)
        s.replace(at, 2, "\n");
    return s;
}
// Text of question n in the loaded language, passed through Shown so it compares equal to the
// answerer's texts.
std::string Key(int n) {
    return Shown(QuestionText(n));
}

// Message expected when a reading cannot be written, passed through Shown like the question texts.
const std::string kSaveFailed =
    Shown("The direct input data could not be saved.\r\nPlease check the user data folder.");

class ManualInputDlgTest : public ::testing::Test {
protected:
    // Test folders are set first so readingsFile() points into the isolated environment. Then the
    // language tables and profile are reset, mg/dL and the 24-hour clock are chosen, the readings
    // are emptied, the user is set to anna and the recorder is hooked in.
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_langQuestionSet = CLangQuestionSet();
        g_langManualInput = CLangManualInput();
        g_langSystemEtc = CLangSystemEtc();
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_profile.m_bMmol = 0;
        g_dataManager.m_profile.m_b24Hour = 1;
        g_dataManager.m_profile.m_nDateFormat = 0; // the dates below are typed year-month-day
        g_dataManager.ReplaceReadings({});
        g_strCurrentUser = "anna";
        SetFrameLink(&m_link);
    }
    void TearDown() override {
        // Unhooks the recorder before m_link is destroyed with the fixture, and empties the shared
        // readings and profile so they do not carry into the next test.
        SetFrameLink(nullptr);
        g_dataManager.ReplaceReadings({});
        g_dataManager.m_profile = UserProfile();
    }

    // Path the dialog saves to: user data folder, user ID, ".vxr"; for "anna" this is
    // <dir>/anna.vxr. The save-failure test also runs with "../anna" and with "".
    std::string readingsFile() const { return g_strUserDataDir + "/" + g_strCurrentUser + ".vxr"; }

    // Fills the dialog and presses Add, answering the confirmation with Yes
    // (or No) and every later box with OK; returns the texts of the boxes.
    std::vector<std::string> add(CManualInputDlg& dlg, const char* date, QTime time, const char* value,
                                 int meal, bool yes = true) {
        // Fields are set directly rather than typed. TypeDate enters the date in the profile's
        // current date format, so the date string must be written in that format.
        qvtest::TypeDate(dlg.DateCtrl(), date);
        dlg.TimeCtrl()->setTime(time);
        dlg.ValueEdit()->setText(QString::fromUtf8(value));
        dlg.MealCombo()->setCurrentIndex(meal);
        std::vector<std::string> declined;
        // With yes true the callback returns false for every widget, so the answerer records and
        // answers each box. With yes false, the first box that has a No button is answered No here
        // and recorded with " [No]"; returning true keeps the answerer from recording that box.
        qvtest::ModalAnswerer answerer([yes, &declined](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || yes || !box->button(QMessageBox::No))
                return false;
            declined.push_back(box->text().toStdString() + " [No]");
            box->button(QMessageBox::No)->click();
            return true;
        });
        // click() runs the Add handler at once, and the boxes it opens are answered before click
        // returns.
        dlg.AddButton()->click();
        // Declined texts go first because the answerer's list does not hold them.
        std::vector<std::string> texts = declined;
        texts.insert(texts.end(), answerer.texts().begin(), answerer.texts().end());
        return texts;
    }

    // True if any sent message is WM_FRAME_COMMAND with FRAME_COMMAND_KEY and FC_REFRESH_VIEW,
    // wherever it falls among the messages.
    bool refreshSent() const {
        return std::any_of(m_link.m_sent.begin(), m_link.m_sent.end(), [](const RecordingFrameLink::Sent& s) {
            return s.msg == WM_FRAME_COMMAND && s.wParam == FRAME_COMMAND_KEY && s.lParam == FC_REFRESH_VIEW;
        });
    }

    qvtest::IsolatedEnvironment m_env;
    RecordingFrameLink m_link;
};

TEST_F(ManualInputDlgTest, StartsWithTheProfileUnitTodayAndTheMealList) {
    struct Case {
        int mmol;
        const char* unit;
        const char* value;
        int lo, hi;
    } cases[] = {{0, "(mg/dL)", "120", 10, 600}, {1, "(mmol/L)", "6.5", 1, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        g_dataManager.m_profile.m_bMmol = c.mmol;
        CManualInputDlg dlg;
        EXPECT_EQ(dlg.UnitLabel()->text().toStdString(), c.unit);
        EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), c.value);
        int lo = 0, hi = 0;
        dlg.SpinCtrl()->GetRange(lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(dlg.size(), QSize(516, 170)); // the 526 x 200 window less caption and borders
        EXPECT_EQ(dlg.windowTitle().toStdString(), "User input values");

        COleDateTime date;
        ASSERT_TRUE(dlg.DateCtrl()->GetTime(date));
        const COleDateTime now = COleDateTime::GetCurrentTime();
        EXPECT_EQ(date.GetYear(), now.GetYear());
        EXPECT_EQ(date.GetMonth(), now.GetMonth());
        EXPECT_EQ(date.GetDay(), now.GetDay());

        // Index 0, "not chosen", is the starting choice.
        ASSERT_EQ(dlg.MealCombo()->count(), 6);
        EXPECT_EQ(dlg.MealCombo()->currentIndex(), 0);
        const char* meals[] = {"not chosen",     "before meal",    "after meal",
                               "after exercise", "after medicine", "control solution"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dlg.MealCombo()->itemText(i).toStdString(), meals[i]);
    }
}

TEST_F(ManualInputDlgTest, TimeFollowsTheProfileClock) {
    g_dataManager.m_profile.m_b24Hour = 0;
    CManualInputDlg twelve;
    // A 12-hour profile shows an AP suffix; a 24-hour profile uses HH.
    EXPECT_EQ(twelve.TimeCtrl()->displayFormat().toStdString(), "hh:mm AP");
    g_dataManager.m_profile.m_b24Hour = 1;
    CManualInputDlg twentyFour;
    EXPECT_EQ(twentyFour.TimeCtrl()->displayFormat().toStdString(), "HH:mm");
}

TEST_F(ManualInputDlgTest, SpinStepsTheValue) {
    CManualInputDlg dlg;
    // Steps up by one from the mg/dL default of 120; the spin writes into the value edit, which
    // then shows 121.
    dlg.SpinCtrl()->OnDeltaPos(dlg.SpinCtrl()->GetPos(), 1);
    EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), "121");
}

// Each accepted input writes one record, confirms it and refreshes the view.
TEST_F(ManualInputDlgTest, AddWritesTheRecordOfTheTypedReading) {
    struct Case {
        int mmol;
        const char* date;
        QTime time;
        const char* value;
        int meal;
        const char* record;
    } cases[] = {
        {0, "2011-03-05", QTime(7, 30), "98", 1, "1211201103050730098100"},
        {0, "2011-03-05", QTime(23, 59), "10", 0, "1210201103052359010100"},
        {0, "2011-03-05", QTime(0, 0), "600", 2, "1212201103050000600100"},
        {0, "2011-03-05", QTime(12, 5), " 99 ", 5, "1215201103051205099100"},
        {0, "1700-01-01", QTime(8, 0), "120", 0, "1210170001010800120100"},
        {0, "2099-12-31", QTime(8, 0), "120", 0, "1210209912310800120100"},
        // The list shows "after exercise" before "after medicine"; their codes run the other way.
        {0, "2011-03-05", QTime(9, 0), "150", 3, "1214201103050900150100"},
        {0, "2011-03-05", QTime(9, 0), "150", 4, "1213201103050900150100"},
        {1, "2011-03-05", QTime(9, 0), "1.0", 0, "1210201103050900018100"},
        {1, "2011-03-05", QTime(9, 0), "5.5", 0, "1210201103050900099100"},
        {1, "2011-03-05", QTime(9, 0), "33.3", 0, "1210201103050900600100"},
        {1, "2011-03-05", QTime(9, 0), "6.5", 1, "1211201103050900117100"},
    };
    // Each record is code 121, the meal code digit, date yyyymmdd, time hhmm, a three-digit mg/dL
    // value and 100 at the end. For example, "98" at 07:30 with meal 1 gives 121 1 20110305 0730
    // 098 100. An mmol/L value is converted first: 6.5 x 18.02 = 117.13, stored as 117. " 99 "
    // shows that spaces are trimmed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.date);
        g_dataManager.m_profile.m_bMmol = c.mmol;
        // Readings, file and messages are cleared so the file holds only this case's record and
        // refreshSent sees only this dialog's messages.
        g_dataManager.ReplaceReadings({});
        platform::RemoveFile(readingsFile());
        m_link.m_sent.clear();

        CManualInputDlg dlg;
        const std::vector<std::string> texts = add(dlg, c.date, c.time, c.value, c.meal);
        // Key(11) is the confirmation, answered Yes; Key(12) reports the saved reading.
        EXPECT_EQ(texts, (std::vector<std::string>{Key(11), Key(12)}));
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), c.record);
        ASSERT_EQ(g_dataManager.Readings().size(), 1u);
        // The in-memory reading carries code "121" and trailer 100, the same fields the record
        // holds.
        EXPECT_EQ(g_dataManager.Readings()[0].m_strCode, "121");
        EXPECT_EQ(g_dataManager.Readings()[0].m_nTrailer, 100);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(refreshSent());
    }
}

TEST_F(ManualInputDlgTest, AnOlderReadingIsSortedIntoPlaceAndThePeriodStillEndsAtTheNewest) {
    const std::string before = "1211201103100800120100"  // typed in, 10 March
                               "1211201103010800110100"  // typed in, 1 March
                               "0412201103200700130005"; // from the meter, 20 March
    qvtest::WriteWholeFile(readingsFile(), before);
    // The file is loaded into memory before the dialog opens, so the new reading joins those
    // three.
    g_dataManager.LoadReadings();
    ASSERT_EQ(g_dataManager.Readings().size(), 3u);

    CManualInputDlg dlg;
    add(dlg, "2011-03-05", QTime(7, 30), "98", 1);

    // The 5 March record lands between the typed readings of 10 and 1 March, the meter's record
    // stays last, and the whole list still satisfies ReadingGreater.
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), "1211201103100800120100"
                                                     "1211201103050730098100"
                                                     "1211201103010800110100"
                                                     "0412201103200700130005");
    EXPECT_TRUE(
        std::is_sorted(g_dataManager.Readings().begin(), g_dataManager.Readings().end(), ReadingGreater));
    // The newest date is still the meter's 20 March, not the added reading's date.
    EXPECT_EQ(PeriodState::m_nNewestYear, 2011);
    EXPECT_EQ(PeriodState::m_nNewestMonth, 3);
    EXPECT_EQ(PeriodState::m_nNewestDay, 20);
}

// A refusal names its range, stores nothing and keeps the typed values.
TEST_F(ManualInputDlgTest, OutOfRangeInputIsRefused) {
    // The date message joins texts 42 and 43; the value message joins 44 and 45 and then the
    // range. The mmol/L range reads 33.3 although the spin's maximum is 33.
    const std::string dateMsg = Key(42) + Key(43);
    const std::string mgdlMsg = Key(44) + Key(45) + "(10-600)";
    const std::string mmolMsg = Key(44) + Key(45) + "(1-33.3)";
    struct Case {
        int mmol;
        const char* date;
        const char* value;
        const std::string& message;
    } cases[] = {
        {0, "2011-03-05", "9", mgdlMsg},   {0, "2011-03-05", "601", mgdlMsg},
        {0, "2011-03-05", "", mgdlMsg},    {0, "2011-03-05", "abc", mgdlMsg},
        {0, "2011-03-05", "12o", mgdlMsg}, {0, "2011-03-05", "-120", mgdlMsg},
        {1, "2011-03-05", "0.9", mmolMsg}, {1, "2011-03-05", "33.4", mmolMsg},
        {1, "2011-03-05", "nan", mmolMsg}, {1, "2011-03-05", "1e1", mmolMsg},
        {0, "1699-12-31", "120", dateMsg}, {0, "2100-01-01", "120", dateMsg},
        {0, "2011-02-30", "120", dateMsg}, {0, "2011-02-29", "120", dateMsg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.date);
        g_dataManager.m_profile.m_bMmol = c.mmol;
        CManualInputDlg dlg;
        const std::vector<std::string> texts = add(dlg, c.date, QTime(7, 30), c.value, 1);
        // The refusal comes after Yes to the confirmation, yet no file is created.
        EXPECT_EQ(texts, (std::vector<std::string>{Key(11), c.message}));
        EXPECT_FALSE(qvtest::FileExists(readingsFile()));
        EXPECT_TRUE(g_dataManager.Readings().empty());
        // The edit keeps exactly what was typed, so the user can correct it.
        EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), c.value);
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    // Checked once after all cases, since m_link is not cleared between them: no refused case sent
    // anything to the frame.
    EXPECT_TRUE(m_link.m_sent.empty());
}

// A value typed in mmol/L, in each language, takes a comma or a point as its
// decimal sign (5,5 is 99 mg/dL, 9,5 is 171, 3,5 is 63, 6.5 is 117: the value
// times 18.02 to the nearest whole mg/dL); exponents, hexadecimal and a second sign
// are refused by the value's message in the user's language.
TEST_F(ManualInputDlgTest, TypedMmolValuesTakeACommaOrAPointAndNothingElse) {
    const struct {
        int lang; // 1 English, 2 Czech, 3 German, 4 French
        const char* typed;
        const char* record; // nullptr: refused
    } cases[] = {
        {3, "5,5", "1211201103050730099100"},
        {4, "9,5", "1211201103050730171100"},
        {2, "3,5", "1211201103050730063100"},
        {1, "6.5", "1211201103050730117100"},
        {4, " 33,3 ", "1211201103050730600100"},
        {3, "1e1", nullptr},
        {2, "0x10", nullptr},
        {4, "5,5,5", nullptr},
        {1, "5.5.", nullptr},
        {3, "0,9", nullptr},
        {2, "33,4", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("language ") + std::to_string(c.lang) + ": \"" + c.typed + "\"");
        // Each case loads the language list and all texts of its language inside a guard, so both
        // the dialog and Key() use that language.
        qvtest::LanguageTablesGuard guard;
        g_dataManager.LoadLanguageList();
        qvtest::LoadAllTexts(c.lang);
        g_dataManager.m_profile.m_bMmol = 1;
        g_dataManager.m_profile.m_nDateFormat = 0;
        g_dataManager.ReplaceReadings({});
        platform::RemoveFile(readingsFile());

        CManualInputDlg dlg;
        // Real mouse and key events need the dialog shown and active.
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        qvtest::TypeDate(dlg.DateCtrl(), "2011-03-05");
        dlg.TimeCtrl()->setTime(QTime(7, 30));
        dlg.MealCombo()->setCurrentIndex(1);
        QTest::mouseClick(dlg.ValueEdit(), Qt::LeftButton);
        // Ctrl+A selects the default "6.5" so the typed characters replace it instead of being
        // added to it.
        QTest::keyClick(dlg.ValueEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg.ValueEdit(), QString::fromLatin1(c.typed));
        qvtest::ModalAnswerer answerer;
        QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
        // Accepted: "5,5" gives 5.5 x 18.02 = 99.11, stored as 099, and " 33,3 " is trimmed and
        // gives 600.06, stored as 600. Refused: "0,9" and "33,4" fall outside 1-33.3; the rest are
        // not a single decimal number.
        if (c.record) {
            EXPECT_EQ(answerer.texts(), (std::vector<std::string>{Key(11), Key(12)}));
            EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), c.record);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(answerer.texts(), (std::vector<std::string>{Key(11), Key(44) + Key(45) + "(1-33.3)"}));
            EXPECT_FALSE(qvtest::FileExists(readingsFile()));
            EXPECT_TRUE(g_dataManager.Readings().empty());
            EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), c.typed);
        }
    }
}

// The date is shown and typed in the profile's date format; a day that does
// not exist gets the date message, whatever the format.
TEST_F(ManualInputDlgTest, DateFollowsTheProfilesDateFormat) {
    const QDate today = QDate::currentDate();
    // Day and month get a leading zero to two digits, as the date control shows them.
    const QString dd = QString::number(today.day()).rightJustified(2, QLatin1Char('0'));
    const QString mm = QString::number(today.month()).rightJustified(2, QLatin1Char('0'));
    const QString yyyy = QString::number(today.year());
    const struct {
        int format;
        QString today;
        const char* typed;
        const char* impossible;
    } cases[] = {
        {0, yyyy + "-" + mm + "-" + dd, "2011-03-05", "2011-02-30"},
        {1, mm + "/" + dd + "/" + yyyy, "03/05/2011", "02/30/2011"},
        {2, dd + "/" + mm + "/" + yyyy, "05/03/2011", "30/02/2011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        g_dataManager.m_profile.m_nDateFormat = c.format;
        g_dataManager.ReplaceReadings({});
        platform::RemoveFile(readingsFile());
        {
            // The first dialog, which refuses the impossible date, is destroyed before the second
            // dialog adds the valid one.
            CManualInputDlg dlg;
            EXPECT_EQ(QStr(dlg.DateCtrl()->GetWindowText()), c.today);
            EXPECT_EQ(add(dlg, c.impossible, QTime(7, 30), "98", 1),
                      (std::vector<std::string>{Key(11), Key(42) + Key(43)}));
            EXPECT_TRUE(g_dataManager.Readings().empty());
        }
        CManualInputDlg dlg;
        add(dlg, c.typed, QTime(7, 30), "98", 1);
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(g_dataManager.Readings().size(), 1u);
        // The record is the same in each format because the stored date is always yyyymmdd.
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), "1211201103050730098100");
    }
}

// One click into the date and the digits of a date, in each date format.
TEST_F(ManualInputDlgTest, ADateTypedAfterOneClickIsTheReadingsDate) {
    const struct {
        int format;
        const char* digits;
    } cases[] = {{0, "20110305"}, {1, "03052011"}, {2, "05032011"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        g_dataManager.m_profile.m_nDateFormat = c.format;
        g_dataManager.ReplaceReadings({});
        CManualInputDlg dlg;
        // Clicks the date control's first field; the record then shows that the eight digits were
        // read as 5 March 2011 in each order.
        qvtest::ClickDateTimeField(dlg.DateCtrl(), 0);
        QTest::keyClicks(dlg.DateCtrl(), c.digits);
        dlg.TimeCtrl()->setTime(QTime(7, 30));
        dlg.ValueEdit()->setText(QStringLiteral("98"));
        dlg.MealCombo()->setCurrentIndex(1);
        qvtest::ModalAnswerer answerer;
        dlg.AddButton()->click();
        EXPECT_EQ(answerer.texts(), (std::vector<std::string>{Key(11), Key(12)}));
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), "1211201103050730098100");
    }
}

TEST_F(ManualInputDlgTest, NoInTheConfirmationAddsNothing) {
    CManualInputDlg dlg;
    const std::vector<std::string> texts = add(dlg, "2011-03-05", QTime(7, 30), "98", 1, /*yes=*/false);
    // Only the confirmation appears: after No, no further box opens.
    EXPECT_EQ(texts, (std::vector<std::string>{Key(11) + " [No]"}));
    EXPECT_FALSE(qvtest::FileExists(readingsFile()));
    EXPECT_TRUE(g_dataManager.Readings().empty());
    EXPECT_TRUE(m_link.m_sent.empty());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

// A reading that did not reach the file is reported as such, and the screens
// keep showing what the file holds.
TEST_F(ManualInputDlgTest, AReadingThatCannotBeSavedIsReportedNotConfirmed) {
    const std::string existing = "1211201103100800120100";
    // Cases: a user ID containing a path part, no user, and a user data folder that does not
    // exist.
    struct Case {
        const char* what;
        const char* user;
        bool removeFolder;
    } cases[] = {{"user ID that is no file name", "../anna", false},
                 {"no user chosen", "", false},
                 {"user data folder missing", "anna", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders are reset in each case because the third case redirects g_strUserDataDir.
        qvtest::UseTestFolders(m_env);
        g_dataManager.ReplaceReadings({});
        ReadingRecord r;
        r.m_strCode = "121";
        r.m_nMealCode = 1;
        r.m_strDateTime = "201103100800";
        r.m_strValue = "120";
        // One reading is already in memory. After the failed save the list must still hold exactly
        // this one, so a reading that was not written to the file is not kept in memory either.
        r.m_nTrailer = 100;
        std::vector<ReadingRecord> readings = g_dataManager.Readings();
        readings.push_back(r);
        g_dataManager.ReplaceReadings(std::move(readings));
        g_strCurrentUser = c.user;
        if (c.removeFolder)
            g_strUserDataDir = m_env.root() + "/no-such-folder";
        m_link.m_sent.clear();

        CManualInputDlg dlg;
        const std::vector<std::string> texts = add(dlg, "2011-03-05", QTime(7, 30), "98", 1);
        // The save-failure message takes the place of Key(12).
        EXPECT_EQ(texts, (std::vector<std::string>{Key(11), kSaveFailed}));
        ASSERT_EQ(g_dataManager.Readings().size(), 1u);
        EXPECT_EQ(g_dataManager.Readings()[0].m_strDateTime, "201103100800");
        EXPECT_TRUE(m_link.m_sent.empty());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), "98");
    }
    // No case left an anna.vxr in either folder.
    EXPECT_FALSE(qvtest::FileExists(m_env.userDataDir() + "/anna.vxr"));
    EXPECT_FALSE(qvtest::FileExists(m_env.appData() + "/anna.vxr"));
}

// The screens take the newest reading and the default period's totals from the
// readings: a reading that did not reach the file changes neither, one that did
// moves both.
TEST_F(ManualInputDlgTest, OnlyASavedReadingMovesTheNewestAndTheStatistics) {
    // In the list's order: typed in on 1 March, then the meter's of 10 and 5 March.
    const std::string before = "1211201103010800110100"
                               "0011201103100800120100"
                               "0011201103050730098100";
    qvtest::WriteWholeFile(readingsFile(), before);
    g_dataManager.LoadReadings();
    // Recomputes the values the daily table shows: explicit period off, newest date taken from the
    // readings, then statistics. Returns newest month, newest day, count, sum and maximum.
    auto shown = [] {
        // As the daily table computes them after the dialog.
        PeriodState::m_bExplicit = 0;
        StoreNewestReadingDate();
        g_dataManager.CalcStatistics();
        const PeriodAll& all = PeriodTotals::m_all;
        return std::vector<int>{PeriodState::m_nNewestMonth, PeriodState::m_nNewestDay, all.m_nCount,
                                all.m_nSum, all.m_nMax};
    };
    // 110 + 120 + 98 = 328 over 3 readings, maximum 120, newest 10 March.
    ASSERT_EQ(shown(), (std::vector<int>{3, 10, 3, 328, 120}));

    // A folder where the file should be: the new file cannot be put in its place.
    platform::RemoveFile(readingsFile());
    platform::EnsureFolder(readingsFile());
    {
        CManualInputDlg dlg;
        EXPECT_EQ(add(dlg, "2011-03-20", QTime(9, 0), "140", 1),
                  (std::vector<std::string>{Key(11), kSaveFailed}));
    }
    // The failed save left the in-memory list at its 3 readings.
    EXPECT_EQ(g_dataManager.Readings().size(), 3u);
    EXPECT_EQ(shown(), (std::vector<int>{3, 10, 3, 328, 120}));

    ::rmdir(readingsFile().c_str());
    // The folder is gone and the original file is restored, so the next save can succeed.
    qvtest::WriteWholeFile(readingsFile(), before);
    CManualInputDlg dlg;
    EXPECT_EQ(add(dlg, "2011-03-20", QTime(9, 0), "140", 1), (std::vector<std::string>{Key(11), Key(12)}));
    // The new 20 March record is written first, ahead of the typed 1 March reading; the rest is
    // unchanged.
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), "1211201103200900140100" + before);
    // 328 + 140 = 468 over 4 readings, maximum 140, newest 20 March.
    EXPECT_EQ(shown(), (std::vector<int>{3, 20, 4, 468, 140}));
}

// Run as the frame runs it: modal, Add pressed by the user, OK as the answer.
TEST_F(ManualInputDlgTest, RunsModallyAndEndsWithOkAfterAnAdd) {
    CManualInputDlg dlg;
    dlg.show();
    // Waits up to 2000 ms for the window to become visible.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return dlg.isVisible(); }, 2000));
    const QImage shot = dlg.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The image is saved under /tmp; the test only asserts that the grab is not null.
    shot.save(QStringLiteral("/tmp/manual_input_dlg.png"));
    dlg.hide();

    bool pressed = false;
    // Acts only when the dialog itself appears under exec(), and only once because of pressed: it
    // fills the fields and queues the Add click.
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        if (w != &dlg || pressed)
            return false;
        pressed = true;
        qvtest::TypeDate(dlg.DateCtrl(), "2011-03-05");
        dlg.TimeCtrl()->setTime(QTime(7, 30));
        dlg.ValueEdit()->setText(QStringLiteral("98"));
        dlg.MealCombo()->setCurrentIndex(1);
        // Pressed from the event loop, so this answerer's timer answers the boxes.
        QTimer::singleShot(0, &dlg, [&] { dlg.AddButton()->click(); });
        return true;
    });
    // A successful add ends the modal run with Accepted.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(answerer.texts(), (std::vector<std::string>{Key(11), Key(12)}));
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), "1211201103050730098100");
    EXPECT_TRUE(refreshSent());

    CManualInputDlg closed;
    qvtest::ModalAnswerer closer([&](QWidget* w) {
        if (w != &closed)
            return false;
        // Close is pressed from the event loop, which ends this dialog's exec() with Rejected.
        QTimer::singleShot(0, &closed, [&] { closed.CloseButton()->click(); });
        return true;
    });
    EXPECT_EQ(closed.exec(), QDialog::Rejected);
}

} // namespace
