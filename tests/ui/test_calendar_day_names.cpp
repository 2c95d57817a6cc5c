// What a screen reader reads in the period fields' calendar: every day, the
// neighbouring months' days and the focused one too, by its whole date in the
// program's language, and each column by its weekday; asked for by index, by
// row and column, as the focused child and through the grid's focus event.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "controls/calendar_popup.h"
#include "controls/date_mask_edit.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/popup_month_cal_ctrl.h"
#include "core/globals.h"
#include "platform/qt/platform_qt.h"
#include "tests/ui/ui_test_support.h"

namespace {

std::string Name(QAccessibleInterface* iface) {
    return iface != nullptr ? iface->text(QAccessible::Name).toStdString() : std::string("(none)");
}

bool IsBareNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

// A day asked for by the grid's row and column (row 0 holds the day names).
struct DayAt {
    int row;
    int column;
    const char* name;
};

// October 2026 begins on a Thursday; English weeks begin on Sunday, the others
// on Monday.
struct LanguageCase {
    int lang;
    std::vector<std::string> weekdays; // the seven columns, left to right
    std::vector<DayAt> days;
    const char* focused;    // 12 October, the field's date
    const char* afterRight; // one day on
    const char* afterDown;  // a week on from there
};

std::vector<LanguageCase> Languages() {
    return {
        {1,
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
         {{1, 0, "Sunday, September 27, 2026"},
          {1, 4, "Thursday, October 1, 2026"},
          {3, 1, "Monday, October 12, 2026"},
          {5, 6, "Saturday, October 31, 2026"},
          {6, 0, "Sunday, November 1, 2026"},
          {6, 6, "Saturday, November 7, 2026"}},
         "Monday, October 12, 2026",
         "Tuesday, October 13, 2026",
         "Tuesday, October 20, 2026"},
        {3,
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
         {{1, 0, "Montag, 28. September 2026"},
          {1, 3, "Donnerstag, 1. Oktober 2026"},
          {3, 0, "Montag, 12. Oktober 2026"},
          {5, 5, "Samstag, 31. Oktober 2026"},
          {5, 6, "Sonntag, 1. November 2026"},
          {6, 6, "Sonntag, 8. November 2026"}},
         "Montag, 12. Oktober 2026",
         "Dienstag, 13. Oktober 2026",
         "Dienstag, 20. Oktober 2026"},
        {2,
         {"pond\xC4\x9Bl\xC3\xAD", "\xC3\xBAter\xC3\xBD", "st\xC5\x99\x65\x64\x61", "\xC4\x8Dtvrtek",
          "p\xC3\xA1tek", "sobota", "ned\xC4\x9Ble"},
         {{1, 0, "pond\xC4\x9Bl\xC3\xAD 28. z\xC3\xA1\xC5\x99\xC3\xAD 2026"},
          {5, 6, "ned\xC4\x9Ble 1. listopadu 2026"}},
         "pond\xC4\x9Bl\xC3\xAD 12. \xC5\x99\xC3\xADjna 2026",
         "\xC3\xBAter\xC3\xBD 13. \xC5\x99\xC3\xADjna 2026",
         "\xC3\xBAter\xC3\xBD 20. \xC5\x99\xC3\xADjna 2026"},
        {4,
         {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
         {{1, 0, "lundi 28 septembre 2026"}, {5, 6, "dimanche 1 novembre 2026"}},
         "lundi 12 octobre 2026",
         "mardi 13 octobre 2026",
         "mardi 20 octobre 2026"},
    };
}

class CalendarDayNames : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.resize(300, 240);
        m_pCtrl = new CDateTimeEditCtrl(&m_host, 1201);
        m_pCtrl->setGeometry(20, 20, 114, 24);
        ASSERT_TRUE(qvtest::ShowActive(&m_host));
        m_pCtrl->setFocus();
    }
    void TearDown() override {
        m_pCtrl->CloseCalendar(FALSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The program in language lang, the field on 12 October 2026 and its
    // calendar opened with F4.
    bool OpenOnTwelfthOctober(int lang) { return OpenOn(lang, "2026-10-12"); }
    bool OpenOn(int lang, const char* date) {
        g_nCurrentLang = lang;
        UseLanguageForQt(lang);
        m_pCtrl->SetWindowText(date);
        QTest::keyClick(m_pCtrl->GetEdit(), Qt::Key_F4);
        return m_pCtrl->GetPopup() != nullptr && QApplication::activePopupWidget() == m_pCtrl->GetPopup();
    }
    void Close() {
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTableView* Grid() const { return m_pCtrl->GetMonthCalCtrl()->findChild<QTableView*>(); }
    QWidget* KeyTarget() const {
        QWidget* pPopup = QApplication::activePopupWidget();
        return pPopup && pPopup->focusWidget() ? pPopup->focusWidget() : pPopup;
    }
    // What a screen reader hears when the grid reports its focus moved: the
    // view names the child after its own header row and column.
    std::string FocusEventName() const {
        QTableView* pGrid = Grid();
        const QModelIndex current = pGrid->currentIndex();
        QAccessibleEvent event(pGrid, QAccessible::Focus);
        event.setChild((current.row() + 1) * (pGrid->model()->columnCount() + 1) + current.column() + 1);
        return Name(event.accessibleInterface());
    }

    qvtest::LanguageTablesGuard m_tables;
    QWidget m_host;
    CDateTimeEditCtrl* m_pCtrl = nullptr;
};

} // namespace

TEST_F(CalendarDayNames, EachDayByItsWholeDateAndEachColumnByItsWeekday) {
    for (const LanguageCase& c : Languages()) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(OpenOnTwelfthOctober(c.lang));
        QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(Grid());
        ASSERT_NE(pGrid, nullptr);
        QAccessibleTableInterface* pTable = pGrid->tableInterface();
        ASSERT_NE(pTable, nullptr);
        ASSERT_EQ(pTable->columnCount(), 7);
        ASSERT_EQ(pTable->rowCount(), 7); // the day names and six weeks

        std::vector<std::string> descriptions, headers, dayNameRow;
        for (int col = 0; col < 7; ++col) {
            descriptions.push_back(pTable->columnDescription(col).toStdString());
            dayNameRow.push_back(Name(pTable->cellAt(0, col)));
            QAccessibleInterface* pDay = pTable->cellAt(1, col);
            ASSERT_NE(pDay, nullptr);
            ASSERT_NE(pDay->tableCellInterface(), nullptr);
            const QList<QAccessibleInterface*> header = pDay->tableCellInterface()->columnHeaderCells();
            ASSERT_EQ(header.size(), 1);
            EXPECT_EQ(header[0]->role(), QAccessible::ColumnHeader);
            headers.push_back(Name(header[0]));
        }
        EXPECT_EQ(descriptions, c.weekdays);
        EXPECT_EQ(headers, c.weekdays);
        EXPECT_EQ(dayNameRow, c.weekdays);

        for (const DayAt& d : c.days) {
            SCOPED_TRACE(d.name);
            QAccessibleInterface* pCell = pTable->cellAt(d.row, d.column);
            EXPECT_EQ(Name(pCell), d.name);
            ASSERT_NE(pCell, nullptr);
            EXPECT_EQ(pCell->role(), QAccessible::Cell);
            // The same cell by its index among the grid's children.
            const int index = pGrid->indexOfChild(pCell);
            ASSERT_GE(index, 0);
            EXPECT_EQ(pGrid->child(index), pCell);
            EXPECT_EQ(pCell->parent(), pGrid);
        }

        // Every child by index: no day reads as a bare number, and the six weeks
        // are 42 days each named once.
        std::vector<std::string> dates;
        for (int i = 0; i < pGrid->childCount(); ++i) {
            QAccessibleInterface* pChild = pGrid->child(i);
            ASSERT_NE(pChild, nullptr) << i;
            EXPECT_EQ(pGrid->indexOfChild(pChild), i);
            const std::string name = Name(pChild);
            EXPECT_FALSE(IsBareNumber(name)) << i << " " << name;
            if (name.find("2026") != std::string::npos)
                dates.push_back(name);
        }
        EXPECT_EQ(dates.size(), 42u);
        std::sort(dates.begin(), dates.end());
        EXPECT_EQ(std::unique(dates.begin(), dates.end()), dates.end());

        // The focused day, as the grid names it and as its focus event does,
        // after each move of the keyboard.
        const struct {
            Qt::Key key;
            const char* name;
        } steps[] = {
            {Qt::Key_unknown, c.focused}, {Qt::Key_Right, c.afterRight}, {Qt::Key_Down, c.afterDown}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.key != Qt::Key_unknown)
                QTest::keyClick(KeyTarget(), step.key);
            QAccessibleInterface* pFocus = pGrid->focusChild();
            EXPECT_EQ(Name(pFocus), step.name);
            ASSERT_NE(pFocus, nullptr);
            EXPECT_TRUE(pFocus->state().focused);
            EXPECT_TRUE(pFocus->state().selected);
            EXPECT_EQ(FocusEventName(), step.name);
        }
        Close();
        ASSERT_EQ(m_pCtrl->GetPopup(), nullptr);
    }
}

// A screen reader asks for the grid as soon as it exists, while the calendar
// around it is still being built: the days read whole all the same.
TEST_F(CalendarDayNames, AGridAskedForWhileTheCalendarIsBuiltStillNamesItsDays) {
    class EarlyReader : public QObject {
    public:
        bool eventFilter(QObject* pObject, QEvent*) override {
            if (qstrcmp(pObject->metaObject()->className(), "QCalendarView") == 0 && pObject->parent() &&
                !qobject_cast<CPopupMonthCalCtrl*>(pObject->parent())) {
                QAccessible::queryAccessibleInterface(pObject);
                ++m_nAsked;
            }
            return false;
        }
        int m_nAsked = 0;
    } reader;
    qApp->installEventFilter(&reader);
    const bool bOpened = OpenOnTwelfthOctober(3);
    qApp->removeEventFilter(&reader);
    ASSERT_TRUE(bOpened);
    EXPECT_GT(reader.m_nAsked, 0);

    QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(Grid());
    ASSERT_NE(pGrid, nullptr);
    ASSERT_NE(pGrid->tableInterface(), nullptr);
    EXPECT_EQ(Name(pGrid->tableInterface()->cellAt(1, 0)), "Montag, 28. September 2026");
    EXPECT_EQ(Name(pGrid->tableInterface()->cellAt(5, 6)), "Sonntag, 1. November 2026");
    EXPECT_EQ(Name(pGrid->focusChild()), "Montag, 12. Oktober 2026");
    EXPECT_EQ(FocusEventName(), "Montag, 12. Oktober 2026");
    Close();
}

// February 2027 begins on a Monday: its last two rows reach far into March
// (to the 13th where weeks begin on Sunday), and each of those days reads as
// a March date, the last of February as February's.
TEST_F(CalendarDayNames, TheDaysOfTheNextMonthInTheLastRowsReadAsItsDates) {
    const struct {
        int lang;
        int row;
        std::vector<std::string> days; // the row's seven columns
    } cases[] = {
        {1,
         5,
         {"Sunday, February 28, 2027", "Monday, March 1, 2027", "Tuesday, March 2, 2027",
          "Wednesday, March 3, 2027", "Thursday, March 4, 2027", "Friday, March 5, 2027",
          "Saturday, March 6, 2027"}},
        {1,
         6,
         {"Sunday, March 7, 2027", "Monday, March 8, 2027", "Tuesday, March 9, 2027",
          "Wednesday, March 10, 2027", "Thursday, March 11, 2027", "Friday, March 12, 2027",
          "Saturday, March 13, 2027"}},
        // Weeks from Monday: the week before the 1st comes first, the 1st to
        // the 7th of March last.
        {3,
         6,
         {"Montag, 1. M\xC3\xA4rz 2027", "Dienstag, 2. M\xC3\xA4rz 2027", "Mittwoch, 3. M\xC3\xA4rz 2027",
          "Donnerstag, 4. M\xC3\xA4rz 2027", "Freitag, 5. M\xC3\xA4rz 2027", "Samstag, 6. M\xC3\xA4rz 2027",
          "Sonntag, 7. M\xC3\xA4rz 2027"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lang) + " row " + std::to_string(c.row));
        ASSERT_TRUE(OpenOn(c.lang, "2027-02-12"));
        QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(Grid());
        ASSERT_NE(pGrid, nullptr);
        QAccessibleTableInterface* pTable = pGrid->tableInterface();
        ASSERT_NE(pTable, nullptr);
        std::vector<std::string> names;
        for (int col = 0; col < 7; ++col)
            names.push_back(Name(pTable->cellAt(c.row, col)));
        EXPECT_EQ(names, c.days);
        Close();
        ASSERT_EQ(m_pCtrl->GetPopup(), nullptr);
    }
}
