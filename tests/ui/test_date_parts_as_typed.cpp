// A date typed part by part: each part changes only when the user types into
// it or steps it, whatever the clicks and keys in between, and the field reads
// back the date that it shows, or none when that is no calendar date.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "platform/ole_date_time.h"
#include "tests/ui/ui_test_support.h"

namespace {

enum Part { Year, Month, Day };

// Where each part lies in the three formats (0 yyyy-MM-dd, 1 MM/dd/yyyy, 2 dd/MM/yyyy).
struct Span {
    int at, width;
};
constexpr Span kSpans[3][3] = {
    {{0, 4}, {5, 2}, {8, 2}},
    {{6, 4}, {0, 2}, {3, 2}},
    {{6, 4}, {3, 2}, {0, 2}},
};

// The field between two others, in the order Tab takes them.
struct FieldWindow {
    explicit FieldWindow(int format) {
        before = new QLineEdit(&window);
        before->setGeometry(10, 10, 140, 25);
        ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 50, 140, 25);
        after = new QLineEdit(&window);
        after->setGeometry(10, 90, 140, 25);
        QWidget::setTabOrder(before, ctrl);
        QWidget::setTabOrder(ctrl, after);
        window.resize(300, 320);
        ctrl->SetDateFormat(format);
        ctrl->SetTime(COleDateTime(1968, 4, 12, 0, 0, 0));
    }
    QLineEdit* edit() const { return qvtest::FieldEdit(ctrl); }
    void click(int format, Part part) const { qvtest::ClickDateTimeField(ctrl, kSpans[format][part].at); }

    QWidget window;
    QLineEdit* before;
    CDateTimeCtrl* ctrl;
    QLineEdit* after;
};

// The date that a text names, read by place; invalid when it names none.
QDate NamedDate(int format, const QString& text) {
    const auto number = [&](Part part) {
        bool ok = false;
        const int n = text.mid(kSpans[format][part].at, kSpans[format][part].width).toInt(&ok);
        return ok ? n : -1;
    };
    const int year = number(Year);
    const QDate date(year, number(Month), number(Day));
    return year >= 100 ? date : QDate();
}

// The field reads back the date shown, or no date when the text names none.
void ExpectReadsWhatItShows(int format, const CDateTimeCtrl* ctrl) {
    const QDate shown = NamedDate(format, ctrl->GetWindowText().c_str());
    COleDateTime d;
    ASSERT_EQ(ctrl->GetTime(d) != FALSE, shown.isValid());
    if (shown.isValid()) {
        EXPECT_EQ(d.GetYear(), shown.year());
        EXPECT_EQ(d.GetMonth(), shown.month());
        EXPECT_EQ(d.GetDay(), shown.day());
    }
}

} // namespace

// A digit that no second digit could follow fills its part at once and the
// next digit goes into the next part; "00" is no day and no month, so the
// second zero waits for a digit that makes one.
TEST(DatePartsAsTyped, DigitsFillEachPartInTurnAndZeroZeroIsNoDayOrMonth) {
    const struct {
        int format;
        Part clicked;
        const char* digits;
        const char* shown;
        int year, month, day; // 0: no date
    } cases[] = {
        {2, Day, "472012", "04/07/2012", 2012, 7, 4},
        {1, Month, "242012", "02/04/2012", 2012, 2, 4},
        {0, Year, "201247", "2012-04-07", 2012, 4, 7},
        // 3 can begin a day and 1 a month: each waits for its second digit.
        {2, Day, "3172012", "31/07/2012", 2012, 7, 31},
        {1, Month, "1042012", "10/04/2012", 2012, 10, 4},
        {0, Month, "931", "1968-09-31", 0, 0, 0},
        // The second zero is not taken; the digit after it is.
        {2, Day, "00", "00/04/1968", 0, 0, 0},
        {2, Day, "007", "07/04/1968", 1968, 4, 7},
        {2, Month, "00", "12/00/1968", 0, 0, 0},
        {2, Month, "007", "12/07/1968", 1968, 7, 12},
        {1, Day, "00", "04/00/1968", 0, 0, 0},
        {1, Month, "009", "09/12/1968", 1968, 9, 12},
        {0, Month, "00", "1968-00-12", 0, 0, 0},
        {0, Day, "005", "1968-04-05", 1968, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " into " + c.shown);
        FieldWindow w(c.format);
        w.click(c.format, c.clicked);
        QTest::keyClicks(QApplication::focusWidget(), c.digits);
        EXPECT_EQ(w.ctrl->GetWindowText(), c.shown);
        COleDateTime d;
        ASSERT_EQ(w.ctrl->GetTime(d) != FALSE, c.year != 0);
        if (c.year != 0) {
            EXPECT_EQ(d.GetYear(), c.year);
            EXPECT_EQ(d.GetMonth(), c.month);
            EXPECT_EQ(d.GetDay(), c.day);
        }
    }
}

namespace {

// Where a random run stands: the field's text and which part the keys act on.
struct RandomRun {
    explicit RandomRun(FieldWindow& w, int format) : w(w), format(format) {}

    QLineEdit* edit() const { return w.edit(); }
    // The part selected whole: 0 to 2 (Year, Month, Day), 3 for the whole text,
    // -1 for anything else.
    int selectedPart() const {
        QLineEdit* e = edit();
        if (e->selectionStart() == 0 && e->selectedText().size() == e->text().size())
            return 3;
        for (int p = Year; p <= Day; ++p)
            if (e->selectionStart() == kSpans[format][p].at &&
                e->selectedText().size() == kSpans[format][p].width)
                return p;
        return -1;
    }
    // The part typed into or stepped: the one selected, the first one when the
    // whole text is.
    int actedOn() const {
        const int p = selectedPart();
        if (p != 3)
            return p;
        for (int q = Year; q <= Day; ++q)
            if (kSpans[format][q].at == 0)
                return q;
        return -1;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    void wheel(int notches) const {
        const QPointF at(w.ctrl->width() / 2.0, w.ctrl->height() / 2.0);
        QWheelEvent event(at, w.ctrl->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.ctrl, &event);
    }

    FieldWindow& w;
    int format;
};

// The text of a date in the field's format.
QString Shown(int format, const QDate& d) {
    const QString y = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
    const QString m = QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
    const QString day = QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
    if (format == 0)
        return y + "-" + m + "-" + day;
    return format == 1 ? m + "/" + day + "/" + y : day + "/" + m + "/" + y;
}

// The field's right-click menu, as a right-click on its first part opens it.
QMenu* OpenMenu(CDateTimeCtrl* ctrl) {
    const QPoint at(5, ctrl->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, ctrl->mapToGlobal(at));
    QApplication::sendEvent(ctrl, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// An entry's name as it reads, without its accelerator mark and shortcut.
QString EntryName(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0).remove('&');
}

void ChooseEntry(CDateTimeCtrl* ctrl, const QString& name) {
    QMenu* menu = OpenMenu(ctrl);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (EntryName(action) == name) {
            ASSERT_TRUE(action->isEnabled()) << name.toStdString();
            action->trigger();
        }
    }
    menu->close();
}

} // namespace

// Every key and click a user can give the field, in random order: digits and
// the three separators, letters, Return, Enter, Escape, Tab and Shift+Tab,
// Home and End, Up and Down with and without Ctrl, Shift or Alt, Page Up and
// Page Down, Delete, Backspace, Ctrl+A, paste by Ctrl+V or the menu, the wheel, clicks on the parts
// and outside the field, and the calendar opened by F4, Alt+Down or its arrow
// and closed by Escape, Return, a day or a click outside it. After each, only
// the part acted on has changed (a day picked in the calendar changes the
// date), one whole part or the whole text is selected while the field has the
// focus, and the field reads back the date that it shows or none.
TEST(DatePartsAsTyped, RandomKeysAndClicksChangeNoPartTheyDidNotActOn) {
    std::mt19937 rng(20261217);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        FieldWindow w(format);
        RandomRun run(w, format);
        w.click(format, Day);
        const QString separators = w.ctrl->GetWindowText().c_str();
        for (int step = 0; step < 2000; ++step) {
            const QString before = run.edit()->text();
            std::string what;
            // -1: no part may change; 3: any may (a paste, a day picked).
            int acted = -1;
            QString expected; // when set, the text after
            if (!w.ctrl->hasFocus()) {
                // Back into the field: Tab or Shift+Tab from its neighbour, or a click.
                const int how = pick(0, 2);
                if (how == 0 && w.before->hasFocus()) {
                    run.key(Qt::Key_Tab);
                    what = "Tab back in";
                } else if (how == 1 && w.after->hasFocus()) {
                    run.key(Qt::Key_Backtab, Qt::ShiftModifier);
                    what = "Shift+Tab back in";
                } else {
                    const int at = pick(0, 9);
                    qvtest::ClickDateTimeField(w.ctrl, at);
                    what = "click back in at " + std::to_string(at);
                }
                ASSERT_TRUE(w.ctrl->hasFocus()) << what;
            } else {
                ASSERT_GE(run.selectedPart(), 0) << "step " << step << ": " << before.toStdString();
                const int target = run.actedOn();
                const int kind =
                    std::discrete_distribution<int>({10, 3, 1, 2, 4, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1})(rng);
                switch (kind) {
                case 0: { // a digit
                    const char digit = static_cast<char>('0' + pick(0, 9));
                    run.key(static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')));
                    what = std::string("digit ") + digit;
                    acted = target;
                    break;
                }
                case 1: { // a separator
                    static const Qt::Key seps[] = {Qt::Key_Minus, Qt::Key_Slash, Qt::Key_Period};
                    const Qt::Key k = seps[pick(0, 2)];
                    run.key(k);
                    what = "separator " + std::to_string(k);
                    break;
                }
                case 2: { // a letter or a space
                    static const Qt::Key others[] = {Qt::Key_A, Qt::Key_X, Qt::Key_Space};
                    const Qt::Key k = others[pick(0, 2)];
                    run.key(k, pick(0, 1) ? Qt::ShiftModifier : Qt::NoModifier);
                    what = "letter " + std::to_string(k);
                    break;
                }
                case 3: { // Backspace or Delete
                    const Qt::Key k = pick(0, 1) ? Qt::Key_Backspace : Qt::Key_Delete;
                    acted = target;
                    run.key(k);
                    what = "erase " + std::to_string(k);
                    break;
                }
                case 4: { // Up or Down, with or without Ctrl, Shift or Alt (Alt+Down opens the calendar)
                    static const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ControlModifier,
                                                                 Qt::ShiftModifier, Qt::AltModifier};
                    const Qt::KeyboardModifiers m = mods[pick(0, 3)];
                    const Qt::Key k = pick(0, 1) ? Qt::Key_Up : Qt::Key_Down;
                    if (k == Qt::Key_Down && m == Qt::AltModifier)
                        continue; // the calendar's, below
                    acted = target;
                    run.key(k, m);
                    what = "step " + std::to_string(k) + " with " + std::to_string(m);
                    break;
                }
                case 5: { // Page Up or Page Down
                    acted = target;
                    const Qt::Key k = pick(0, 1) ? Qt::Key_PageUp : Qt::Key_PageDown;
                    run.key(k);
                    what = "page " + std::to_string(k);
                    break;
                }
                case 6: { // Left, Right, Home or End, with or without Shift
                    static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
                    const Qt::Key k = moves[pick(0, 3)];
                    run.key(k, pick(0, 1) ? Qt::ShiftModifier : Qt::NoModifier);
                    what = "move " + std::to_string(k);
                    break;
                }
                case 7: { // Return, keypad Enter or Escape
                    const int which = pick(0, 2);
                    if (which == 0)
                        run.key(Qt::Key_Return);
                    else if (which == 1)
                        run.key(Qt::Key_Enter, Qt::KeypadModifier);
                    else
                        run.key(Qt::Key_Escape);
                    what = "Return, Enter or Escape " + std::to_string(which);
                    break;
                }
                case 8: { // Tab or Shift+Tab: out of the field
                    if (pick(0, 1))
                        run.key(Qt::Key_Tab);
                    else
                        run.key(Qt::Key_Backtab, Qt::ShiftModifier);
                    what = "Tab out";
                    ASSERT_FALSE(w.ctrl->hasFocus()) << what;
                    break;
                }
                case 9: // Ctrl+A
                    run.key(Qt::Key_A, Qt::ControlModifier);
                    what = "Ctrl+A";
                    ASSERT_EQ(run.selectedPart(), 3);
                    break;
                case 10: { // paste: a date in the field's format or a few characters
                    QString text;
                    if (pick(0, 1)) {
                        text = Shown(format, QDate(pick(1700, 2099), pick(1, 12), pick(1, 28)));
                    } else {
                        static const char chars[] = "0123456789-/.x ";
                        for (int n = pick(1, 8); n > 0; --n)
                            text += QLatin1Char(chars[pick(0, static_cast<int>(sizeof chars) - 2)]);
                    }
                    QGuiApplication::clipboard()->setText(text);
                    if (pick(0, 1)) {
                        run.key(Qt::Key_V, Qt::ControlModifier);
                        what = "Ctrl+V " + text.toStdString();
                    } else {
                        ChooseEntry(w.ctrl, "Paste");
                        what = "menu Paste " + text.toStdString();
                    }
                    acted = 3;
                    break;
                }
                case 11: { // the wheel
                    acted = target;
                    const int notches = pick(0, 1) ? 1 : -1;
                    run.wheel(notches);
                    what = "wheel " + std::to_string(notches);
                    break;
                }
                case 12: { // a click on the text
                    const int at = pick(0, 9);
                    qvtest::ClickDateTimeField(w.ctrl, at);
                    what = "click at " + std::to_string(at);
                    break;
                }
                case 13: // a click outside the field
                    QTest::mouseClick(w.after, Qt::LeftButton);
                    what = "click outside";
                    ASSERT_FALSE(w.ctrl->hasFocus());
                    break;
                case 14: { // the calendar
                    const int how = pick(0, 2);
                    if (how == 0)
                        run.key(Qt::Key_F4);
                    else if (how == 1)
                        run.key(Qt::Key_Down, Qt::AltModifier);
                    else
                        QTest::mouseClick(w.ctrl, Qt::LeftButton, {},
                                          QPoint(w.ctrl->width() - 6, w.ctrl->height() / 2));
                    QWidget* popup = QApplication::activePopupWidget();
                    ASSERT_NE(popup, nullptr) << "opened by " << how;
                    auto* calendar = popup->findChild<QCalendarWidget*>();
                    ASSERT_NE(calendar, nullptr);
                    // Opening writes nothing.
                    ASSERT_EQ(run.edit()->text(), before);
                    const int moves = pick(0, 3);
                    for (int i = 0; i < moves; ++i) {
                        static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                                         Qt::Key_Down};
                        QTest::keyClick(QApplication::focusWidget(), arrows[pick(0, 3)]);
                    }
                    const QString moved = moves > 0 ? Shown(format, calendar->selectedDate()) : before;
                    const int close = pick(0, 3);
                    if (close == 0) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        expected = before;
                    } else if (close == 1) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        expected = moved;
                    } else if (close == 2) {
                        // A day of the month shown that no neighbour's week shows too.
                        auto* grid = calendar->findChild<QTableView*>();
                        ASSERT_NE(grid, nullptr);
                        const int day = pick(10, 20);
                        QModelIndex cell;
                        for (int r = 1; r < grid->model()->rowCount() && !cell.isValid(); ++r)
                            for (int c = 0; c < grid->model()->columnCount(); ++c)
                                if (grid->model()->index(r, c).data().toInt() == day)
                                    cell = grid->model()->index(r, c);
                        ASSERT_TRUE(cell.isValid());
                        expected = Shown(format, QDate(calendar->yearShown(), calendar->monthShown(), day));
                        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                          grid->visualRect(cell).center());
                    } else {
                        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-10, popup->height() + 30));
                        expected = moved;
                    }
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    what = "calendar opened by " + std::to_string(how) + ", " + std::to_string(moves) +
                           " moves, closed by " + std::to_string(close);
                    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << what;
                    ASSERT_TRUE(w.ctrl->hasFocus()) << what;
                    acted = 3;
                    break;
                }
                }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ", " + what + " on " + before.toStdString());
            const QString after = run.edit()->text();
            ASSERT_EQ(after.size(), before.size()) << after.toStdString();
            if (!expected.isNull()) {
                ASSERT_EQ(after.toStdString(), expected.toStdString());
            } else {
                for (int i = 0; i < after.size(); ++i) {
                    const bool inActed =
                        acted == 3 || (acted >= 0 && i >= kSpans[format][acted].at &&
                                       i < kSpans[format][acted].at + kSpans[format][acted].width);
                    if (!inActed) {
                        ASSERT_EQ(after[i], before[i]) << "at " << i << " in " << after.toStdString();
                    }
                }
            }
            // The separators stay where they are; every part holds digits only.
            for (int i = 0; i < after.size(); ++i)
                ASSERT_TRUE(after[i] == separators[i] || (after[i].isDigit() && separators[i].isDigit()))
                    << "at " << i << " in " << after.toStdString();
            if (w.ctrl->hasFocus()) {
                ASSERT_GE(run.selectedPart(), 0) << run.edit()->selectedText().toStdString();
            }
            ExpectReadsWhatItShows(format, w.ctrl);
            if (::testing::Test::HasFatalFailure())
                return;
            // Now and then the host writes a date of its own.
            if (pick(0, 60) == 0) {
                const int y = pick(1900, 2099);
                const int m = pick(1, 12);
                w.ctrl->SetTime(COleDateTime(y, m, pick(1, QDate(y, m, 1).daysInMonth()), 0, 0, 0));
                qvtest::ClickDateTimeField(w.ctrl, pick(0, 9));
            }
        }
    }
}

// The wheel steps the part under the caret and no other: the 31st stays the
// 31st in a month that has no 31st, and the field then reads no date.
TEST(DatePartsAsTyped, TheWheelStepsOnlyThePartUnderTheCaret) {
    const struct {
        int format;
        Part clicked;
        int notches; // up when positive
        const char* shown;
        bool bDate;
    } cases[] = {
        {2, Month, 1, "31/04/1968", false},  {2, Month, 2, "31/05/1968", true},
        {1, Month, -1, "02/31/1968", false}, {0, Year, 1, "1969-03-31", true},
        {0, Day, 1, "1968-03-31", true}, // the month's last day already
        {1, Day, -2, "03/29/1968", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        FieldWindow w(c.format);
        w.ctrl->SetTime(COleDateTime(1968, 3, 31, 0, 0, 0));
        w.click(c.format, c.clicked);
        // A turn over the line edit goes on to the field, which the edit leaves it to.
        const QPointF at(w.ctrl->width() / 2.0, w.ctrl->height() / 2.0);
        for (int i = 0; i < std::abs(c.notches); ++i) {
            QWheelEvent wheel(at, w.ctrl->mapToGlobal(at), QPoint(), QPoint(0, c.notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.ctrl, &wheel);
        }
        EXPECT_EQ(w.ctrl->GetWindowText(), c.shown);
        COleDateTime d;
        EXPECT_EQ(w.ctrl->GetTime(d) != FALSE, c.bDate);
    }
}

// Tab and Shift+Tab go on to the controls after and before the field in Qt's
// own focus chain, whichever of its parts is selected: its parts are no stops.
TEST(DatePartsAsTyped, TabAndShiftTabLeaveTheFieldFromEveryPart) {
    for (int format = 0; format < 3; ++format) {
        for (Part part : {Year, Month, Day}) {
            SCOPED_TRACE(std::to_string(format) + " part " + std::to_string(part));
            FieldWindow w(format);
            const CString shown = w.ctrl->GetWindowText();
            w.click(format, part);
            ASSERT_TRUE(w.ctrl->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(w.after->hasFocus());
            w.click(format, part);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(w.before->hasFocus());
            EXPECT_EQ(w.ctrl->GetWindowText(), shown);
        }
    }
}

// The right-click menu holds nothing that cuts, deletes or undoes around the
// parts; its Paste types the clipboard as the keys would.
TEST(DatePartsAsTyped, TheMenuCopiesPastesAndSelectsButEditsNothingElse) {
    FieldWindow w(0);
    w.window.show();
    w.click(0, Month);
    QMenu* menu = OpenMenu(w.ctrl);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> names;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            names.push_back(EntryName(action).toStdString());
    }
    menu->close();
    EXPECT_EQ(names, (std::vector<std::string>{"Copy", "Paste", "Select All"}));

    ChooseEntry(w.ctrl, "Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "04");
    ChooseEntry(w.ctrl, "Select All");
    EXPECT_EQ(w.edit()->selectedText(), "1968-04-12");
    // From the year: x is no digit, 1999 fills the year, / follows a part that
    // moved on by itself, 7 can start no two-digit month, - likewise, 04, y.
    QGuiApplication::clipboard()->setText("x1999/7-04y");
    ChooseEntry(w.ctrl, "Paste");
    EXPECT_EQ(w.ctrl->GetWindowText(), "1999-07-04");
    COleDateTime d;
    ASSERT_TRUE(w.ctrl->GetTime(d));
    EXPECT_EQ(d.GetDay(), 4);
}
