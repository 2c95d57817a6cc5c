// Review Data from the keyboard: a tab or navigation button pressed with Space
// or Enter leaves the focus on that same tab or button of the screen it shows
// (a click leaves it on the screen's first control, as before), and on a
// screen smaller than the frame each screen opens at its top left, the page
// following the focus only once it moves by keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/pane_view.h"

namespace {

class ReviewKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(qvtest::TwoUsersOneReading(m_env));
        m_frame = std::make_unique<CMainFrame>();
        m_frame->m_runUserSettings = [] {};
        m_frame->m_runManualInput = [] {};
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    }
    void TearDown() override {
        m_frame.reset();
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The frame's page on the tests' 800 by 600 screen, or nullptr where the
    // test program has no such screen.
    QScrollArea* ShowOnSmallScreen() {
        QScreen* small = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QLatin1String("small"))
                small = s;
        if (small == nullptr)
            return nullptr;
        m_frame->move(small->availableGeometry().topLeft() + QPoint(10, 10));
        EXPECT_TRUE(qvtest::ShowActive(m_frame.get()));
        return m_frame->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"));
    }

    QWidget* Control(int slot, const char* name) const {
        QWidget* view = m_frame->View(slot);
        return view != nullptr ? view->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    }

    // The control of the shown screen that holds the focus, by name.
    std::string Focused() const {
        QWidget* view = m_frame->View(m_frame->ShownSlot());
        for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
            if (w->parentWidget() == view)
                return w->objectName().toStdString();
        return "(none on slot " + std::to_string(m_frame->ShownSlot()) + ")";
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::LanguageTablesGuard m_tables;
    std::unique_ptr<CMainFrame> m_frame;
};

// The control lies wholly in the page's view.
bool WhollyInView(QScrollArea* area, QWidget* control) {
    const QRect place(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    return area->viewport()->rect().contains(place);
}

enum class Press { Space, Enter, KeypadEnter, Click };

void PressButton(QWidget* button, Press how) {
    if (how == Press::Click) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    button->setFocus(Qt::TabFocusReason);
    if (how == Press::Space)
        QTest::keyClick(button, Qt::Key_Space);
    else
        QTest::keyClick(button, how == Press::Enter ? Qt::Key_Return : Qt::Key_Enter,
                        how == Press::KeypadEnter ? Qt::KeypadModifier : Qt::NoModifier);
}

} // namespace

// Each tab and the all-data button of the Review Data screens, pressed from
// the keyboard, leaves the focus on the same tab (the screen's own tab, its
// picture) or button of the screen shown; pressed with the mouse, the focus
// goes to the screen's first control. The start page has no such button: its
// first control takes the focus.
TEST_F(ReviewKeyboard, AButtonPressedByKeyboardKeepsTheFocusOnTheSameButtonOfTheScreenShown) {
    ASSERT_TRUE(qvtest::ShowActive(m_frame.get()));
    const struct {
        int from;
        const char* button;
        Press how;
        int to;
        const char* focused;
    } cases[] = {
        {3, "IDC_1004", Press::Space, 7, "IDC_1012"},       // all data: summary tab
        {3, "IDC_1005", Press::Enter, 4, "IDC_1016"},       // all data: by-date tab
        {3, "IDC_1010", Press::KeypadEnter, 6, "IDC_1018"}, // all data: by-mealtime tab
        {7, "IDC_1162", Press::Space, 3, "IDC_1015"},       // summary: all-data tab
        {7, "IDC_1003", Press::Enter, 3, "IDC_1014"},       // summary: all-data button
        {7, "IDC_1165", Press::Space, 5, "IDC_1017"},       // summary: by-time tab
        {4, "IDC_1150", Press::Space, 3, "IDC_1015"},       // by date: all-data tab
        {4, "IDC_1147", Press::Enter, 7, "IDC_1012"},       // by date: summary tab
        {5, "IDC_1031", Press::Space, 3, "IDC_1014"},       // by time: all-data button
        {6, "IDC_1158", Press::Enter, 5, "IDC_1017"},       // by mealtime: by-time tab
        {6, "IDC_1039", Press::KeypadEnter, 3, "IDC_1014"}, // by mealtime: all-data button
        {3, "IDC_1006", Press::Space, 1, "IDC_1000"},       // all data: start page
        {3, "IDC_1004", Press::Click, 7, "IDC_1008"},       {4, "IDC_1148", Press::Click, 5, "IDC_1035"},
        {7, "IDC_1003", Press::Click, 3, "IDC_1006"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, c.from);
        QWidget* button = Control(c.from, c.button);
        ASSERT_NE(button, nullptr);
        // The controls of the screen shown that take the focus on the way: a
        // screen reader would read each.
        std::vector<std::string> passed;
        QWidget* to = m_frame->View(c.to);
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            const std::string name = now != nullptr ? now->objectName().toStdString() : std::string();
            if (now != nullptr && to != nullptr && now != to && to->isAncestorOf(now) &&
                (passed.empty() || passed.back() != name))
                passed.push_back(name);
        });
        PressButton(button, c.how);
        QObject::disconnect(watch);
        EXPECT_EQ(m_frame->ShownSlot(), c.to);
        EXPECT_EQ(Focused(), c.focused);
        EXPECT_EQ(passed, std::vector<std::string>{c.focused});
    }
}

// From the own tab that took the focus, Tab and Shift+Tab go on to the tabs
// beside it; the picture reads as its tab, focused; Tab never stops on it.
TEST_F(ReviewKeyboard, FromTheOwnTabTabGoesOnToItsNeighbours) {
    ASSERT_TRUE(qvtest::ShowActive(m_frame.get()));
    const struct {
        int from;
        const char* button;
        Qt::KeyboardModifiers modifiers;
        const char* next;
        const char* name;
    } cases[] = {
        {3, "IDC_1004", Qt::NoModifier, "IDC_1164", "summary data"},
        {3, "IDC_1004", Qt::ShiftModifier, "IDC_1162", "summary data"},
        {7, "IDC_1162", Qt::NoModifier, "IDC_1004", "total data"},
        // The User box stands left of the tabs, in their row; the period below.
        {7, "IDC_1162", Qt::ShiftModifier, "IDC_USER", "total data"},
        {3, "IDC_1010", Qt::NoModifier, "IDC_PERIOD", "before/after meal"},
        {3, "IDC_1010", Qt::ShiftModifier, "IDC_1158", "before/after meal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, c.from);
        PressButton(Control(c.from, c.button), Press::Space);
        QWidget* own = QApplication::focusWidget();
        ASSERT_NE(own, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(own);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_TRUE(iface->state().focused);
        QTest::keyClick(own, Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(Focused(), c.next);
        // Back the other way Tab passes the picture by.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        c.modifiers == Qt::NoModifier ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(QApplication::focusWidget(), own);
    }
}

// On the 800 by 600 screen every screen opens at its top left, from a page
// scrolled anywhere, whether the frame shows it or a button pressed by mouse or
// keyboard; the first Tab after that brings the focused control into view.
TEST_F(ReviewKeyboard, OnASmallScreenEachScreenOpensAtItsTopLeft) {
    QScrollArea* page = ShowOnSmallScreen();
    if (page == nullptr)
        GTEST_SKIP() << "the test screens need the offscreen platform of the test program";
    QScrollBar* across = page->horizontalScrollBar();
    QScrollBar* down = page->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    const struct {
        int from;
        const char* button; // nullptr: the frame shows the screen
        Press how;
        int to;
    } cases[] = {
        {1, nullptr, Press::Click, 3},    {3, nullptr, Press::Click, 7},    {7, nullptr, Press::Click, 4},
        {4, nullptr, Press::Click, 6},    {1, "IDC_1001", Press::Space, 3}, {3, "IDC_1004", Press::Enter, 7},
        {7, "IDC_1003", Press::Space, 3}, {4, "IDC_1031", Press::Enter, 3}, {3, "IDC_1005", Press::Click, 4},
        {3, "IDC_1006", Press::Space, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, c.from);
        if (c.button != nullptr) {
            QWidget* button = Control(c.from, c.button);
            ASSERT_NE(button, nullptr);
            PressButton(button, c.how);
        } else {
            across->setValue(across->maximum());
            down->setValue(down->maximum());
            m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, c.to);
        }
        ASSERT_EQ(m_frame->ShownSlot(), c.to);
        EXPECT_EQ(across->value(), 0);
        EXPECT_EQ(down->value(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(WhollyInView(page, QApplication::focusWidget())) << Focused();
    }
}
