// The list of data from the keyboard: Enter (or keypad Enter) on a row asks
// whether to delete that row's reading, as a double-click does, and deletes it
// on Yes; No keeps it, and Space only selects.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"

namespace {

// 5 March 2024, newest first as a save leaves the file: the list shows the
// 12:00 reading in row 0 and the 07:30 one in row 1.
const std::string kNoon = "001120240305120009900"
                          "0";
const std::string kMorning = "001120240305073010000"
                             "0";

} // namespace

TEST(DataListKeys, EnterOnARowAsksToDeleteItsReading) {
    qvtest::IsolatedEnvironment env;
    qvtest::ReportGlobals globals;
    qvtest::UseTestFolders(env);
    const int savedRow = g_nSelectedDayRow;
    g_strCurrentUser = "anna01";
    g_dataManager.m_profile.SetMissingFileDefaults();
    const std::string file = env.userDataDir() + "/anna01.vxr";
    const struct {
        Qt::Key row; // Home or End
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMessageBox::StandardButton answer;
        std::string left;
    } cases[] = {
        {Qt::Key_Home, Qt::Key_Return, Qt::NoModifier, QMessageBox::Yes, kMorning},
        {Qt::Key_End, Qt::Key_Enter, Qt::KeypadModifier, QMessageBox::Yes, kNoon},
        {Qt::Key_End, Qt::Key_Return, Qt::NoModifier, QMessageBox::No, kNoon + kMorning},
        {Qt::Key_Home, Qt::Key_Space, Qt::NoModifier, QMessageBox::Yes, kNoon + kMorning},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        qvtest::WriteWholeFile(file, kNoon + kMorning);
        g_dataManager.LoadReadings();
        // The period 2 to 10 March: 5 March is day row 2.
        qvtest::ShowPeriod(2024, 3, 2, 2024, 3, 10);
        g_nSelectedDayRow = 2;
        CDataListDlg dlg;
        ASSERT_EQ(dlg.List()->GetItemCount(), 2);
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        std::vector<std::string> asked;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            asked.push_back(box->text().toStdString());
            box->button(c.answer)->click();
            return true;
        });
        CListCtrlExt* list = dlg.List();
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, c.row);
        QTest::keyClick(list, c.key, c.modifiers);
        const bool asks = c.key != Qt::Key_Space;
        EXPECT_EQ(asked, asks ? std::vector<std::string>{"Do you want to delete the selected data?"}
                              : std::vector<std::string>{});
        EXPECT_EQ(qvtest::ReadWholeFile(file), c.left);
        EXPECT_EQ(list->GetItemCount(), static_cast<int>(c.left.size() / 22));
    }
    g_nSelectedDayRow = savedRow;
    PeriodState::m_bExplicit = 0;
    qvtest::ClearDataManager();
    unsetenv("XDG_RUNTIME_DIR");
}

// The focused row reads as its reading: date and time, then each column's
// heading and what it shows (the value as the list shows it, meal code 1), in
// the program's language; its number alone would tell one reading from none.
TEST(DataListKeys, TheFocusedCellReadsAsItsReadingsDateTimeHeadingAndValue) {
    qvtest::IsolatedEnvironment env;
    qvtest::ReportGlobals globals;
    qvtest::LanguageTablesGuard tables;
    qvtest::UseTestFolders(env);
    const int savedRow = g_nSelectedDayRow;
    const struct {
        int lang;
        Qt::Key row;
        const char* name;
    } cases[] = {
        {1, Qt::Key_Home, "2024-03-05 12:00 PM, Results: 099, Before/After meal: before meal"},
        {1, Qt::Key_End, "2024-03-05 07:30 AM, Results: 100, Before/After meal: before meal"},
        {3, Qt::Key_End, "2024-03-05 07:30 AM, Messwert: 100, Vor/nach dem Essen: vor dem Essen"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        qvtest::LoadAllTexts(c.lang);
        g_nCurrentLang = c.lang;
        g_strCurrentUser = "anna01";
        g_dataManager.m_profile.SetMissingFileDefaults();
        qvtest::WriteWholeFile(env.userDataDir() + "/anna01.vxr", kNoon + kMorning);
        g_dataManager.LoadReadings();
        qvtest::ShowPeriod(2024, 3, 2, 2024, 3, 10);
        g_nSelectedDayRow = 2;
        CDataListDlg dlg;
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        CListCtrlExt* list = dlg.List();
        list->setFocus();
        QTest::keyClick(list, c.row);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(table, nullptr);
        QAccessibleInterface* cell = table->focusChild();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.name);
    }
    g_nSelectedDayRow = savedRow;
    PeriodState::m_bExplicit = 0;
    qvtest::ClearDataManager();
    unsetenv("XDG_RUNTIME_DIR");
}
