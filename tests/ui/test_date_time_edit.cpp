/*
 * Tests the dialogs' date edit in three layers: the free function StepDateField and the free
 * function PlaceCalendarPopup are each driven by a table of cases, and then the live
 * CDateTimeEditCtrl is driven with keys, clicks and direct calls. HostLog connects to the
 * control's signals and counts what the control reports to its host, which is how most control
 * tests see notifications. The DateTimeEditCalendar fixture builds a shown, active host window
 * holding the control and a second line edit that can take the focus away. Its TearDown closes any
 * calendar still open and flushes deferred deletes, so no popup outlives its test. Tests that
 * change g_nCurrentLang or the profile's date format save the old value first and put it back at
 * the end.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "controls/calendar_popup.h"
#include "controls/date_field_stepping.h"
#include "controls/date_mask_edit.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/drop_down_button.h"
#include "controls/popup_month_cal_ctrl.h"
#include "core/data_manager.h"
#include "core/globals.h"

namespace {

// ---- Stepping of the field under the caret ----

struct StepCase {
    // One row of the stepping table: the locale's separator and format, the text and caret handed
    // to StepDateField, the direction, and the expected text with the selection that covers the
    // stepped part afterwards.
    const char* name;
    char chSeparator;
    const char* szFormat;
    const char* szText;
    // A character index into szText. Past the end (99 in one row) it counts as the last part, and
    // on a separator it counts as the part before it, as the row on "05/15/2011" with caret 2
    // shows.
    int nCaret;
    bool bUp;
    const char* szExpected;
    // The selection is measured in the new text, because the stepped part can change width: in
    // "2011-5-31" the month stepped up becomes "06", so the selection is 5 with length 2.
    int nSelStart;
    int nSelLength;
};

// Worked row: in "05/31/2011" caret 4 lies in "31" (characters 3 and 4), so the day steps past 31,
// wraps to 1, is printed as "01" for "dd", and is selected at 3 with length 2. In the "no
// separator" row the whole "7" is the last part, a four-letter year, so it steps to 8 and prints
// as "0008".
const StepCase kStepCases[] = {
    // The locale's own separator and fields.
    {"day up wraps 31 to 01", '/', "MM/dd/yyyy", "05/31/2011", 4, true, "05/01/2011", 3, 2},
    {"day down wraps 01 to 31", '/', "MM/dd/yyyy", "05/01/2011", 3, false, "05/31/2011", 3, 2},
    {"month down wraps 01 to 12", '/', "MM/dd/yyyy", "01/15/2011", 1, false, "12/15/2011", 0, 2},
    {"caret at the start is in the month", '/', "MM/dd/yyyy", "05/15/2011", 0, true, "06/15/2011", 0, 2},
    {"caret before a separator is in the part before", '/', "MM/dd/yyyy", "05/15/2011", 2, true, "06/15/2011",
     0, 2},
    {"one-letter day prints without zero", '/', "M/d/yyyy", "5/31/2011", 3, true, "5/1/2011", 2, 1},
    {"one-letter month", '/', "M/d/yyyy", "12/31/2011", 1, true, "1/31/2011", 0, 1},
    {"four-letter year down", '/', "MM/dd/yyyy", "05/31/2011", 8, false, "05/31/2010", 6, 4},
    {"four-letter year wraps 9999 to 0000", '/', "MM/dd/yyyy", "05/31/9999", 10, true, "05/31/0000", 6, 4},
    {"four-letter year wraps 0000 down", '/', "MM/dd/yyyy", "05/31/0000", 10, false, "05/31/9999", 6, 4},
    {"two-letter year wraps 99 to 00", '/', "dd/MM/yy", "31/12/99", 8, true, "31/12/00", 6, 2},
    {"one-letter year wraps 9 to 0", '/', "d/M/y", "1/1/9", 5, true, "1/1/0", 4, 1},
    {"three-letter year steps as a full year", '/', "dd/MM/yyy", "31/12/2011", 9, true, "31/12/2012", 6, 4},
    {"day is not checked against the month", '/', "MM/dd/yyyy", "02/29/2011", 4, true, "02/30/2011", 3, 2},
    {"caret past the end is the last part", '/', "MM/dd/yyyy", "05/31/2011", 99, true, "05/31/2012", 6, 4},
    {"format without the field steps 1 to 12", '/', "dd", "05/12/2011", 4, true, "05/01/2011", 3, 2},
    {"empty part starts from its bounds", '/', "MM/dd/yyyy", "05//2011", 3, true, "05/01/2011", 3, 2},
    {"empty part down wraps to the maximum", '/', "MM/dd/yyyy", "05//2011", 3, false, "05/31/2011", 3, 2},
    // The program's own settings (year-month-day with hyphens).
    {"own format: year", '-', "yyyy-MM-dd", "2011-5-31", 2, true, "2012-5-31", 0, 4},
    {"own format: month gains its zero", '-', "yyyy-MM-dd", "2011-5-31", 6, true, "2011-06-31", 5, 2},
    {"own format: day wraps", '-', "yyyy-MM-dd", "2011-05-31", 10, true, "2011-05-01", 8, 2},
    {"own format: empty text becomes a day", '-', "yyyy-MM-dd", "", 0, true, "01", 0, 2},
    // The hosts' hyphen form under a locale that separates with slashes.
    {"hyphen form: year", '/', "MM/dd/yyyy", "2011-5-31", 0, false, "2010-5-31", 0, 4},
    {"hyphen form: month wraps 12 to 1", '/', "MM/dd/yyyy", "2011-12-31", 6, true, "2011-1-31", 5, 1},
    {"hyphen form: day wraps 1 to 31", '/', "MM/dd/yyyy", "2011-5-1", 8, false, "2011-5-31", 7, 2},
    {"hyphen form under a dotted locale", '.', "dd.MM.yyyy", "2011-5-31", 9, true, "2011-5-1", 7, 1},
    // No separator at all: one last part, stepped by the last field.
    {"no separator is one last part", '/', "MM/dd/yyyy", "7", 1, true, "0008", 0, 4},
};

// The fixture has no state of its own; each row of kStepCases runs as a separate test.
class DateFieldSteppingTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(DateFieldSteppingTable, StepsTheFieldUnderTheCaret) {
    const StepCase& c = GetParam();
    // Every input arrives as an argument, so this test needs no widget, locale or profile setting.
    const DateStepResult r = StepDateField(c.szText, c.nCaret, c.bUp, c.chSeparator, c.szFormat);
    EXPECT_EQ(r.strText, c.szExpected);
    EXPECT_EQ(r.nSelStart, c.nSelStart);
    EXPECT_EQ(r.nSelLength, c.nSelLength);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateFieldSteppingTable, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---- Placement of the popup ----

struct PlaceCase {
    // One placement row: the control's screen rectangle, the left edge of its edit, the work area
    // of the screen, and the expected top-left corner of the popup.
    const char* name;
    DtRect rcCtrl;
    int nEditLeft;
    DtRect rcWork;
    DtPoint ptExpected;
};

// A fixed popup size for every row, so each expected point can be worked out by hand.
constexpr int kPopupWidth = 200;
constexpr int kPopupHeight = 160;
constexpr DtRect kScreen{0, 0, 1024, 768};

// Worked rows: with the control bottom at 608, 608 + 160 = 768 equals the work area's bottom and
// the popup stays below; at 609 it would end at 769, so it goes above at 585 - 160 = 425. On the
// right, 952 + 200 passes 1024, so x becomes 1024 - 200 = 824. In the last row, below ends at 244
// and above starts at -100, so the popup sits at the work area's bottom, 200 - 160 = 40.
const PlaceCase kPlaceCases[] = {
    {"below and aligned with the edit", {100, 100, 214, 124}, 102, kScreen, {102, 124}},
    {"bottom exactly at the work area stays below", {100, 584, 214, 608}, 102, kScreen, {102, 608}},
    {"one pixel too low goes above", {100, 585, 214, 609}, 102, kScreen, {102, 425}},
    {"at the bottom of the screen goes above", {100, 740, 214, 764}, 102, kScreen, {102, 580}},
    {"left of the work area is pushed right", {-60, 100, 54, 124}, -58, kScreen, {0, 124}},
    {"past the right edge is pulled back", {950, 100, 1064, 124}, 952, kScreen, {824, 124}},
    {"bottom-right corner", {960, 740, 1024, 764}, 962, kScreen, {824, 580}},
    {"work area below a top panel on a second screen",
     {1030, 700, 1144, 724},
     1030,
     {1024, 30, 2048, 738},
     {1030, 540}},
    {"fits neither below nor above", {100, 60, 214, 84}, 102, {0, 0, 1024, 200}, {102, 40}},
};

class DatePopupPlacementTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DatePopupPlacementTable, StaysOnTheWorkArea) {
    const PlaceCase& c = GetParam();
    // Besides the exact point, each row also checks that the whole popup lies inside the work
    // area.
    const DtPoint pt = PlaceCalendarPopup(c.rcCtrl, c.nEditLeft, kPopupWidth, kPopupHeight, c.rcWork);
    EXPECT_EQ(pt.x, c.ptExpected.x) << c.name;
    EXPECT_EQ(pt.y, c.ptExpected.y) << c.name;
    EXPECT_GE(pt.x, c.rcWork.left);
    EXPECT_LE(pt.x + kPopupWidth, c.rcWork.right);
    EXPECT_GE(pt.y, c.rcWork.top);
    EXPECT_LE(pt.y + kPopupHeight, c.rcWork.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, DatePopupPlacementTable, ::testing::ValuesIn(kPlaceCases));

// ---- The control ----

// Records what the control tells its host.
struct HostLog {
    // Counters for each signal of the control; lastDate and dwLastFlags hold only the most recent
    // date change.
    int nDateChanges = 0;
    DWORD dwLastFlags = 0xFFFF;
    COleDateTime lastDate;
    int nDropDowns = 0;
    int nCloseUps = 0;
    int nKillFocus = 0;
    int nEditChanges = 0;

    // The lambdas capture this with no context object, so the connections last as long as the
    // control.
    void Attach(CDateTimeEditCtrl& ctrl) {
        QObject::connect(&ctrl, &CDateTimeEditCtrl::DtnDateTimeChange,
                         [this](DWORD f, const COleDateTime& d) {
                             ++nDateChanges;
                             dwLastFlags = f;
                             lastDate = d;
                         });
        QObject::connect(&ctrl, &CDateTimeEditCtrl::DtnDropDown, [this]() { ++nDropDowns; });
        QObject::connect(&ctrl, &CDateTimeEditCtrl::DtnCloseUp, [this]() { ++nCloseUps; });
        QObject::connect(&ctrl, &CDateTimeEditCtrl::NmKillFocus, [this]() { ++nKillFocus; });
        // Only EN_CHANGE commands are counted; any other notification code passed through
        // WmCommand is ignored.
        QObject::connect(&ctrl, &CDateTimeEditCtrl::WmCommand, [this](int, UINT nCode) {
            if (nCode == CDateTimeEditCtrl::EN_CHANGE)
                ++nEditChanges;
        });
    }
};

// One text row: the text, what GetTime should return, the status it leaves in the date, and the
// date's parts when valid.
struct TextCase {
    const char* szText;
    BOOL bValid;
    COleDateTime::DateTimeStatus status;
    int y, m, d;
};

TEST(DateTimeEditText, GetTimeParsesTheText) {
    const TextCase cases[] = {
        {"2011-5-31", TRUE, COleDateTime::valid, 2011, 5, 31},
        {"2011-05-31", TRUE, COleDateTime::valid, 2011, 5, 31}, // what the calendar writes
        {"2012-2-29", TRUE, COleDateTime::valid, 2012, 2, 29},
        {"", FALSE, COleDateTime::null, 0, 0, 0},
        {"2011-2-30", FALSE, COleDateTime::invalid, 0, 0, 0},
        {"x", FALSE, COleDateTime::invalid, 0, 0, 0},
        {"2011-5-31x", FALSE, COleDateTime::invalid, 0, 0, 0},
        // A date is what the field holds: a time alone is none, a time after a
        // date is dropped (the day starts at midnight).
        {"12:30", FALSE, COleDateTime::invalid, 0, 0, 0},
        {"2026-11-29 23:00", TRUE, COleDateTime::valid, 2026, 11, 29},
        {"2026-11-29 25:00", FALSE, COleDateTime::invalid, 0, 0, 0},
    };
    // One control serves every row; each row replaces the text through SetWindowText and checks
    // that it reads back unchanged.
    CDateTimeEditCtrl ctrl(nullptr, 1200);
    for (const TextCase& c : cases) {
        ctrl.SetWindowText(c.szText);
        EXPECT_EQ(ctrl.GetWindowText(), c.szText);
        // A date left over in the caller's variable must not survive a failed read.
        COleDateTime dt(1999, 9, 9, 9, 9, 9);
        // dt starts as a non-zero date and time, so each failed read must overwrite it: status
        // null for empty text, invalid otherwise, and m_dt zero.
        EXPECT_EQ(ctrl.GetTime(dt), c.bValid) << c.szText;
        EXPECT_EQ(dt.GetStatus(), c.status) << c.szText;
        if (c.bValid) {
            EXPECT_EQ(dt.GetYear(), c.y);
            EXPECT_EQ(dt.GetMonth(), c.m);
            EXPECT_EQ(dt.GetDay(), c.d);
            // The hour is zero even for "2026-11-29 23:00", because the time after a date is
            // dropped.
            EXPECT_EQ(dt.GetHour(), 0);
        } else {
            EXPECT_EQ(dt.m_dt, 0.0) << c.szText;
        }
    }
}

TEST(DateTimeEditText, SetTimeWritesTheHostForm) {
    CDateTimeEditCtrl ctrl;
    EXPECT_TRUE(ctrl.SetTime(COleDateTime(2011, 5, 3, 0, 0, 0)));
    // SetTime writes the form without leading zeros, "2011-5-3", unlike the zero-padded form the
    // calendar writes.
    EXPECT_EQ(ctrl.GetWindowText(), "2011-5-3");
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // A null date clears the text and succeeds; an invalid date returns FALSE and the text stays
    // empty.
    EXPECT_TRUE(ctrl.SetTime(none));
    EXPECT_EQ(ctrl.GetWindowText(), "");
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(ctrl.SetTime(bad));
    EXPECT_EQ(ctrl.GetWindowText(), "");
}

TEST(DateTimeEditText, TypingAndSteppingNotifyTheHost) {
    CDateTimeEditCtrl ctrl;
    HostLog log;
    log.Attach(ctrl);
    ctrl.SetWindowText("2011-5-3");
    CDateMaskEdit* pEdit = ctrl.GetEdit();
    // Caret 8 is at the end of "2011-5-3", so the digit typed next makes the day 31.
    pEdit->setCursorPosition(8);

    QTest::keyClick(pEdit, Qt::Key_1);
    EXPECT_EQ(ctrl.GetWindowText(), "2011-5-31");
    EXPECT_EQ(log.nDateChanges, 1);
    EXPECT_EQ(log.dwLastFlags, CDateTimeEditCtrl::GDT_VALID);
    EXPECT_EQ(log.lastDate.GetDay(), 31);

    // The arrow steps the day under the caret, wraps, and selects it.
    QTest::keyClick(pEdit, Qt::Key_Up);
    // Up with the caret in the day wraps 31 to 1, printed with two digits, and leaves the month's
    // single digit as it was.
    EXPECT_EQ(ctrl.GetWindowText(), "2011-5-01");
    EXPECT_EQ(pEdit->selectedText(), "01");
    EXPECT_EQ(log.nDateChanges, 2);
    EXPECT_EQ(log.lastDate.GetDay(), 1);

    // A text that is no date is reported as none, not as a zeroed "valid" date.
    pEdit->setCursorPosition(2);
    // Caret 2 puts the x inside the year, giving "20x11-5-01", which reads as no date. The
    // edit-change count is only a lower bound: the digit, the step and the x each change the text
    // at least once.
    QTest::keyClick(pEdit, Qt::Key_X);
    EXPECT_EQ(ctrl.GetWindowText(), "20x11-5-01");
    EXPECT_EQ(log.dwLastFlags, CDateTimeEditCtrl::GDT_NONE);
    EXPECT_NE(log.lastDate.GetStatus(), COleDateTime::valid);
    EXPECT_GE(log.nEditChanges, 3);

    // Read-only: the arrows leave the text alone.
    pEdit->setReadOnly(true);
    // Caret 9 is inside "01"; with the edit read-only, the Up key must leave the text untouched.
    pEdit->setCursorPosition(9);
    QTest::keyClick(pEdit, Qt::Key_Up);
    EXPECT_EQ(ctrl.GetWindowText(), "20x11-5-01");
}

// The period selectors' fields of the views are 96 pixels wide: the
// edit beside the drop button shows a whole date.
TEST(DateTimeEditText, AWholeDateFitsTheViewsFields) {
    // Both field heights used by the views at the 96-pixel width; the date's drawn width must fit
    // the edit's contents with 4 pixels to spare.
    for (const QSize size : {QSize(96, 30), QSize(96, 24)}) {
        SCOPED_TRACE(size.width());
        CDateTimeEditCtrl ctrl;
        ctrl.resize(size);
        ctrl.SetWindowText("2026-11-18");
        ctrl.show();
        QLineEdit* pEdit = ctrl.findChild<QLineEdit*>();
        ASSERT_NE(pEdit, nullptr);
        EXPECT_GE(pEdit->contentsRect().width() - 4, pEdit->fontMetrics().horizontalAdvance(pEdit->text()));
    }
}

TEST(DateTimeEditText, DropButtonShowsADrawnArrow) {
    CDateTimeEditCtrl ctrl;
    ctrl.resize(114, 24);
    ctrl.show();
    CDropDownButton* pButton = ctrl.GetDropButton();
    ASSERT_NE(pButton, nullptr);
    // The button carries no text; the arrow is painted, so the checks below look at pixels.
    EXPECT_TRUE(pButton->text().isEmpty());
    EXPECT_EQ(pButton->geometry().right(), ctrl.contentsRect().right());
    // 16 pixels wide, the field's full height.
    EXPECT_EQ(pButton->width(), 16);
    EXPECT_EQ(pButton->height(), ctrl.contentsRect().height());

    // The grabbed image is checked in three places: the centre pixel has the ButtonText colour,
    // the row above the centre holds more such pixels than the row below (a down-pointing
    // triangle), and the corner pixel at (2, 2) does not.
    const QImage img = pButton->grab().toImage();
    const QColor clrArrow = pButton->palette().color(QPalette::ButtonText);
    const QPoint c = QRect(QPoint(0, 0), img.size()).center();
    auto isArrow = [&](int x, int y) { return QColor(img.pixel(x, y)) == clrArrow; };
    EXPECT_TRUE(isArrow(c.x(), c.y()));
    // Wider at the top than at the bottom: a down-pointing triangle.
    int nTopWidth = 0, nBottomWidth = 0;
    for (int x = 0; x < img.width(); ++x) {
        nTopWidth += isArrow(x, c.y() - 1);
        nBottomWidth += isArrow(x, c.y() + 1);
    }
    EXPECT_GT(nTopWidth, nBottomWidth);
    EXPECT_GT(nBottomWidth, 0);
    EXPECT_FALSE(isArrow(2, 2));
}

// ---- The calendar: opening, cancelling, applying ----

class DateTimeEditCalendar : public ::testing::Test {
protected:
    // The host is shown and made the active window before the edit takes focus, because the tests
    // below assert hasFocus on the edit.
    void SetUp() override {
        m_host.resize(300, 200);
        m_pCtrl = new CDateTimeEditCtrl(&m_host, 1201);
        m_pCtrl->setGeometry(20, 20, 114, 24);
        m_pOther = new QLineEdit(&m_host);
        m_pOther->setGeometry(20, 80, 100, 24);
        m_log.Attach(*m_pCtrl);
        m_pCtrl->SetWindowText("2011-5-31");
        m_host.show();
        m_host.activateWindow();
        QApplication::setActiveWindow(&m_host);
        m_pCtrl->setFocus();
    }
    void TearDown() override {
        // m_pCtrl is null when a test has deleted the control itself. Deferred deletes are flushed
        // afterwards, so popups released with deleteLater are gone before the next test starts.
        if (m_pCtrl)
            m_pCtrl->CloseCalendar(FALSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Open means three things at once: the popup exists, it is visible, and it is the
    // application's active popup, which receives the keyboard and mouse.
    bool IsOpen() const {
        return m_pCtrl->GetPopup() != nullptr && m_pCtrl->GetPopup()->isVisible() &&
               QApplication::activePopupWidget() == m_pCtrl->GetPopup();
    }
    // Where the keyboard goes while the popup is open.
    QWidget* PopupKeyTarget() const {
        QWidget* pPopup = QApplication::activePopupWidget();
        // Falls back to the popup itself when nothing inside it has the focus.
        return pPopup && pPopup->focusWidget() ? pPopup->focusWidget() : pPopup;
    }
    QTableView* CalendarView() const { return m_pCtrl->GetMonthCalCtrl()->findChild<QTableView*>(); }
    // The cell of a day of the month shown (days 10 to 20 appear only once).
    QPoint DayCell(int nDay) const {
        // Row 0 of the view's model is skipped because it holds the weekday headers; the first
        // cell whose number matches wins, which is why only days 10 to 20 are unambiguous.
        QTableView* pView = CalendarView();
        QAbstractItemModel* pModel = pView->model();
        for (int r = 1; r < pModel->rowCount(); ++r)
            for (int c = 0; c < pModel->columnCount(); ++c)
                if (pModel->index(r, c).data().toInt() == nDay)
                    return pView->visualRect(pModel->index(r, c)).center();
        // (-1, -1) when the day is not shown; callers assert on x before clicking.
        return QPoint(-1, -1);
    }

    // The host owns the control and the other edit, so deleting the host deletes both.
    QWidget m_host;
    CDateTimeEditCtrl* m_pCtrl = nullptr;
    QLineEdit* m_pOther = nullptr;
    HostLog m_log;
};

TEST_F(DateTimeEditCalendar, F4OpensOnTheTextsDate) {
    // The month calendar does not exist until the first opening.
    EXPECT_EQ(m_pCtrl->GetMonthCalCtrl(), nullptr);
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(m_log.nDropDowns, 1);
    // Opening selects the date read from the text and sends no date change; the popup's top is the
    // control's bottom edge and its left is the edit's left, as PlaceCalendarPopup is given the
    // edit's left.
    EXPECT_EQ(m_pCtrl->GetMonthCalCtrl()->selectedDate(), QDate(2011, 5, 31));
    EXPECT_EQ(m_log.nDateChanges, 0); // opening writes nothing
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-5-31");
    // Below the control, left-aligned with its edit.
    EXPECT_EQ(m_pCtrl->GetPopup()->y(), m_pCtrl->mapToGlobal(QPoint(0, m_pCtrl->height())).y());
    EXPECT_EQ(m_pCtrl->GetPopup()->x(), m_pCtrl->GetEdit()->mapToGlobal(QPoint(0, 0)).x());
}

TEST_F(DateTimeEditCalendar, OpensOnTodayWhenTheTextIsNoDate) {
    // Empty text, a text that is no date, and a day that does not exist: each opens on today's
    // date. Esc then writes the exact old text back and reports it as no date, so the host hears
    // of the restore.
    for (const char* szText : {"", "x", "2011-2-30"}) {
        m_pCtrl->SetWindowText(szText);
        QTest::mouseClick(m_pCtrl->GetDropButton(), Qt::LeftButton);
        ASSERT_TRUE(IsOpen()) << szText;
        EXPECT_EQ(m_pCtrl->GetMonthCalCtrl()->selectedDate(), QDate::currentDate()) << szText;
        // Esc puts the text back as it was and reports it as no date.
        QTest::keyClick(PopupKeyTarget(), Qt::Key_Escape);
        EXPECT_FALSE(m_pCtrl->GetPopup());
        EXPECT_EQ(m_pCtrl->GetWindowText(), szText);
        EXPECT_EQ(m_log.dwLastFlags, CDateTimeEditCtrl::GDT_NONE) << szText;
    }
}

TEST_F(DateTimeEditCalendar, EscRestoresTheSavedText) {
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    // Moving in the calendar writes each date into the edit at once.
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Down);
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-06-07");
    EXPECT_EQ(m_log.dwLastFlags, CDateTimeEditCtrl::GDT_VALID);

    QTest::keyClick(PopupKeyTarget(), Qt::Key_Escape);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Esc restores the saved text exactly, in its original form without zeros, reports it as a
    // valid date, gives the focus back to the edit and sends no kill-focus.
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-5-31");
    EXPECT_EQ(m_log.dwLastFlags, CDateTimeEditCtrl::GDT_VALID);
    EXPECT_EQ(m_log.lastDate.GetMonth(), 5);
    EXPECT_EQ(m_log.lastDate.GetDay(), 31);
    EXPECT_EQ(m_log.nCloseUps, 1);
    EXPECT_TRUE(m_pCtrl->GetEdit()->hasFocus());
    EXPECT_EQ(m_log.nKillFocus, 0);
}

TEST_F(DateTimeEditCalendar, EnterAndOutsideClickKeepTheNewDate) {
    // Enter in the calendar.
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Down);
    // Enter in the calendar closes it and keeps the date the calendar moved to.
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Return);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-06-07");
    EXPECT_EQ(m_log.nCloseUps, 1);

    // Enter that reaches the edit itself (the route without a keyboard popup).
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    // Up moves back a week from 7 June to 31 May, and Enter sent to the edit closes the popup
    // keeping "2011-05-31" in the calendar's form.
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Up);
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_Enter);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-05-31");

    // A click outside the popup: the popup holds the mouse, so it gets the press.
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Right);
    CCalendarPopup* pPopup = m_pCtrl->GetPopup();
    // The point lies left of and below the popup; while the popup grabs the mouse the press is
    // delivered to it, and it closes keeping 1 June, the day reached with Right. Three openings so
    // far give three drop-downs and three close-ups.
    QTest::mouseClick(pPopup, Qt::LeftButton, {}, QPoint(-10, pPopup->height() + 30));
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-06-01");
    EXPECT_EQ(m_log.nCloseUps, 3);
    EXPECT_EQ(m_log.nDropDowns, 3);
}

TEST_F(DateTimeEditCalendar, DropButtonTogglesWithoutRestoring) {
    // A click on the button takes the focus back into the edit for afterwards.
    m_pOther->setFocus();
    QTest::mouseClick(m_pCtrl->GetDropButton(), Qt::LeftButton);
    ASSERT_TRUE(IsOpen());
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Left);
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-05-30");
    // A second click on the button closes the popup keeping 30 May; this closing restores nothing,
    // unlike Esc.
    QTest::mouseClick(m_pCtrl->GetDropButton(), Qt::LeftButton);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-05-30");
    EXPECT_TRUE(m_pCtrl->GetEdit()->hasFocus());

    // F4 on the drop button and F4 in the open calendar toggle as well.
    QTest::keyClick(m_pCtrl->GetDropButton(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    QTest::keyClick(PopupKeyTarget(), Qt::Key_F4);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-05-30");
    // The counts are 2 because this test opened the calendar twice: once by click and once by F4.
    EXPECT_EQ(m_log.nDropDowns, 2);
    EXPECT_EQ(m_log.nCloseUps, 2);
}

TEST_F(DateTimeEditCalendar, ClickingADaySelectsAndCloses) {
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    // Day 15 is shown only once, so its cell is unambiguous; a click on it selects the date and
    // closes the popup.
    const QPoint ptDay = DayCell(15);
    ASSERT_GE(ptDay.x(), 0);
    QTest::mouseClick(CalendarView()->viewport(), Qt::LeftButton, {}, ptDay);
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-05-15");
    EXPECT_EQ(m_log.dwLastFlags, CDateTimeEditCtrl::GDT_VALID);
    EXPECT_EQ(m_log.lastDate, COleDateTime(2011, 5, 15, 0, 0, 0));
    // The calendar's form and the hosts' form read back as the same date.
    COleDateTime fromCalendar, fromHost;
    ASSERT_TRUE(m_pCtrl->GetTime(fromCalendar));
    m_pCtrl->SetWindowText("2011-5-15");
    ASSERT_TRUE(m_pCtrl->GetTime(fromHost));
    // "2011-05-15" and "2011-5-15" must read back as the same COleDateTime.
    EXPECT_EQ(fromCalendar, fromHost);
}

TEST_F(DateTimeEditCalendar, LeavingTheApplicationCancels) {
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Down);
    // Called directly to act as the application losing activation; the test processes events
    // before checking, so the closing may be queued. It behaves like Esc: the text goes back to
    // "2011-5-31".
    m_pCtrl->GetPopup()->OnActivateApp(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_pCtrl->GetPopup());
    EXPECT_EQ(m_pCtrl->GetWindowText(), "2011-5-31");
    EXPECT_EQ(m_log.nCloseUps, 1);
}

TEST_F(DateTimeEditCalendar, CalendarsOwnMenuAndYearFieldKeepItOpen) {
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    CPopupMonthCalCtrl* pCal = m_pCtrl->GetMonthCalCtrl();
    // The object names are those of the month and year buttons inside the Qt calendar widget.
    auto* pMonthButton = pCal->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(pMonthButton, nullptr);
    // The month menu runs its own loop: choose the next entry from inside it.
    bool bMenuSeen = false;
    // The month menu runs its own event loop, so mouseClick does not return until the menu closes;
    // a zero-delay timer runs this lambda inside that loop. Entry 5 is the sixth month, so June is
    // shown. An ASSERT in the lambda leaves only the lambda.
    QTimer::singleShot(0, [&]() {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        bMenuSeen = pMenu != nullptr;
        if (!pMenu)
            return;
        ASSERT_GE(pMenu->actions().size(), 6);
        pMenu->setActiveAction(pMenu->actions().at(5));
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    QTest::mouseClick(pMonthButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bMenuSeen);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(pCal->monthShown(), 6);

    // Editing the year and pressing Enter ends the year's editing only.
    auto* pYearButton = pCal->findChild<QToolButton*>("qt_calendar_yearbutton");
    ASSERT_NE(pYearButton, nullptr);
    // The year button shows a spin box; Return ends the year's editing (2013 shown, spin box
    // hidden) while the popup stays open.
    QTest::mouseClick(pYearButton, Qt::LeftButton);
    auto* pYearEdit = pCal->findChild<QSpinBox*>();
    ASSERT_NE(pYearEdit, nullptr);
    ASSERT_TRUE(pYearEdit->isVisible());
    pYearEdit->selectAll();
    QTest::keyClicks(pYearEdit, "2013");
    QTest::keyClick(pYearEdit, Qt::Key_Return);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(pCal->yearShown(), 2013);
    EXPECT_FALSE(pYearEdit->isVisible());
}

TEST_F(DateTimeEditCalendar, FocusLeavingTellsTheHost) {
    ASSERT_TRUE(m_pCtrl->GetEdit()->hasFocus());
    // Taking the focus at setup selected the whole text.
    EXPECT_EQ(m_pCtrl->GetEdit()->selectedText(), "2011-5-31");
    // The calendar borrows the keyboard without the focus leaving the control.
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    QTest::keyClick(PopupKeyTarget(), Qt::Key_Escape);
    EXPECT_EQ(m_log.nKillFocus, 0);
    m_pOther->setFocus();
    // Only moving the focus to another widget sends one kill-focus; opening and cancelling the
    // calendar sent none.
    EXPECT_EQ(m_log.nKillFocus, 1);
}

TEST_F(DateTimeEditCalendar, CalendarColoursAreApplied) {
    // Before anything is set, the background, title text and month background report
    // CLR_CALENDAR_OWN, while text, title background and trailing text report other values; an
    // index out of range, 99, returns CLR_CALENDAR_OWN.
    EXPECT_EQ(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_BACKGROUND),
              CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_NE(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_TEXT), CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_NE(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_TITLEBK),
              CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_EQ(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_TITLETEXT),
              CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_EQ(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_MONTHBK),
              CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_NE(m_pCtrl->GetMonthCalColor(CDateTimeEditCtrl::MCSC_TRAILINGTEXT),
              CDateTimeEditCtrl::CLR_CALENDAR_OWN);
    EXPECT_EQ(m_pCtrl->SetMonthCalColor(99, RGB(1, 2, 3)), CDateTimeEditCtrl::CLR_CALENDAR_OWN);

    const COLORREF colours[] = {RGB(10, 20, 30),  RGB(40, 0, 0),      RGB(0, 90, 0),
                                RGB(255, 255, 0), RGB(255, 250, 220), RGB(128, 0, 128)};
    // Index i gets colours[i]. The palette checks below show where each lands: 0 window, 1 active
    // text, 2 header text and highlight, 3 highlighted text, 4 base, 5 disabled text.
    for (int i = 0; i < CDateTimeEditCtrl::CALENDAR_COLOR_COUNT; ++i)
        m_pCtrl->SetMonthCalColor(i, colours[i]);
    // Setting the text colour to the value it already holds returns that value.
    EXPECT_EQ(m_pCtrl->SetMonthCalColor(CDateTimeEditCtrl::MCSC_TEXT, colours[1]), colours[1]);
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    const CPopupMonthCalCtrl* pCal = m_pCtrl->GetMonthCalCtrl();
    auto q = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    const QPalette pal = pCal->palette();
    EXPECT_EQ(pal.color(QPalette::Window), q(colours[0]));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), q(colours[1]));
    // The Sunday header gets no foreground of its own, so it follows the palette's text colour.
    EXPECT_FALSE(pCal->weekdayTextFormat(Qt::Sunday).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(pCal->headerTextFormat().foreground().color(), q(colours[2]));
    EXPECT_EQ(pal.color(QPalette::Highlight), q(colours[2]));
    EXPECT_EQ(pal.color(QPalette::HighlightedText), q(colours[3]));
    EXPECT_EQ(pal.color(QPalette::Base), q(colours[4]));
    EXPECT_EQ(pal.color(QPalette::Disabled, QPalette::Text), q(colours[5]));

    // And they show: the month's background fills the day area.
    const QImage img = CalendarView()->viewport()->grab().toImage();
    int nMonthBk = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            nMonthBk += QColor(img.pixel(x, y)) == q(colours[4]);
    EXPECT_GT(nMonthBk, (img.width() / 3) * (img.height() / 3) / 2);
}

TEST_F(DateTimeEditCalendar, DestroyingWhileOpenIsSafe) {
    // The host goes with the calendar open.
    auto* pHost = new QWidget;
    auto* pCtrl = new CDateTimeEditCtrl(pHost);
    pCtrl->SetWindowText("2011-5-31");
    pHost->show();
    pCtrl->ShowCalendar();
    ASSERT_TRUE(pCtrl->GetPopup());
    delete pHost;
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The control itself goes while its edit has the focus and the calendar is open.
    QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(IsOpen());
    // A close request is left queued, and the control is deleted before it runs; m_pCtrl is nulled
    // so TearDown skips CloseCalendar.
    m_pCtrl->GetPopup()->OnActivateApp(false); // a close request still queued
    delete m_pCtrl;
    m_pCtrl = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace

// What a screen reader reads of the open calendar: its month and year, and each
// day's whole date, the neighbouring months' days included.
TEST_F(DateTimeEditCalendar, ReadsOnTheBusWithItsMonthAndEachDaysDate) {
    // The language is global, so it is saved here and set back after the loop.
    const int langBefore = g_nCurrentLang;
    const struct {
        int lang;
        const char* month;
        const char* nextMonth;
        std::vector<std::string> days; // each a cell's name
    } cases[] = {
        {1,
         "May 2011",
         "June 2011",
         {"Tuesday, May 31, 2011", "Saturday, April 30, 2011", "Wednesday, June 1, 2011"}},
        {3,
         "Mai 2011",
         "Juni 2011",
         {"Dienstag, 31. Mai 2011", "Samstag, 30. April 2011", "Mittwoch, 1. Juni 2011"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        g_nCurrentLang = c.lang;
        m_pCtrl->SetWindowText("2011-5-31");
        QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
        ASSERT_TRUE(IsOpen());
        QAccessibleInterface* pCal = QAccessible::queryAccessibleInterface(m_pCtrl->GetMonthCalCtrl());
        ASSERT_NE(pCal, nullptr);
        // The calendar and its grid are both named by the month and year shown.
        EXPECT_EQ(pCal->text(QAccessible::Name).toStdString(), c.month);
        QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(CalendarView());
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(pGrid->role(), QAccessible::Table);
        EXPECT_EQ(pGrid->text(QAccessible::Name).toStdString(), c.month);
        std::vector<std::string> names;
        // Each cell must report the grid as its parent and its own index back, so a screen reader
        // can walk the grid in both directions.
        for (int i = 0; i < pGrid->childCount(); ++i) {
            QAccessibleInterface* pCell = pGrid->child(i);
            ASSERT_NE(pCell, nullptr);
            EXPECT_EQ(pCell->parent(), pGrid);
            EXPECT_EQ(pGrid->indexOfChild(pCell), i);
            names.push_back(pCell->text(QAccessible::Name).toStdString());
        }
        // Six weeks of seven days among the day names and the headers.
        EXPECT_EQ(
            std::count_if(names.begin(), names.end(),
                          [](const std::string& name) { return name.find("2011") != std::string::npos; }),
            42);
        for (const std::string& day : c.days)
            EXPECT_NE(std::find(names.begin(), names.end(), day), names.end()) << day;
        // The next month, from the keyboard: the name follows.
        QTest::keyClick(PopupKeyTarget(), Qt::Key_PageDown);
        EXPECT_EQ(pCal->text(QAccessible::Name).toStdString(), c.nextMonth);
        QTest::keyClick(PopupKeyTarget(), Qt::Key_Escape);
        ASSERT_FALSE(m_pCtrl->GetPopup());
        // Deferred deletes are flushed so the next language opens a new popup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_nCurrentLang = langBefore;
}

// A date typed with the year last is stepped by its own fields, in the order the
// user reads dates in.
TEST(DateTimeEditText, ArrowsStepADateWithTheYearLastByItsFields) {
    // The profile's date format is global, so it is saved here and set back after the loop.
    const int formatBefore = g_dataManager.m_profile.m_nDateFormat;
    const struct {
        int format;
        const char* text;
        int caret;
        Qt::Key key;
        const char* stepped;
    } cases[] = {
        {1, "03-30-2011", 4, Qt::Key_Up, "03-31-2011"},   // the day, up to 31
        {1, "12-30-2011", 1, Qt::Key_Up, "01-30-2011"},   // the month wraps at 12
        {2, "30.03.2011", 1, Qt::Key_Up, "31.03.2011"},   // day first, dotted
        {2, "30/12/2011", 4, Qt::Key_Up, "30/01/2011"},   // the month wraps
        {2, "1-3-2011", 0, Qt::Key_Down, "31-3-2011"},    // one digit: as many as needed
        {1, "03-30-2011", 8, Qt::Key_Down, "03-30-2010"}, // the year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.stepped);
        // Set before the control is built, so each case's control sees its format.
        g_dataManager.m_profile.m_nDateFormat = c.format;
        CDateTimeEditCtrl ctrl;
        ctrl.SetWindowText(c.text);
        CDateMaskEdit* pEdit = ctrl.GetEdit();
        pEdit->setCursorPosition(c.caret);
        QTest::keyClick(pEdit, c.key);
        EXPECT_EQ(ctrl.GetWindowText(), c.stepped);
    }
    g_dataManager.m_profile.m_nDateFormat = formatBefore;
}
