// Both calendars as a keyboard and screen reader user meets them, the dialogs'
// date field's and the period fields': opening one puts the focus on objects
// that read what they are, the day the field shows last, and Escape puts the
// field's text back as it was when the calendar opened, whatever day the
// arrows moved to in between.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "controls/date_time_edit_ctrl.h"
#include "core/globals.h"
#include "tests/ui/ui_test_support.h"

namespace {

struct Focused {
    std::string name;
    QAccessible::Role role;
    std::string className;
};

// What a screen reader is told is focused: each widget that takes the focus,
// or, for a view of items, the item it stands on.
class FocusRecorder : public QObject {
public:
    FocusRecorder() { qApp->installEventFilter(this); }
    ~FocusRecorder() override { qApp->removeEventFilter(this); }
    const std::vector<Focused>& focused() const { return m_focused; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::FocusIn && pObject->isWidgetType()) {
            QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pObject);
            if (pIface != nullptr && pIface->focusChild() != nullptr)
                pIface = pIface->focusChild();
            m_focused.push_back(
                pIface != nullptr
                    ? Focused{pIface->text(QAccessible::Name).toStdString(), pIface->role(),
                              pObject->metaObject()->className()}
                    : Focused{"(none)", QAccessible::NoRole, pObject->metaObject()->className()});
        }
        return false;
    }

private:
    std::vector<Focused> m_focused;
};

// One kind of date field, on 12 October 2026.
struct FieldKind {
    const char* name;
    std::function<QWidget*(QWidget* host)> make;
    std::function<std::string(QWidget* field)> text;
};

std::vector<FieldKind> Kinds() {
    return {
        {"the dialogs' date field",
         [](QWidget* host) -> QWidget* {
             auto* pField = new CDateTimeCtrl(host);
             pField->SetDateFormat(2);
             pField->SetTime(COleDateTime(2026, 10, 12, 0, 0, 0));
             return pField;
         },
         [](QWidget* field) { return static_cast<CDateTimeCtrl*>(field)->GetWindowText(); }},
        {"a period field",
         [](QWidget* host) -> QWidget* {
             auto* pField = new CDateTimeEditCtrl(host, 1201);
             pField->SetWindowText("2026-10-12");
             return pField;
         },
         [](QWidget* field) { return static_cast<CDateTimeEditCtrl*>(field)->GetWindowText(); }},
    };
}

} // namespace

TEST(CalendarOpening, TheFocusReadsWhatItIsAndEscapePutsTheDateBack) {
    qvtest::LanguageTablesGuard tables;
    g_nCurrentLang = 1;
    for (const FieldKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        QWidget host;
        host.resize(320, 260);
        QWidget* pField = kind.make(&host);
        pField->setGeometry(20, 20, 120, 24);
        ASSERT_TRUE(qvtest::ShowActive(&host));
        pField->setFocus(Qt::TabFocusReason);
        const std::string before = kind.text(pField);

        FocusRecorder recorder;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QWidget* pPopup = QApplication::activePopupWidget();
        ASSERT_NE(pPopup, nullptr);
        QCoreApplication::processEvents();
        const std::vector<Focused> focused = recorder.focused();
        ASSERT_FALSE(focused.empty());
        for (const Focused& f : focused) {
            SCOPED_TRACE(f.name + " of " + f.className);
            EXPECT_FALSE(f.name.empty());
            EXPECT_TRUE(f.role == QAccessible::Table || f.role == QAccessible::Cell) << f.role;
        }
        EXPECT_EQ(focused.back().name, "Monday, October 12, 2026");
        EXPECT_EQ(focused.back().role, QAccessible::Cell);

        // A week on, then Escape.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(pPopup->findChild<QCalendarWidget*>()->selectedDate(), QDate(2026, 10, 19));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(kind.text(pField), before);
    }
}
