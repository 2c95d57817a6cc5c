// The dialogs' date fields open the same calendar as the period fields: a
// screen reader reads each day by its whole date in the program's language,
// the focused one too, and each column by its weekday.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "core/globals.h"
#include "platform/qt/platform_qt.h"
#include "tests/ui/ui_test_support.h"

namespace {

std::string Name(QAccessibleInterface* iface) {
    return iface != nullptr ? iface->text(QAccessible::Name).toStdString() : std::string("(none)");
}

// 12 October 2026 is a Monday; English weeks begin on Sunday, German ones on
// Monday, so the first row of the grid starts on 27 or 28 September.
struct Case {
    int lang;
    const char* firstColumn;
    const char* firstDay;
    const char* focused;
    const char* afterRight;
};

} // namespace

TEST(DialogCalendarNames, AltDownOpensACalendarWhoseDaysReadAsWholeDates) {
    qvtest::LanguageTablesGuard tables;
    const Case cases[] = {
        {1, "Sunday", "Sunday, September 27, 2026", "Monday, October 12, 2026", "Tuesday, October 13, 2026"},
        {3, "Montag", "Montag, 28. September 2026", "Montag, 12. Oktober 2026", "Dienstag, 13. Oktober 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        g_nCurrentLang = c.lang;
        UseLanguageForQt(c.lang);
        QWidget host;
        host.resize(300, 240);
        auto* pField = new CDateTimeCtrl(&host);
        pField->setGeometry(20, 20, 120, 24);
        pField->SetTime(COleDateTime(2026, 10, 12, 0, 0, 0));
        ASSERT_TRUE(qvtest::ShowActive(&host));
        pField->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QWidget* pPopup = QApplication::activePopupWidget();
        ASSERT_NE(pPopup, nullptr);
        auto* pCal = pPopup->findChild<QCalendarWidget*>();
        ASSERT_NE(pCal, nullptr);
        ASSERT_TRUE(pCal->window()->isVisible());
        auto* pGrid = pCal->findChild<QTableView*>();
        ASSERT_NE(pGrid, nullptr);
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pGrid);
        ASSERT_NE(pIface, nullptr);
        QAccessibleTableInterface* pTable = pIface->tableInterface();
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->columnDescription(0).toStdString(), c.firstColumn);
        EXPECT_EQ(Name(pTable->cellAt(1, 0)), c.firstDay);
        EXPECT_EQ(Name(pIface->focusChild()), c.focused);
        QTest::keyClick(pGrid, Qt::Key_Right);
        EXPECT_EQ(Name(pIface->focusChild()), c.afterRight);
        QTest::keyClick(pGrid, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
