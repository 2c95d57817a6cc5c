// The dialogs' date picker: the three date formats, typed texts, and days
// that do not exist.

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>

#include "controls/date_time_ctrl.h"
#include "tests/ui/ui_test_support.h"

TEST(DateTimeCtrl, ShowsTheDateInEachFormat) {
    const struct {
        int format;
        const char* shown;
    } cases[] = {{0, "1980-05-17"}, {1, "05/17/1980"}, {2, "17/05/1980"}, {7, "1980-05-17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        CDateTimeCtrl ctrl;
        ctrl.SetDateFormat(c.format);
        ASSERT_TRUE(ctrl.SetTime(COleDateTime(1980, 5, 17, 0, 0, 0)));
        EXPECT_EQ(ctrl.GetWindowText(), c.shown);
    }
}

TEST(DateTimeCtrl, ReadsTypedTextsAndRefusesDaysThatDoNotExist) {
    const struct {
        int format;
        const char* typed;
        bool valid;
        int year, month, day;
    } cases[] = {
        {0, "2099-12-31", true, 2099, 12, 31},
        {1, "12/31/2099", true, 2099, 12, 31},
        {2, "31/12/2099", true, 2099, 12, 31},
        // Outside the dialogs' years: read, so that the dialog gives its range message.
        {1, "12/31/1699", true, 1699, 12, 31},
        {0, "1699-12-31", true, 1699, 12, 31},
        {2, "01/01/2100", true, 2100, 1, 1},
        {2, "29/02/1980", true, 1980, 2, 29},
        {1, "02/30/1980", false, 0, 0, 0},
        {2, "29/02/1981", false, 0, 0, 0},
        {0, "2011-04-31", false, 0, 0, 0},
        // A whole date over another takes every field, the day included.
        {2, "05/03/2011", true, 2011, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDateTimeCtrl ctrl;
        ctrl.SetDateFormat(c.format);
        ctrl.SetTime(COleDateTime(2026, 12, 16, 0, 0, 0));
        qvtest::TypeDate(&ctrl, c.typed);
        // Not put right quietly (30 February is not made the 29th).
        EXPECT_EQ(ctrl.GetWindowText(), c.typed);
        COleDateTime d;
        EXPECT_EQ(ctrl.GetTime(d) != FALSE, c.valid);
        if (c.valid) {
            EXPECT_EQ(d.GetYear(), c.year);
            EXPECT_EQ(d.GetMonth(), c.month);
            EXPECT_EQ(d.GetDay(), c.day);
        } else {
            EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
        }
    }
}

TEST(DateTimeCtrl, LeavingTheFieldKeepsADayThatDoesNotExist) {
    CDateTimeCtrl ctrl;
    ctrl.SetDateFormat(1);
    ctrl.SetTime(COleDateTime(1975, 1, 1, 0, 0, 0));
    qvtest::TypeDate(&ctrl, "02/30/1980");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&ctrl, &out);
    // Not the last good date, which would be read as if the user had typed it.
    EXPECT_EQ(ctrl.GetWindowText(), "02/30/1980");
    COleDateTime d;
    EXPECT_FALSE(ctrl.GetTime(d));
}

// One click into the field picks the part of the date under the pointer; digits
// then replace that part and move on to the next, so a whole date can be typed
// straight after the click.
TEST(DateTimeCtrl, AClickPicksThePartThatDigitsReplace) {
    const struct {
        int format;
        int clickAt; // a character of the part clicked
        const char* typed;
        const char* shown;
        int year, month, day;
    } cases[] = {
        {0, 0, "19800517", "1980-05-17", 1980, 5, 17},
        {1, 0, "05171980", "05/17/1980", 1980, 5, 17},
        {2, 0, "17051980", "17/05/1980", 1980, 5, 17},
        // A part in the middle or at the end: only it and those after it change.
        {0, 5, "0517", "2026-05-17", 2026, 5, 17},
        {1, 4, "04", "12/04/2026", 2026, 12, 4},
        {2, 7, "1999", "16/12/1999", 1999, 12, 16},
        {1, 1, "01", "01/16/2026", 2026, 1, 16}, // the second digit of the month
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " after a click at " + std::to_string(c.clickAt));
        QWidget window;
        auto* ctrl = new CDateTimeCtrl(&window);
        ctrl->setGeometry(10, 10, 120, 25);
        ctrl->SetDateFormat(c.format);
        ctrl->SetTime(COleDateTime(2026, 12, 16, 0, 0, 0));
        qvtest::ClickDateTimeField(ctrl, c.clickAt);
        ASSERT_TRUE(ctrl->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(ctrl->GetWindowText(), c.shown);
        COleDateTime d;
        ASSERT_TRUE(ctrl->GetTime(d));
        EXPECT_EQ(d.GetYear(), c.year);
        EXPECT_EQ(d.GetMonth(), c.month);
        EXPECT_EQ(d.GetDay(), c.day);
    }
}
