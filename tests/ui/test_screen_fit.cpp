// A window larger than the screen it opens on (the 1024 by 768 frame, the large
// dialogs on the tests' 800 by 600 screen) opens no larger than that screen's
// free area, title bar on it, its content scrolling so that Tab reaches every
// control; on the large screen it is as it always was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/pane_view.h"
#include "views/print_export_dlg.h"
#include "views/screen_fit.h"
#include "views/user_settings_dlg.h"

namespace {

QScreen* NamedScreen(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name))
            return s;
    return nullptr;
}

QScrollArea* FitArea(QWidget* window) {
    return window->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"));
}

// The scroll area shows as much of the control as it can: all of it, or, of
// a list larger than the view, the view full.
bool InView(QScrollArea* area, QWidget* control) {
    const QRect place(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    const QRect view = area->viewport()->rect();
    const QRect shown = place & view;
    return shown.width() == std::min(place.width(), view.width()) &&
           shown.height() == std::min(place.height(), view.height());
}

// Opens the window with its top left corner at `at`, as a window manager
// would place it there.
bool ShowAt(QWidget* window, const QPoint& at) {
    window->move(at);
    return qvtest::ShowActive(window);
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        m_small = NamedScreen("small");
        m_large = NamedScreen("large");
        if (m_small == nullptr || m_large == nullptr)
            GTEST_SKIP() << "the test screens need the offscreen platform of the test program";
        ASSERT_NO_FATAL_FAILURE(qvtest::TwoUsersOneReading(m_env));
        // The list of data opens on the period's last day, which has the reading.
        g_nSelectedDayRow = PeriodState::m_nDayCount - 1;
    }
    void TearDown() override {
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The room the window's own size may take on the screen: its free area
    // less the window manager's caption and borders.
    static QSize Room(QScreen* screen, QWidget* window) {
        return screen->availableGeometry().size() - (window->frameGeometry().size() - window->size());
    }

    QScreen* m_small = nullptr;
    QScreen* m_large = nullptr;
    qvtest::IsolatedEnvironment m_env;
    qvtest::LanguageTablesGuard m_tables;
    qvtest::ReportGlobals m_globals;
    qvtest::ModalAnswerer m_answerer;
};

} // namespace

TEST_F(ScreenFit, FrameOnASmallScreenScrollsItsViewsAndTabBringsEachControlIntoView) {
    CMainFrame frame;
    frame.m_runUserSettings = [] {};
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    const QRect area = m_small->availableGeometry();
    // Placed partly off the screen's right and bottom edges.
    ASSERT_TRUE(ShowAt(&frame, area.topLeft() + QPoint(300, 200)));

    QScrollArea* scroll = FitArea(&frame);
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(frame.width(), Room(m_small, &frame).width());
    EXPECT_LE(frame.height(), Room(m_small, &frame).height());
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
    EXPECT_EQ(scroll->geometry(), frame.rect());
    EXPECT_EQ(scroll->widget()->size(), QSize(CPaneView::kWidth, CPaneView::kHeight));
    // The whole frame, title bar first, on the screen it opened on.
    EXPECT_TRUE(area.contains(frame.frameGeometry()));

    // A view made after the fit goes into the page as well.
    frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, 3);
    QWidget* review = frame.View(3);
    EXPECT_EQ(review->parentWidget(), scroll->widget());
    EXPECT_TRUE(review->isVisible());
    // The screen opens at its top left, though its first control, the home
    // button at the far right, takes the focus.
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    // The buttons at the far right and the list at the bottom are reached by
    // Tab and scrolled into view, the home button too once Tab comes round to it.
    for (const char* name : {"IDC_1011", "IDC_LIST", "IDC_1006"}) {
        QWidget* control = review->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        QWidget* before = nullptr;
        for (int i = 0; i < 30 && QApplication::focusWidget() != control &&
                        !control->isAncestorOf(QApplication::focusWidget());
             ++i) {
            before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget())) << name;
        EXPECT_TRUE(InView(scroll, control)) << name;
    }
}

TEST_F(ScreenFit, FrameOnALargeScreenIsAsBefore) {
    CMainFrame frame;
    frame.m_runUserSettings = [] {};
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    const QPoint placed = frame.pos();
    ASSERT_TRUE(qvtest::ShowActive(&frame));
    EXPECT_EQ(FitArea(&frame), nullptr);
    EXPECT_EQ(frame.size(), QSize(CPaneView::kWidth, CPaneView::kHeight));
    EXPECT_EQ(frame.pos(), placed);
    EXPECT_EQ(frame.View(1)->parentWidget(), &frame);
    frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, 3);
    EXPECT_EQ(frame.View(3)->parentWidget(), &frame);
}

// Each large dialog on the small screen: limited to the room, the page as large
// as the dialog was and painted as it was, its last control reached and shown.
TEST_F(ScreenFit, LargeDialogsOnASmallScreenScrollAndLookAsOnALargeOne) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* last;
    } dialogs[] = {
        {"user settings", [] { return std::make_unique<CUserSettingsDlg>(); }, "IDC_CLOSE"},
        {"list of data", [] { return std::make_unique<CDataListDlg>(); }, "IDC_TYPE"},
        {"print and export", [] { return std::make_unique<CPrintExportDlg>(); }, "IDC_SUMMARY_LIST"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> large = d.make();
        ASSERT_TRUE(ShowAt(large.get(), m_large->availableGeometry().topLeft() + QPoint(20, 20)));
        ASSERT_EQ(FitArea(large.get()), nullptr);
        const QSize full = large->size();
        const QImage asDesigned = large->grab().toImage();
        large->hide();

        std::unique_ptr<QDialog> dlg = d.make();
        ASSERT_TRUE(ShowAt(dlg.get(), m_small->availableGeometry().topLeft() + QPoint(50, 50)));
        QScrollArea* scroll = FitArea(dlg.get());
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(dlg->width(), Room(m_small, dlg.get()).width());
        EXPECT_LE(dlg->height(), Room(m_small, dlg.get()).height());
        // Only as wide as the content and its scroll bar need.
        EXPECT_LE(scroll->viewport()->width(), full.width());
        EXPECT_EQ(scroll->widget()->size(), full);
        EXPECT_TRUE(m_small->availableGeometry().contains(dlg->frameGeometry()));
        // The same pixels as on the large screen, the first control focused in both.
        EXPECT_EQ(scroll->widget()->grab().toImage().convertToFormat(asDesigned.format()), asDesigned);

        QWidget* last = dlg->findChild<QWidget*>(QString::fromLatin1(d.last));
        ASSERT_NE(last, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(last->hasFocus() || last->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(InView(scroll, last))
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << last->mapTo(scroll->viewport(), QPoint(0, 0)).x() << ","
            << last->mapTo(scroll->viewport(), QPoint(0, 0)).y() << " " << last->width() << "x"
            << last->height() << " view " << scroll->viewport()->width() << "x"
            << scroll->viewport()->height();
        // Esc is still the dialog's cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
    }
}

// A dialog that fits the small screen is left as it is there too.
TEST_F(ScreenFit, ADialogThatFitsIsLeftAlone) {
    CManualInputDlg dlg;
    const QSize size = dlg.size();
    ASSERT_TRUE(ShowAt(&dlg, m_small->availableGeometry().topLeft() + QPoint(40, 40)));
    EXPECT_EQ(FitArea(&dlg), nullptr);
    EXPECT_EQ(dlg.size(), size);
    EXPECT_EQ(dlg.pos(), m_small->availableGeometry().topLeft() + QPoint(40, 40));
}
