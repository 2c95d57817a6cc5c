// The daily table from the keyboard and through a screen reader: Left and
// Right move the focused cell across the row, Enter on a row lists that day's
// readings as a double-click on its date does, and the focused cell reads as
// its day's date with its column's heading and its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"
#include "views/tevrin_all_data_view.h"

namespace {

// 31 March 2011 is the newest day, so the default period's 29 rows run from
// 3 March (row 0) to 31 March (row 28). With the default slot starts 06:30
// falls in "before meal in the morning" (column 3) and 22:00 in "before sleep"
// (column 9); 31 March's mean is (100 + 96) / 2 = 98.
const char* const kRecords[] = {
    "0101201103310630100000", "0101201103312200096000",
    "0101201103040630150000", // 4 March, row 1: 150 before meal in the morning
};

class DailyTableKeys : public ::testing::Test {
protected:
    void SetUp() override {
        m_lang = g_nCurrentLang;
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
        g_dataManager.LoadLanguageList();
    }
    void TearDown() override {
        m_frame.reset();
        g_nCurrentLang = m_lang;
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The daily table of anna's readings in language lang with the date format
    // given, shown in the frame with the focus on it as Tab from the screen's
    // first control brings it there.
    CListCtrlExt* ShowTable(int lang, int dateFormat) {
        qvtest::LoadAllTexts(lang);
        g_nCurrentLang = lang;
        g_strCurrentUser = "anna";
        g_dataManager.m_profile.SetMissingFileDefaults();
        g_dataManager.m_profile.m_nDateFormat = dateFormat;
        EXPECT_TRUE(g_dataManager.SaveUserInfo());
        qvtest::WriteBobAndAnna(m_env, kRecords);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->m_runUserSettings = [] {};
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
        EXPECT_TRUE(qvtest::ShowActive(m_frame.get()));
        m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
        auto* view = qobject_cast<CTevrinAllDataView*>(m_frame->View(3));
        CListCtrlExt* list = view->List();
        for (int i = 0; i < 30 && !list->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(list->hasFocus());
        return list;
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::LanguageTablesGuard m_tables;
    std::unique_ptr<CMainFrame> m_frame;
    int m_lang = 1;
};

// What a screen reader reads for the table's focused cell.
std::string FocusedCellName(CListCtrlExt* list) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    if (table == nullptr)
        return "(no table)";
    QAccessibleInterface* cell = table->focusChild();
    return cell != nullptr ? cell->text(QAccessible::Name).toStdString() : std::string("(no focused cell)");
}

void Press(QWidget* w, const std::vector<Qt::Key>& keys) {
    for (Qt::Key k : keys)
        QTest::keyClick(w, k);
}

} // namespace

// Down and End pick the row, Right the cell; Enter or keypad Enter anywhere
// on the row lists that row's day, once. Space selects and opens nothing.
TEST_F(DailyTableKeys, EnterOnARowListsThatDay) {
    CListCtrlExt* list = ShowTable(1, 2);
    const struct {
        std::vector<Qt::Key> keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int listed; // the day row listed, -1 none
    } cases[] = {
        {{}, Qt::Key_Return, Qt::NoModifier, 0},
        {{Qt::Key_Down}, Qt::Key_Return, Qt::NoModifier, 1},
        {{Qt::Key_End}, Qt::Key_Enter, Qt::KeypadModifier, 28},
        {{Qt::Key_End, Qt::Key_Right, Qt::Key_Right}, Qt::Key_Return, Qt::NoModifier, 28},
        {{Qt::Key_Home, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         Qt::Key_Enter,
         Qt::KeypadModifier,
         1},
        {{Qt::Key_Home, Qt::Key_Down, Qt::Key_Down}, Qt::Key_Space, Qt::NoModifier, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        std::vector<int> listed;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            auto* dlg = qobject_cast<CDataListDlg*>(w);
            if (!dlg)
                return false;
            listed.push_back(g_nSelectedDayRow);
            dlg->reject();
            return true;
        });
        g_nSelectedDayRow = -7;
        Press(list, c.keys);
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(listed, c.listed >= 0 ? std::vector<int>{c.listed} : std::vector<int>{});
    }
}

// Right from the row moves to its first column, then one column per press; Left
// stops at the first column, Right at the last. The focused cell reads as the
// row's date in the user's date format, the heading of its column as the
// language file has it, and what the cell shows.
TEST_F(DailyTableKeys, TheFocusedCellReadsAsItsDateHeadingAndValue) {
    const struct {
        int lang, dateFormat;
        std::vector<Qt::Key> keys;
        const char* name;
    } cases[] = {
        {1, 2, {Qt::Key_End, Qt::Key_Right}, "31-03-2011, No: 29"},
        {1, 2, {Qt::Key_End, Qt::Key_Right, Qt::Key_Right}, "31-03-2011, Date"},
        {1, 0, {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "2011-03-31, dawn(early morning)"},
        {1,
         1,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         "03-31-2011, before meal(morning): 100"},
        {1,
         2,
         {Qt::Key_Home, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         "04-03-2011, before meal(morning): 150"},
        {3,
         2,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         "31-03-2011, vor dem Essen(morgens): 100"},
        {3,
         2,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left},
         "31-03-2011, No: 29"},
        {3, 2, std::vector<Qt::Key>(10, Qt::Key_Right), "03-03-2011, vor dem Schlafen"},
        {3, 0, std::vector<Qt::Key>(14, Qt::Key_Right), "2011-03-03, Mittelwert"},
        {3,
         0,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Right, Qt::Key_Up, Qt::Key_Down},
         "2011-03-31, Mittelwert: 98"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        CListCtrlExt* list = ShowTable(c.lang, c.dateFormat);
        Press(list, c.keys);
        EXPECT_EQ(FocusedCellName(list), c.name);
        m_frame.reset();
    }
}
