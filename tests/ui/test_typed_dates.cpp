// Dates and times typed digit by digit after a click, as a user fills the
// dialogs' fields: every part typed is taken, steps in between that are no
// calendar date do not eat the digits after them, and the calendar opens from
// the keyboard.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/add_user_dlg.h"
#include "views/clock_field.h"
#include "views/manual_input_dlg.h"
#include "views/user_settings_dlg.h"

namespace {

// The first character of each part in the three date formats.
constexpr int kYearFirst[3] = {0, 6, 6};
constexpr int kMonthAt[3] = {5, 0, 3};
constexpr int kDayAt[3] = {8, 3, 0};

class NoFrame : public CFrameLink {
public:
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 1; }
    void SetProcessText(const CString&) override {}
};

} // namespace

TEST(TypedDates, DigitsAfterAClickAreTakenWholeOrTheFieldShowsWhatHoldsThen) {
    enum Part { Year, Month, Day };
    const struct {
        int format;
        int y, m, d; // the field's date before
        Part clicked;
        const char* digits;
        const char* shown;
        int year, month, day; // 0: no date, the dialog refuses it
    } cases[] = {
        // Through 31 September to 31 October.
        {2, 2025, 9, 30, Day, "31102025", "31/10/2025", 2025, 10, 31},
        // Through 29 February 2026 to 29 February 2024.
        {1, 2026, 1, 15, Month, "02292024", "02/29/2024", 2024, 2, 29},
        // From a leap day through 29 February 2026 to 15 March 2026.
        {0, 2024, 2, 29, Year, "20260315", "2026-03-15", 2026, 3, 15},
        // A birth date, through 31 April 1968.
        {2, 1968, 4, 12, Day, "31011970", "31/01/1970", 1970, 1, 31},
        // Ending on no calendar date: shown as typed and read as no date.
        {2, 2025, 9, 30, Day, "31092025", "31/09/2025", 0, 0, 0},
        {0, 2025, 1, 31, Month, "02", "2025-02-31", 0, 0, 0},
        // No 13th month: the 3 is not taken, the field holds January.
        {1, 1980, 5, 17, Month, "13", "01/17/1980", 1980, 1, 17},
        // A single digit that no second digit could follow makes the part.
        {2, 2011, 3, 5, Day, "4", "04/03/2011", 2011, 3, 4},
        {1, 2011, 3, 5, Month, "9", "09/05/2011", 2011, 9, 5},
        // A digit after the last part starts that part again.
        {0, 2011, 3, 5, Day, "2812", "2011-03-12", 2011, 3, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " from " + c.digits);
        QWidget window;
        auto* ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 10, 140, 25);
        auto* other = new QLineEdit(&window);
        other->setGeometry(10, 50, 140, 25);
        ctrl->SetDateFormat(c.format);
        ctrl->SetTime(COleDateTime(c.y, c.m, c.d, 0, 0, 0));
        const int at = c.clicked == Year    ? kYearFirst[c.format]
                       : c.clicked == Month ? kMonthAt[c.format]
                                            : kDayAt[c.format];
        qvtest::ClickDateTimeField(ctrl, at);
        QTest::keyClicks(QApplication::focusWidget(), c.digits);
        EXPECT_EQ(ctrl->GetWindowText(), c.shown);
        // Leaving the field keeps it: what it shows is what the dialog reads.
        QTest::mouseClick(other, Qt::LeftButton);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(ctrl->GetWindowText(), c.shown);
        COleDateTime d;
        ASSERT_EQ(ctrl->GetTime(d) != FALSE, c.year != 0);
        if (c.year != 0) {
            EXPECT_EQ(d.GetYear(), c.year);
            EXPECT_EQ(d.GetMonth(), c.month);
            EXPECT_EQ(d.GetDay(), c.day);
        }
    }
}

// The part that typing left selected is the one the arrow keys step.
TEST(TypedDates, ArrowKeysStepThePartThatTypingLeftSelected) {
    const struct {
        int format;
        int clickAt;
        const char* digits;
        Qt::Key key;
        const char* shown;
    } cases[] = {
        {2, kDayAt[2], "31102025", Qt::Key_Up, "31/10/2026"}, // the year, done last
        {0, kYearFirst[0], "2011", Qt::Key_Up, "2011-04-05"}, // on to the month
        {1, kMonthAt[1], "12", Qt::Key_Down, "12/04/2011"},   // on to the day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        QWidget window;
        auto* ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 10, 140, 25);
        ctrl->SetDateFormat(c.format);
        ctrl->SetTime(COleDateTime(2011, 3, 5, 0, 0, 0));
        qvtest::ClickDateTimeField(ctrl, c.clickAt);
        QTest::keyClicks(QApplication::focusWidget(), c.digits);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(ctrl->GetWindowText(), c.shown);
    }
}

TEST(TypedDates, F4AndAltDownOpenTheCalendarOnTheFieldsDate) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QWidget window;
        auto* ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 10, 140, 25);
        ctrl->SetDateFormat(2);
        ctrl->SetTime(COleDateTime(1968, 4, 12, 0, 0, 0));
        qvtest::ClickDateTimeField(ctrl, kMonthAt[2]);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(1968, 4, 12));
        // Opening is all the key does: the month is not lowered.
        EXPECT_EQ(ctrl->GetWindowText(), "12/04/1968");
        popup->close();
    }
}

TEST(TypedTimes, DigitsAfterAClickOrSelectingAllSetTheTime) {
    enum How { ClickHour, ClickMinute, SelectAll };
    const struct {
        bool b24Hour;
        QTime before;
        How how;
        const char* digits;
        QTime after;
    } cases[] = {
        {true, QTime(7, 45), ClickHour, "0930", QTime(9, 30)},
        {true, QTime(7, 45), SelectAll, "0930", QTime(9, 30)},
        {true, QTime(7, 45), ClickMinute, "05", QTime(7, 5)},
        {true, QTime(7, 45), SelectAll, "2359", QTime(23, 59)},
        // The 12-hour clock keeps the half of the day.
        {false, QTime(7, 45), ClickHour, "0930", QTime(9, 30)},
        {false, QTime(14, 45), SelectAll, "1115", QTime(23, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.toString().toStdString() + " from " + c.digits);
        QWidget window;
        auto* field = new QTimeEdit(&window);
        field->setGeometry(10, 10, 100, 25);
        SetClockFormat(field, c.b24Hour);
        field->setTime(c.before);
        qvtest::ClickDateTimeField(field, c.how == ClickMinute ? 3 : 0);
        if (c.how == SelectAll)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.digits);
        EXPECT_EQ(field->time(), c.after);
    }
}

// ---- Through the dialogs ----

class TypedDatesInDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_dataManager.LoadLanguageList();
        g_dataManager.LoadQuestionTexts(g_nCurrentLang);
        g_dataManager.LoadGeneralTexts(g_nCurrentLang);
        const std::string ini = g_strUserDataDir + "/user_info.ini";
        platform::WritePrivateProfileString("User Count", "cnt", "1", ini.c_str());
        platform::WritePrivateProfileString("User Count", "current_user", "anna", ini.c_str());
        platform::WritePrivateProfileString("User Set", "no1", "anna", ini.c_str());
        g_dataManager.LoadUserList();
        g_strCurrentUser = "anna";
        UserProfile& p = g_dataManager.m_profile;
        p.SetMissingFileDefaults();
        std::strcpy(p.m_szName, "Anna Berg");
        p.m_bMmol = 0;
        p.m_b24Hour = 1;
        p.m_nDateFormat = 2;
        p.m_dtBirth.SetDate(1968, 4, 12);
        p.m_dtDiagnosed.SetDate(2011, 1, 2);
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        g_dataManager.ReplaceReadings({});
        qvtest::WriteWholeFile(g_strUserDataDir + "/anna.vxr", "");
        SetFrameLink(&m_frame);
    }
    void TearDown() override {
        SetFrameLink(nullptr);
        g_dataManager.ReplaceReadings({});
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::vector<std::string> annaFields() const {
        return qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"));
    }

    qvtest::IsolatedEnvironment m_env;
    NoFrame m_frame;
};

TEST_F(TypedDatesInDialogs, TheSettingsStoreTheBirthDateAndMealTimeTyped) {
    qvtest::ModalAnswerer answerer;
    CUserSettingsDlg dlg;
    ASSERT_EQ(dlg.BirthPicker()->GetWindowText(), "12/04/1968");
    qvtest::ClickDateTimeField(dlg.BirthPicker(), kDayAt[2]);
    QTest::keyClicks(QApplication::focusWidget(), "31011970");
    // Breakfast lies between 05:00 and 11:00.
    qvtest::ClickDateTimeField(dlg.MealTimeEdit(0), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "0630");
    dlg.OnSave();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const std::vector<std::string> f = annaFields();
    ASSERT_EQ(f.size(), 50u);
    EXPECT_EQ(f[2], "1970-01-31");
    EXPECT_EQ(f[36], "06:30:00");
}

TEST_F(TypedDatesInDialogs, AReadingTakesTheDateAndTimeTyped) {
    CManualInputDlg dlg;
    dlg.DateCtrl()->SetTime(COleDateTime(2025, 9, 30, 0, 0, 0));
    qvtest::ClickDateTimeField(dlg.DateCtrl(), kDayAt[2]);
    QTest::keyClicks(QApplication::focusWidget(), "31102025");
    qvtest::ClickDateTimeField(dlg.TimeCtrl(), 0);
    QTest::keyClicks(QApplication::focusWidget(), "0930");
    dlg.ValueEdit()->setText(QStringLiteral("98"));
    dlg.MealCombo()->setCurrentIndex(1);
    qvtest::ModalAnswerer answerer;
    dlg.AddButton()->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.vxr"), "1211202510310930098100");
}

TEST_F(TypedDatesInDialogs, ANewUserTakesTheBirthDateTyped) {
    qvtest::ModalAnswerer answerer;
    CAddUserDlg dlg;
    dlg.IdEdit()->setText(QStringLiteral("carl"));
    dlg.NameEdit()->setText(QStringLiteral("Carl Berg"));
    // The current user's birth date, 12 April 1968, through 31 April 1968.
    ASSERT_EQ(dlg.BirthPicker()->GetWindowText(), "12/04/1968");
    qvtest::ClickDateTimeField(dlg.BirthPicker(), kDayAt[2]);
    QTest::keyClicks(QApplication::focusWidget(), "31011970");
    dlg.OnAdd();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const std::vector<std::string> f =
        qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/carl.info"));
    ASSERT_EQ(f.size(), 50u);
    EXPECT_EQ(f[2], "1970-01-31");
}

// ---- Sequences of clicks and keys, through each dialog's own button ----

namespace {

// The four date fields of the dialogs.
enum class DateDialog { Birth, Diagnosed, NewUser, Reading };

// Steps in the field's own format, one string per format (0 yyyy-MM-dd,
// 1 MM/dd/yyyy, 2 dd/MM/yyyy; null: not tried in that format). "y", "m" and
// "d" click the year, month or day, "f" the first part, then the characters
// after them are typed; "<" is Backspace, "^" Up, "v" Down, ">" Tab, and a
// name in brackets the key of that name ("[Arrow]" clicks the calendar's arrow).
struct DateSequence {
    const char* steps[3];
    int y0, m0, d0; // the field's date before
    int y, m, d;    // the day, month and year shown after
    bool bStored;   // false: no calendar date in the dialogs' years, refused
};

// The same steps in every format.
#define ALL3(s)                                                                                              \
    { s, s, s }

const DateSequence kDateSequences[] = {
    {ALL3("d31 m03 y1970"), 1968, 4, 12, 1970, 3, 31, true},
    {ALL3("m02 d31 m03"), 1968, 4, 12, 1968, 3, 31, true},
    {ALL3("d29 m02 y2023"), 1970, 3, 30, 2023, 2, 29, false},
    {ALL3("d29 m02 y2024"), 1970, 3, 30, 2024, 2, 29, true},
    // A click alone changes nothing; a step changes its own part only.
    {ALL3("d31 m"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 m y d"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 m^"), 1968, 4, 12, 1968, 5, 31, true},
    {ALL3("d31 m03 yv"), 1968, 4, 12, 1967, 3, 31, true},
    {ALL3("m02 d30 m"), 1968, 4, 12, 1968, 2, 30, false},
    // A day or month "00" and a year that no date holds are kept and refused.
    {ALL3("d0 m"), 1968, 4, 12, 1968, 4, 0, false},
    {ALL3("m0 y"), 1968, 4, 12, 1968, 0, 12, false},
    {ALL3("y0050 d"), 1968, 4, 12, 50, 4, 12, false},
    // Tab leaves the field; a click brings it back.
    {ALL3("d31 >>"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 >> m05"), 1968, 4, 12, 1968, 5, 31, true},
    // Backspace and Delete take back the last digit typed.
    {ALL3("d3<25 m"), 1968, 4, 12, 1968, 4, 25, true},
    {ALL3("d3[Delete]25 m"), 1968, 4, 12, 1968, 4, 25, true},
    {ALL3("y19<987"), 1968, 4, 12, 1987, 4, 12, true},
    // A whole date typed with its separators: a separator right after a part
    // that moved on by itself is that same move, any of the three in any format.
    {{"f1970-03-15", "f03/15/1970", "f15/03/1970"}, 1968, 2, 12, 1970, 3, 15, true},
    {{"f1970.03.15", "f03-15-1970", "f15.03.1970"}, 1968, 2, 12, 1970, 3, 15, true},
    {{"f1970-03-31", "f03/31/1970", "f31/03/1970"}, 1968, 4, 12, 1970, 3, 31, true},
    {{"f[CtrlA]1970-03-15", "f[CtrlA]03/15/1970", "f[CtrlA]15/03/1970"}, 1968, 2, 12, 1970, 3, 15, true},
    // A separator ends a part of one digit.
    {{"f1970-3-5", "f3/5/1970", "f5/3/1970"}, 1968, 4, 12, 1970, 3, 5, true},
    {{"f1970-2-1", "f2/1/1970", "f1/2/1970"}, 1968, 4, 12, 1970, 2, 1, true},
    // Nothing but typing and stepping changes a part: not a separator after a
    // full part, Return, Home, End, the focus leaving and coming back.
    {ALL3("d31 /"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 [Return]"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 [Home]"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 [End]"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("d31 [Tab] [Backtab]"), 1968, 4, 12, 1968, 4, 31, false},
    {ALL3("y8 [Home]"), 1968, 4, 12, 8, 4, 12, false},
    {ALL3("y3 [End]"), 1968, 4, 12, 3, 4, 12, false},
    // Steps from the number shown, with or without Ctrl, Shift or Alt, within
    // the part's limits: the day's those of the month and year shown.
    {ALL3("d31 d[CtrlUp]"), 1968, 4, 12, 1968, 4, 30, true},
    {ALL3("d31 d[ShiftDown]"), 1968, 4, 12, 1968, 4, 30, true},
    {ALL3("d15 d[CtrlUp] [AltUp] [ShiftUp] [CtrlDown]"), 1968, 4, 12, 1968, 4, 17, true},
    {ALL3("m02 dv"), 1970, 1, 31, 1970, 2, 28, true},
    {ALL3("m[PageUp] d[PageDown]"), 1968, 4, 12, 1968, 12, 2, true},
    {ALL3("y0050 yv"), 1968, 4, 12, 49, 4, 12, false},
    {ALL3("y0099 y^"), 1968, 4, 12, 100, 4, 12, false},
    // Left and Right select the part beside.
    {{"y[Right]05", "d[Left]05", "d[Right]05"}, 1968, 4, 12, 1968, 5, 12, true},
    // The calendar: Escape puts the text back, a day picked is taken.
    {ALL3("m02 d31 [F4] [Escape]"), 1968, 4, 12, 1968, 2, 31, false},
    {ALL3("m02 d31 [AltDown] [Escape]"), 1968, 4, 12, 1968, 2, 31, false},
    {ALL3("m02 d31 [Arrow] [Escape]"), 1968, 4, 12, 1968, 2, 31, false},
    {ALL3("d [F4] [Down] [Escape]"), 1968, 4, 12, 1968, 4, 12, true},
    {ALL3("d [F4] [Down] [Return]"), 1968, 4, 12, 1968, 4, 19, true},
};

#undef ALL3

// A day, month and year in a format, written by hand so that days that do
// not exist can be written too.
std::string Written(int format, int y, int m, int d) {
    char text[16];
    if (format == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    else if (format == 1)
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", d, m, y);
    return text;
}

struct NamedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

NamedKey KeyNamed(const std::string& name) {
    static const std::map<std::string, NamedKey> keys = {
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},        {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Return", {Qt::Key_Return, Qt::NoModifier}},  {"Escape", {Qt::Key_Escape, Qt::NoModifier}},
        {"Home", {Qt::Key_Home, Qt::NoModifier}},      {"End", {Qt::Key_End, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},      {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Down", {Qt::Key_Down, Qt::NoModifier}},      {"Delete", {Qt::Key_Delete, Qt::NoModifier}},
        {"PageUp", {Qt::Key_PageUp, Qt::NoModifier}},  {"PageDown", {Qt::Key_PageDown, Qt::NoModifier}},
        {"CtrlUp", {Qt::Key_Up, Qt::ControlModifier}}, {"CtrlDown", {Qt::Key_Down, Qt::ControlModifier}},
        {"ShiftUp", {Qt::Key_Up, Qt::ShiftModifier}},  {"ShiftDown", {Qt::Key_Down, Qt::ShiftModifier}},
        {"AltUp", {Qt::Key_Up, Qt::AltModifier}},      {"AltDown", {Qt::Key_Down, Qt::AltModifier}},
        {"CtrlA", {Qt::Key_A, Qt::ControlModifier}},   {"F4", {Qt::Key_F4, Qt::NoModifier}},
    };
    const auto it = keys.find(name);
    EXPECT_NE(it, keys.end()) << name;
    return it != keys.end() ? it->second : NamedKey{Qt::Key_unknown, Qt::NoModifier};
}

// Where the field's arrow is: the right end of the field, halfway down.
void ClickArrow(QWidget* picker) {
    qvtest::ShowActive(picker->window());
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
}

void PlayDateSteps(QWidget* picker, int format, const std::string& steps) {
    const std::map<char, Qt::Key> keys = {
        {'<', Qt::Key_Backspace}, {'^', Qt::Key_Up}, {'v', Qt::Key_Down}, {'>', Qt::Key_Tab}};
    bool bTokenStart = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const char c = steps[i];
        const bool bClick = bTokenStart && std::strchr("ymdf", c) != nullptr;
        bTokenStart = c == ' ';
        const int at = c == 'f'   ? 0
                       : c == 'y' ? kYearFirst[format]
                       : c == 'm' ? kMonthAt[format]
                                  : kDayAt[format];
        const auto key = keys.find(c);
        if (bClick) {
            qvtest::ClickDateTimeField(picker, at);
        } else if (c == '[') {
            const std::size_t end = steps.find(']', i);
            const std::string name = steps.substr(i + 1, end - i - 1);
            i = end;
            if (name == "Arrow") {
                ClickArrow(picker);
                continue;
            }
            const NamedKey k = KeyNamed(name);
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        } else if (key != keys.end()) {
            QTest::keyClick(QApplication::focusWidget(), key->second);
        } else if (c != ' ') {
            QTest::keyClick(QApplication::focusWidget(), c);
        }
    }
}

std::string DialogName(DateDialog d) {
    switch (d) {
    case DateDialog::Birth:
        return "settings_birth";
    case DateDialog::Diagnosed:
        return "settings_diagnosed";
    case DateDialog::NewUser:
        return "new_user";
    default:
        return "reading";
    }
}

// One sequence in one format in one dialog's date field.
struct DateCase {
    DateDialog dialog;
    int format;
    int row; // in kDateSequences
    const DateSequence& seq() const { return kDateSequences[row]; }
    const char* steps() const { return seq().steps[format]; }
};

// Printed in a test's description as the steps it plays.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << DialogName(c.dialog) << ", format " << c.format << ", row " << c.row << ": " << c.steps();
}

std::vector<DateCase> DateCases() {
    std::vector<DateCase> cases;
    for (DateDialog dialog :
         {DateDialog::Birth, DateDialog::Diagnosed, DateDialog::NewUser, DateDialog::Reading})
        for (int format = 0; format < 3; ++format)
            for (int row = 0; row < static_cast<int>(std::size(kDateSequences)); ++row)
                if (kDateSequences[row].steps[format] != nullptr)
                    cases.push_back({dialog, format, row});
    return cases;
}

} // namespace

class TypedDateSequencesInDialogs : public TypedDatesInDialogs,
                                    public ::testing::WithParamInterface<DateCase> {};

// Whatever the order of clicks and keys, the dialog stores the date that the
// field shows, or refuses it with its date message when that is no calendar
// date (or one outside the dialogs' years).
TEST_P(TypedDateSequencesInDialogs, StoreTheDateShownOrRefuseIt) {
    const DateCase& c = GetParam();
    const DateSequence& seq = c.seq();
    g_dataManager.m_profile.m_nDateFormat = c.format;
    ASSERT_TRUE(g_dataManager.SaveUserInfo());
    qvtest::ModalAnswerer answerer;
    std::unique_ptr<QDialog> dlg;
    CDateTimeCtrl* picker = nullptr;
    QAbstractButton* save = nullptr;
    if (c.dialog == DateDialog::Birth || c.dialog == DateDialog::Diagnosed) {
        auto* settings = new CUserSettingsDlg;
        dlg.reset(settings);
        picker = c.dialog == DateDialog::Birth ? settings->BirthPicker() : settings->DiagnosedPicker();
        save = settings->findChild<CImageButton*>(QStringLiteral("IDC_SAVE"));
    } else if (c.dialog == DateDialog::NewUser) {
        auto* add = new CAddUserDlg;
        dlg.reset(add);
        add->IdEdit()->setText(QStringLiteral("carl"));
        add->NameEdit()->setText(QStringLiteral("Carl Berg"));
        picker = add->BirthPicker();
        save = add->findChild<CImageButton*>(QStringLiteral("IDC_ADD"));
    } else {
        auto* reading = new CManualInputDlg;
        dlg.reset(reading);
        reading->ValueEdit()->setText(QStringLiteral("98"));
        reading->MealCombo()->setCurrentIndex(1);
        picker = reading->DateCtrl();
        save = reading->AddButton();
    }
    ASSERT_NE(save, nullptr);
    picker->SetTime(COleDateTime(seq.y0, seq.m0, seq.d0, 0, 0, 0));
    PlayDateSteps(picker, c.format, c.steps());
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    const std::string shown = Written(c.format, seq.y, seq.m, seq.d);
    EXPECT_EQ(picker->GetWindowText(), shown);

    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(picker->GetWindowText(), shown);
    if (!seq.bStored) {
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        ASSERT_FALSE(answerer.texts().empty());
        EXPECT_EQ(answerer.texts().back(), c.dialog == DateDialog::Diagnosed
                                               ? qvtest::ShownQuestionTexts({52, 53})
                                               : qvtest::ShownQuestionTexts({42, 43}));
        return;
    }
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    const std::string stored = Written(0, seq.y, seq.m, seq.d);
    if (c.dialog == DateDialog::Reading) {
        const std::string record = qvtest::ReadWholeFile(g_strUserDataDir + "/anna.vxr");
        // The record code, the meal code, then the date.
        ASSERT_GE(record.size(), 12u);
        EXPECT_EQ(record.substr(4, 8), stored.substr(0, 4) + stored.substr(5, 2) + stored.substr(8, 2));
    } else {
        const std::string user = c.dialog == DateDialog::NewUser ? "carl" : "anna";
        const std::vector<std::string> f =
            qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/" + user + ".info"));
        ASSERT_EQ(f.size(), 50u);
        EXPECT_EQ(f[c.dialog == DateDialog::Diagnosed ? 21 : 2], stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, TypedDateSequencesInDialogs, ::testing::ValuesIn(DateCases()),
                         [](const ::testing::TestParamInfo<DateCase>& info) {
                             return DialogName(info.param.dialog) + "_format" +
                                    std::to_string(info.param.format) + "_row" +
                                    std::to_string(info.param.row);
                         });
