// The period fields from the keyboard: Alt+Down opens a field's calendar, as F4
// does and as in the dialogs' date fields, on every Review Data screen and in
// Print & Export; a plain Down steps the date and opens nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/calendar_popup.h"
#include "controls/date_time_edit_ctrl.h"
#include "core/frame_messages.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/pane_view.h"
#include "views/print_export_dlg.h"

namespace {

class PeriodFieldKeys : public qvtest::TwoUsersOneReadingTest {};

const struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
} kKeys[] = {
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier, true},
    {"F4", Qt::Key_F4, Qt::NoModifier, true},
    {"Down", Qt::Key_Down, Qt::NoModifier, false},
};

// Presses the key in each period field of `top`, which shows and is active;
// a calendar that opened is closed with Esc. Returns, per field, whether its
// calendar opened, and leaves none open.
std::vector<bool> OpenedBy(QWidget* top, const KeyCase& k) {
    std::vector<bool> opened;
    for (CDateTimeEditCtrl* field : top->findChildren<CDateTimeEditCtrl*>()) {
        if (!field->isVisibleTo(top))
            continue;
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        CCalendarPopup* popup = field->GetPopup();
        const bool open =
            popup != nullptr && popup->isVisible() && QApplication::activePopupWidget() == popup;
        opened.push_back(open);
        if (open) {
            QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
            QTest::keyClick(target, Qt::Key_Escape);
        }
        EXPECT_EQ(field->GetPopup(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return opened;
}

} // namespace

TEST_F(PeriodFieldKeys, AltDownOpensTheCalendarOnEveryReviewDataScreen) {
    CMainFrame frame;
    frame.m_runUserSettings = [] {};
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    ASSERT_TRUE(qvtest::ShowActive(&frame));
    // The daily table, the three graphs and the summary: two fields each.
    for (int slot : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(slot);
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
        for (const KeyCase& k : kKeys) {
            SCOPED_TRACE(k.name);
            EXPECT_EQ(OpenedBy(frame.View(slot), k), std::vector<bool>(2, k.opens));
        }
    }
}

TEST_F(PeriodFieldKeys, AltDownOpensTheCalendarInPrintAndExport) {
    CPrintExportDlg dlg;
    ASSERT_TRUE(qvtest::ShowActive(&dlg));
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(OpenedBy(&dlg, k), std::vector<bool>(2, k.opens));
    }
}
