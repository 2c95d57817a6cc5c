#pragma once
// Helpers for widget tests: answering modal dialogs from a timer, waiting on an
// event loop, and the registry values that keep the first-run dialog away.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <cstdlib>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "platform/file_io.h"
#include "platform/profile_ini.h"
#include "platform/qt/platform_qt.h"
#include "platform/registry.h"
#include "tests/test_support.h"

namespace qvtest {

// Tag for an answerer that expects no modal widget at all.
struct NoModalExpected {};

// Polls for modal dialogs; message boxes are recorded and answered with their
// default button unless the handler takes them; other dialogs go to the handler.
// Built with NoModalExpected, it closes whatever modal widget appears at once,
// records it and fails the test, so a test that meets a box it did not expect
// fails there instead of waiting for its time-out. Install it before the click
// or the start-up that might show one.
class ModalAnswerer {
public:
    using Handler = std::function<bool(QWidget*)>; // true: handled

    explicit ModalAnswerer(Handler handler = nullptr) : m_handler(std::move(handler)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    explicit ModalAnswerer(NoModalExpected) : ModalAnswerer() { m_bNoneExpected = true; }
    const std::vector<std::string>& texts() const { return m_texts; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (m_last && w == m_last.data()))
            return;
        if (m_bNoneExpected) {
            closeUnexpected(w);
            return;
        }
        if (m_handler && m_handler(w)) {
            m_last = w;
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            m_texts.push_back(box->text().toStdString());
            m_last = w;
            QAbstractButton* def = box->defaultButton();
            if (def)
                def->click();
            else
                box->done(QMessageBox::Ok);
        }
    }
    void closeUnexpected(QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        const std::string what =
            box ? box->text().toStdString()
                : std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
        m_texts.push_back(what);
        m_last = w;
        ADD_FAILURE() << "a modal widget nobody expected: " << what;
        if (box)
            box->done(QMessageBox::Cancel);
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    QTimer m_timer;
    Handler m_handler;
    bool m_bNoneExpected = false;
    std::vector<std::string> m_texts;
    // Guarded: a later dialog may be built at the same address.
    QPointer<QWidget> m_last;
};

// Runs the event loop until done() holds or the time runs out; true when done.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The user's installation key with InstSW, so the start page's first-run check
// finds what it expects ("0": no settings dialog).
inline void WriteFirstRunMark(const char* value) {
    using namespace platform;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, "InstSW", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(std::char_traits<char>::length(value) + 1));
    RegCloseKey(key);
}

// Points the program's folders and the single-instance lock at the test's
// environment; the language files are the ones the build copied beside the tests.
// Shows a window and makes it the active one, so that clicks give its widgets
// the focus; true once it is active.
inline bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// The line edit that shows a date or time field's text: the field itself, or
// the one inside a time edit.
inline QLineEdit* FieldEdit(QWidget* field) {
    auto* edit = qobject_cast<QLineEdit*>(field);
    return edit != nullptr ? edit : field->findChild<QLineEdit*>();
}

// One click of the left button on the character at charIndex of a date or time
// field's text, as a user points at a part of it; the field's window is shown and
// made active first, so that the click gives the field the focus.
inline void ClickDateTimeField(QWidget* field, int charIndex) {
    ShowActive(field->window());
    QLineEdit* edit = FieldEdit(field);
    const int y = edit->height() / 2;
    // Just left of the middle of that character: the caret goes before it.
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x + 1, y)) <= charIndex)
        ++x;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
}

// Enters a whole date text into a date field as a user types it over the whole
// text (Ctrl+A), separators and all.
inline void TypeDate(QWidget* field, const char* text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromUtf8(text));
}

// One click of the left button in the middle of a header section; the header's
// window is shown first, so that the section has its height.
inline void ClickHeaderSection(QHeaderView* header, int section) {
    header->window()->show();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->viewport()->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

inline void UseTestFolders(const IsolatedEnvironment& env) {
    setenv("XDG_RUNTIME_DIR", env.root().c_str(), 1);
    g_strUserDataDir = env.userDataDir();
    g_strProgramDataDir = std::string(QV_BIN_DIR) + "/DATA";
    platform::EnsureFolder(g_strUserDataDir);
}

// The two-user list of the frame fixtures (bob, then anna, who is current) and
// anna's readings file made of the given records.
template <class Records> void WriteBobAndAnna(const IsolatedEnvironment& env, const Records& records) {
    WriteWholeFile(env.userDataDir() + "/user_info.ini",
                   "[User Count]\r\ncnt=2\r\ncurrent_user=anna\r\n[User Set]\r\nno1=bob\r\nno2=anna\r\n");
    std::string bytes;
    for (const char* r : records)
        bytes += r;
    WriteWholeFile(env.userDataDir() + "/anna.vxr", bytes);
}

// The daily table's period, as a user's own choice (start excluded, end
// included), and the statistics of it.
inline void ShowPeriod(int y0, int m0, int d0, int y1, int m1, int d1) {
    SetExplicitPeriod(y0, m0, d0, y1, m1, d1);
    StoreNewestReadingDate();
    g_dataManager.CalcStatistics();
}

// Empties what a test left in the data manager and the period state.
inline void ClearDataManager() {
    g_dataManager.ReplaceReadings({});
    g_dataManager.m_vecUserIds.clear();
    g_dataManager.m_profile = UserProfile();
    PeriodState::m_bExplicit = 0;
}

// Holds the globals the reports read (texts, user, folder, readings, profile),
// starts from the built-in English texts with "," as the CSV separator, and gives
// everything back when it goes.
class ReportGlobals {
public:
    ReportGlobals()
        : m_etc(g_langSystemEtc), m_total(g_langTotalSet), m_questions(g_langQuestionSet),
          m_user(g_strCurrentUser), m_dataDir(g_strUserDataDir), m_readings(g_dataManager.Readings()),
          m_profile(g_dataManager.m_profile) {
        g_langSystemEtc = CLangSystemEtc();
        g_langTotalSet = CLangTotalSet();
        g_langQuestionSet = CLangQuestionSet();
        g_langSystemEtc.m_strCsvSeparator = ",";
    }
    ~ReportGlobals() {
        g_langSystemEtc = m_etc;
        g_langTotalSet = m_total;
        g_langQuestionSet = m_questions;
        g_strCurrentUser = m_user;
        g_strUserDataDir = m_dataDir;
        g_dataManager.ReplaceReadings(m_readings);
        g_dataManager.m_profile = m_profile;
        unsetenv("XDG_RUNTIME_DIR");
    }
    ReportGlobals(const ReportGlobals&) = delete;
    ReportGlobals& operator=(const ReportGlobals&) = delete;

private:
    CLangSystemEtc m_etc;
    CLangTotalSet m_total;
    CLangQuestionSet m_questions;
    CString m_user, m_dataDir;
    std::vector<ReadingRecord> m_readings;
    UserProfile m_profile;
};

// Keeps a screenshot as name in the folder QV_GRAB_DIR names, when it names one,
// for a person to look at; a test never compares it.
inline void KeepGrab(const QImage& shot, const char* name) {
    if (const char* dir = std::getenv("QV_GRAB_DIR"))
        shot.save(QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromUtf8(name));
}

// Clicks once the answerer's poll has returned: a click that opens message boxes
// of its own must leave the answerer free to answer them.
inline void ClickLater(QAbstractButton* button) {
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// What a message box shows for joined "Question Set" keys (CR LF shown as LF).
inline std::string ShownQuestionTexts(std::initializer_list<int> keys) {
    std::string s;
    for (int k : keys)
        s += QuestionText(k);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i];
    }
    return out;
}

// The NUL-separated fields of a profile file.
inline std::vector<std::string> ProfileFields(const std::string& bytes) {
    std::vector<std::string> out(1);
    for (char c : bytes) {
        if (c == '\0')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Every section of language lang's file into the language tables.
inline void LoadAllTexts(int lang) {
    g_dataManager.LoadQuestionTexts(lang);
    g_dataManager.LoadGeneralTexts(lang);
    g_dataManager.LoadTotalSetTexts(lang);
    g_dataManager.LoadSummarySetTexts(lang);
    g_dataManager.LoadGraphTexts(lang);
    g_dataManager.LoadMessageTexts(lang);
}

// anna (current) and ben in the user list, no download held, and the English
// texts a download shows: where a meter's download starts from.
inline void AnnaAndBenBeforeADownload(const IsolatedEnvironment& env) {
    UseTestFolders(env);
    WriteFirstRunMark("0");
    const std::string ini = g_strUserDataDir + "/user_info.ini";
    platform::WritePrivateProfileString("User Count", "cnt", "2", ini.c_str());
    platform::WritePrivateProfileString("User Count", "current_user", "anna", ini.c_str());
    platform::WritePrivateProfileString("User Set", "no1", "anna", ini.c_str());
    platform::WritePrivateProfileString("User Set", "no2", "ben", ini.c_str());
    g_dataManager.m_vecDownloaded.clear();
    g_dataManager.LoadLanguageList();
    ASSERT_EQ(g_nCurrentLang, 1);
    g_dataManager.LoadQuestionTexts(g_nCurrentLang);
    g_dataManager.LoadTotalSetTexts(g_nCurrentLang);
    g_dataManager.LoadGeneralTexts(g_nCurrentLang);
}

// English texts, bob and anna with their profiles saved, anna current with one
// reading (31 March 2011, 06:00, 80 mg/dL) and the statistics of her default
// period: what a screen needs to open with every control.
inline void TwoUsersOneReading(const IsolatedEnvironment& env) {
    UseTestFolders(env);
    WriteFirstRunMark("0");
    g_dataManager.LoadLanguageList();
    LoadAllTexts(1);
    g_strCurrentUser = "bob";
    g_dataManager.m_profile.SetMissingFileDefaults();
    ASSERT_TRUE(g_dataManager.SaveUserInfo());
    g_strCurrentUser = "anna";
    ASSERT_TRUE(g_dataManager.SaveUserInfo());
    const char* one[] = {"0101201103310600080000"};
    WriteBobAndAnna(env, one);
    g_dataManager.m_vecUserIds = {"bob", "anna"};
    g_dataManager.LoadReadings();
    StoreNewestReadingDate();
    g_dataManager.CalcStatistics();
}

// Keeps the language tables, the language of Qt's texts, the user and their
// readings and profile as they were before the test loaded the language files.
class LanguageTablesGuard {
public:
    LanguageTablesGuard()
        : m_total(g_langTotalSet), m_summary(g_langSummarySet), m_byDate(g_langByDateSet),
          m_byTime(g_langByTimeSet), m_byMeal(g_langByMealtimeSet), m_manual(g_langManualInput),
          m_print(g_langTotalPrint), m_manager(g_langManager), m_etc(g_langSystemEtc),
          m_questions(g_langQuestionSet), m_user(g_strCurrentUser), m_ids(g_dataManager.m_vecUserIds),
          m_readings(g_dataManager.Readings()), m_profile(g_dataManager.m_profile),
          m_messages(g_langMessages), m_lang(g_nCurrentLang) {}
    ~LanguageTablesGuard() {
        g_langTotalSet = m_total;
        g_langSummarySet = m_summary;
        g_langByDateSet = m_byDate;
        g_langByTimeSet = m_byTime;
        g_langByMealtimeSet = m_byMeal;
        g_langManualInput = m_manual;
        g_langTotalPrint = m_print;
        g_langManager = m_manager;
        g_langSystemEtc = m_etc;
        g_langQuestionSet = m_questions;
        g_strCurrentUser = m_user;
        g_dataManager.m_vecUserIds = m_ids;
        g_dataManager.ReplaceReadings(m_readings);
        g_dataManager.m_profile = m_profile;
        g_langMessages = m_messages;
        g_nCurrentLang = m_lang;
        UseLanguageForQt(m_lang);
    }

private:
    CLangTotalSet m_total;
    CLangSummarySet m_summary;
    CLangByDateSet m_byDate;
    CLangByTimeSet m_byTime;
    CLangByMealtimeSet m_byMeal;
    CLangManualInput m_manual;
    CLangTotalPrint m_print;
    CLangManager m_manager;
    CLangSystemEtc m_etc;
    CLangQuestionSet m_questions;
    CString m_user;
    std::vector<CString> m_ids;
    std::vector<ReadingRecord> m_readings;
    UserProfile m_profile;
    CLangMessages m_messages;
    int m_lang;
};

// The texts of every language file section in `lang` (1 English, 3 German),
// also for the screens that reload a section in the program's language.
inline void UseAllTexts(int lang) {
    LoadAllTexts(lang);
    g_nCurrentLang = lang;
}

// A test that opens screens or dialogs on TwoUsersOneReading: the isolated
// folder, and the texts, users, readings and report settings put back after;
// modal dialogs are answered by m_answerer.
class TwoUsersOneReadingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(TwoUsersOneReading(m_env)); }
    void TearDown() override {
        ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }
    IsolatedEnvironment m_env;
    LanguageTablesGuard m_tables;
    ReportGlobals m_globals;
    ModalAnswerer m_answerer;
};

} // namespace qvtest
