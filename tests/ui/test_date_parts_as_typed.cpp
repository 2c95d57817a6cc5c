// A date typed part by part: each part changes only when the user types into
// it or steps it, whatever the clicks and keys in between, and the field reads
// back the date that it shows, or none when that is no calendar date.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <random>
#include <string>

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

struct FieldWindow {
    explicit FieldWindow(int format) {
        ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 10, 140, 25);
        ctrl->SetDateFormat(format);
        ctrl->SetTime(COleDateTime(1968, 4, 12, 0, 0, 0));
    }
    QLineEdit* edit() const { return ctrl->findChild<QLineEdit*>(); }
    void click(int format, Part part) const { qvtest::ClickDateTimeField(ctrl, kSpans[format][part].at); }

    QWidget window;
    CDateTimeCtrl* ctrl;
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

// Clicks on the parts, digits, Backspace and the four arrows in random order:
// after each, one whole part is selected, only the part that the key acted on
// has changed (a click or Left and Right change none), and the field reads
// back the date that it shows.
TEST(DatePartsAsTyped, RandomClicksAndKeysChangeNoPartTheyDidNotActOn) {
    std::mt19937 rng(20261217);
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        FieldWindow w(format);
        w.click(format, Day);
        QLineEdit* edit = w.edit();
        const auto selectedPart = [&]() -> int {
            for (int p = Year; p <= Day; ++p)
                if (edit->selectionStart() == kSpans[format][p].at &&
                    edit->selectedText().size() == kSpans[format][p].width)
                    return p;
            return -1;
        };
        for (int step = 0; step < 1500; ++step) {
            const QString before = edit->text();
            const int acted = selectedPart();
            ASSERT_GE(acted, 0) << "step " << step << ": " << before.toStdString();
            // A click, a digit (often, to fill whole dates), Backspace, Up, Down,
            // Left, Right, Page Up, Page Down.
            static const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Up,     Qt::Key_Down,    Qt::Key_Left,
                                           Qt::Key_Right,     Qt::Key_PageUp, Qt::Key_PageDown};
            const int kind = std::discrete_distribution<int>({2, 8, 1, 1, 1, 1, 1, 1, 1})(rng);
            std::string what;
            bool bChangesText = true;
            if (kind == 0) {
                const int at = std::uniform_int_distribution<int>(0, 9)(rng);
                qvtest::ClickDateTimeField(w.ctrl, at);
                what = "click at " + std::to_string(at);
                bChangesText = false;
            } else if (kind == 1) {
                const char digit = static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(rng));
                QTest::keyClick(QApplication::focusWidget(), digit);
                what = std::string("digit ") + digit;
            } else {
                const Qt::Key key = keys[kind - 2];
                QTest::keyClick(QApplication::focusWidget(), key);
                what = "key " + std::to_string(key);
                bChangesText = key != Qt::Key_Left && key != Qt::Key_Right;
            }
            SCOPED_TRACE("step " + std::to_string(step) + ", " + what + " on " + before.toStdString());
            const QString after = edit->text();
            ASSERT_EQ(after.size(), before.size()) << after.toStdString();
            const Span s = kSpans[format][acted];
            for (int i = 0; i < after.size(); ++i) {
                if (!bChangesText || i < s.at || i >= s.at + s.width) {
                    ASSERT_EQ(after[i], before[i]) << "at " << i << " in " << after.toStdString();
                }
            }
            ExpectReadsWhatItShows(format, w.ctrl);
            if (::testing::Test::HasFatalFailure())
                return;
            // Now and then the host writes a date of its own.
            if (std::uniform_int_distribution<int>(0, 60)(rng) == 0) {
                const int y = std::uniform_int_distribution<int>(1900, 2099)(rng);
                const int m = std::uniform_int_distribution<int>(1, 12)(rng);
                const int d = std::uniform_int_distribution<int>(1, QDate(y, m, 1).daysInMonth())(rng);
                w.ctrl->SetTime(COleDateTime(y, m, d, 0, 0, 0));
                qvtest::ClickDateTimeField(w.ctrl, std::uniform_int_distribution<int>(0, 9)(rng));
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
