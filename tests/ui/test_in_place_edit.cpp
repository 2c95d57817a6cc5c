/*
 * Tests in-place cell editing in an extended list control: an editor widget opens over a cell on a
 * double click, F2 or BeginCellEdit, and ends through keys, focus loss or clicks, with its text
 * written back or dropped. The fixture builds a dialog with a three-row, four-column list, a
 * separate line edit, a default OK button and a hidden editor. Two free callbacks record what the
 * list passes them and answer with a result the test chooses. Other tests cover which settings
 * level supplies the editor, rows or columns changing during an edit, scrolling a cell into view,
 * and the shared event filter counted in g_nEditHookRefs with its per-editor map g_mapEditHooks.
 * SetUp resets the callbacks' globals, so each fixture test starts from the same state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/calendar_popup.h"
#include "controls/date_mask_edit.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/header_ctrl_ext.h"
#include "controls/in_place_edit_hook.h"
#include "controls/list_ctrl_ext.h"

namespace {

// The list-wide edit settings are the list's own (a derived list sets them).
class EditableList : public CListCtrlExt {
public:
    using CListCtrlExt::CListCtrlExt;
    using CListCtrlExt::m_editInfo;
};

// What the callbacks saw, and what the end callback answers.
struct CallbackLog {
    int beginCalls = 0;
    int endCalls = 0;
    // Starts at -2, which no callback records in these tests, so an unchanged value shows that no
    // callback ran.
    int item = -2;
    int column = -2;
    std::string textIn;
    BOOL flag = -1;
    std::uintptr_t data = 0;
};
// Both callbacks write into this one record. Each call overwrites item, column, text, flag and
// data, so after a begin and an end only the end's values remain, while the two counters add up.
CallbackLog g_log;
// EndCallback's answer. The EndCallbackDecidesWhatIsWritten cases expect 1 to write the text, 0 to
// keep the old text, and -1 to write and then sort again.
int g_endResult = 1;
std::string g_endText;              // empty: the end callback leaves the text
QLineEdit* g_beginEditor = nullptr; // the editor the begin callback hands out

// Records every argument. When g_beginEditor is set, it hands that editor to the list through
// ppEditor. When it is null it hands out nothing, and the NonEditableCells case for that expects
// the edit to be refused, even though a list-wide editor exists.
int BeginCallback(QWidget** ppEditor, int nItem, int nSubItem, CString& strText, std::uintptr_t dwData,
                  CListCtrlExt*, BOOL bFlag) {
    ++g_log.beginCalls;
    g_log.item = nItem;
    g_log.column = nSubItem;
    g_log.textIn = strText;
    g_log.flag = bFlag;
    g_log.data = dwData;
    if (g_beginEditor) {
        *ppEditor = g_beginEditor;
        // Filling the editor here lets BeginCallbackMayHandOutTheEditorAndFillIt check that the
        // list does not then overwrite the editor with the cell's text.
        g_beginEditor->setText("from the callback");
    }
    return 1;
}

// strText arrives holding the cell's old text, not the editor's. Whatever it holds on return is
// what the list writes, and the return value decides whether and how it is written.
int EndCallback(QWidget**, int nItem, int nSubItem, CString& strText, std::uintptr_t dwData, CListCtrlExt*,
                BOOL bFlag) {
    ++g_log.endCalls;
    g_log.item = nItem;
    g_log.column = nSubItem;
    g_log.textIn = strText;
    g_log.flag = bFlag;
    g_log.data = dwData;
    // An empty g_endText leaves strText as the old cell text, so an accepting result writes the
    // old text back rather than what was typed.
    if (!g_endText.empty())
        strText = g_endText;
    return g_endResult;
}

// Each row needs at least one string, because rows[r][0] is read without a check. The first string
// becomes the item text and the rest fill columns 1 onward, in order.
void FillList(CListCtrlExt& list, const std::vector<int>& widths,
              const std::vector<std::vector<std::string>>& rows) {
    // Report mode with full-row selection and draggable headers is the layout that every cell
    // rectangle in these tests is measured in.
    list.m_bReport = TRUE;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (size_t c = 0; c < widths.size(); ++c)
        list.InsertColumn(static_cast<int>(c), "Column " + std::to_string(c), LVCFMT_LEFT, widths[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
        list.InsertItem(static_cast<int>(r), rows[r][0]);
        for (size_t c = 1; c < rows[r].size(); ++c)
            list.SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    }
}

// The fatal assertion inside this helper only returns from the helper, not from the calling test,
// because gtest's ASSERT macros return from the current function.
void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// GetCellRect is in the viewport's coordinates: clicks go to the viewport with this point, and
// GrabWithAnOpenEditor adds the viewport's offset to map a cell into the dialog.
QPoint CellCentre(const CListCtrlExt& list, int row, int col) {
    return list.GetCellRect(row, col).center();
}

// A dialog with a default button, a list of three rows and four columns, an
// edit box beside the list and an editor waiting to be registered.
class InPlaceEdit : public ::testing::Test {
protected:
    // Globals come first because callbacks registered by an earlier test may still point at them.
    // Row 1 gets item data 0x1234, which the begin callback test expects to arrive as dwData.
    void SetUp() override {
        g_log = {};
        g_endResult = 1;
        g_endText.clear();
        g_beginEditor = nullptr;
        m_host.resize(420, 260);
        m_list = new EditableList(&m_host);
        m_list->setGeometry(0, 0, 400, 160);
        FillList(*m_list, {60, 90, 90, 90},
                 {{"1", "alpha", "bravo", "charlie"},
                  {"2", "delta", "echo", "foxtrot"},
                  {"3", "golf", "hotel", "india"}});
        m_list->SetItemData(1, 0x1234);
        m_other = new QLineEdit(&m_host);
        m_other->setGeometry(0, 200, 200, 24);
        m_ok = new QPushButton("OK", &m_host);
        m_ok->setGeometry(300, 200, 80, 24);
        // Return in the dialog would click this default button and accept, that is hide, the
        // dialog. The key tests expect zero clicks and a visible dialog to show that the editor's
        // keys go no further.
        m_ok->setDefault(true);
        QObject::connect(m_ok, &QPushButton::clicked, &m_host, &QDialog::accept);
        // The fixture's editor is only a candidate until a test registers it through
        // SetColumnEditor or an edit-info field.
        m_editor = NewEditor();
        Activate(m_host);
        // Edits start from a list that holds the focus, so moving the focus to m_other later
        // counts as the editor losing it.
        m_list->setFocus();
    }
    // g_beginEditor points at a child of m_host, which is destroyed with the fixture, so it must
    // not outlive the test.
    void TearDown() override { g_beginEditor = nullptr; }

    // Created as a hidden child of the dialog. EditorShownOver expects the edit to reparent it
    // under the list's viewport and show it, so visibility alone proves the edit opened it.
    QLineEdit* NewEditor() {
        auto* editor = new QLineEdit(&m_host);
        editor->hide();
        return editor;
    }
    void DoubleClick(int row, int col) {
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, CellCentre(*m_list, row, col));
    }
    // Focuses the cell with a click, then F2.
    void PressF2On(int row, int col) {
        // The click makes this cell the focused one. F2 then edits it, whereas F2 with no focused
        // column starts nothing, as InPlaceEditScroll checks.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, CellCentre(*m_list, row, col));
        QTest::keyClick(m_list, Qt::Key_F2);
    }
    // True only when all hold: visible, a child of the viewport, geometry inside the cell,
    // focused, and the list reporting this row and column as the edited cell.
    bool EditorShownOver(const QWidget* editor, int row, int col) const {
        return editor->isVisible() && editor->parentWidget() == m_list->viewport() &&
               m_list->GetCellRect(row, col).contains(editor->geometry()) && editor->hasFocus() &&
               m_list->GetEditItem() == row && m_list->GetEditColumn() == col;
    }

    QDialog m_host;
    EditableList* m_list = nullptr;
    QLineEdit* m_other = nullptr;
    QPushButton* m_ok = nullptr;
    QLineEdit* m_editor = nullptr;
};

} // namespace

TEST_F(InPlaceEdit, DoubleClickAndF2OpenTheEditorOverTheCellWithItsText) {
    m_list->SetColumnEditor(2, m_editor);
    DoubleClick(1, 2);
    ASSERT_TRUE(EditorShownOver(m_editor, 1, 2));
    EXPECT_EQ(m_editor->text(), QStringLiteral("echo"));
    // While the editor is open, no row stays selected. After the edit ends the key tests expect
    // the row to be selected again.
    EXPECT_EQ(m_list->GetFirstSelectedItem(), -1); // the edit deselects the rows
    // Exactly one hook entry, keyed by the editor, exists while it edits. The later tests expect
    // the map to be empty once the edit ends.
    ASSERT_EQ(g_mapEditHooks.count(m_editor), 1u);

    // F2 on another cell of the column ends the first edit (accepted) and opens
    // the editor there.
    m_editor->setText("echo 2");
    // A click on another row ends the running edit as an accept, so the typed "echo 2" reaches row
    // 1. The same click also moves the focused cell, so F2 opens on row 2.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, CellCentre(*m_list, 2, 2));
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(1, 2), "echo 2");
    QTest::keyClick(m_list, Qt::Key_F2);
    ASSERT_TRUE(EditorShownOver(m_editor, 2, 2));
    EXPECT_EQ(m_editor->text(), QStringLiteral("hotel"));
}

TEST_F(InPlaceEdit, KeysInTheEditorEndTheEditEnterKeepsEscapeCancels) {
    struct Case {
        const char* name;
        Qt::Key key;
        bool kept;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, true},
        {"Enter", Qt::Key_Enter, true},
        {"Escape", Qt::Key_Escape, false},
    };
    m_list->SetColumnEditor(1, m_editor);
    QSignalSpy okClicks(m_ok, &QPushButton::clicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset every round, because the Return and Enter cases write "typed" into this cell.
        m_list->SetItemText(0, 1, "alpha");
        PressF2On(0, 1);
        ASSERT_TRUE(EditorShownOver(m_editor, 0, 1));
        // Selecting all makes the typed text replace the cell text instead of adding to it.
        m_editor->selectAll();
        QTest::keyClicks(m_editor, "typed");
        QTest::keyClick(m_editor, c.key);
        EXPECT_FALSE(m_list->IsEditing());
        EXPECT_FALSE(m_editor->isVisible());
        EXPECT_EQ(m_list->GetItemText(0, 1), c.kept ? "typed" : "alpha");
        EXPECT_TRUE(g_mapEditHooks.empty());
        // The list has the focus and its row back; the key went no further (no
        // default button, no closing of the dialog).
        EXPECT_TRUE(m_list->hasFocus());
        EXPECT_EQ(m_list->GetFirstSelectedItem(), 0);
        EXPECT_TRUE(m_host.isVisible());
        // okClicks spans all three cases, so zero at each check means that none of the keys
        // reached the default button.
        EXPECT_EQ(okClicks.count(), 0);
    }
}

// Enter and Escape that reach the list itself while its edit runs.
TEST(InPlaceEditListKeys, EnterOnTheListKeepsEscapeCancels) {
    // Here the key goes to the list itself, not the editor. Each round builds its own host and
    // list, so nothing carries over from the previous key.
    for (const auto& [key, kept] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        QWidget host;
        host.resize(300, 200);
        auto* list = new EditableList(&host);
        list->setGeometry(0, 0, 300, 150);
        FillList(*list, {60, 90}, {{"1", "a"}, {"2", "b"}});
        auto* editor = new QLineEdit(&host);
        // EditableList exposes m_editInfo, so this sets the list-wide editor directly, without any
        // column, item or cell settings.
        list->m_editInfo.m_pEditor = editor;
        Activate(host);
        // Making row 1 current lets the test check that row 1 is selected again after the edit
        // ends.
        list->setCurrentIndex(list->GetListModel()->index(1, 0));
        ASSERT_TRUE(list->BeginCellEdit(1, 1));
        editor->setText("typed");
        QTest::keyClick(list, key);
        EXPECT_FALSE(list->IsEditing());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(list->GetItemText(1, 1), kept ? "typed" : "b");
        EXPECT_EQ(list->GetFirstSelectedItem(), 1);
    }
}

TEST_F(InPlaceEdit, FocusLossAndClicksElsewhereAcceptWorkInsideTheEditorDoesNot) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool ends;
    };
    const Case cases[] = {
        {"focus to another widget", [this] { m_other->setFocus(); }, true},
        {"click on another widget", [this] { QTest::mouseClick(m_other, Qt::LeftButton, {}, QPoint(5, 5)); },
         true},
        {"click on another row",
         [this] { QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, CellCentre(*m_list, 2, 0)); },
         true},
        {"right click below the rows",
         [this] { QTest::mouseClick(m_list->viewport(), Qt::RightButton, {}, QPoint(20, 120)); }, true},
        {"click inside the editor", [this] { QTest::mouseClick(m_editor, Qt::LeftButton, {}, QPoint(3, 3)); },
         false},
        {"typing in the editor", [this] { QTest::keyClicks(m_editor, "xy"); }, false},
    };
    m_list->SetColumnEditor(3, m_editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and focus are reset each round, because ending cases write "golf club" and some
        // cases move the focus away.
        m_list->SetItemText(1, 3, "foxtrot");
        m_list->setFocus();
        DoubleClick(1, 3);
        ASSERT_TRUE(EditorShownOver(m_editor, 1, 3));
        m_editor->setText("golf club");
        c.act();
        // Focus moving to another widget and clicks anywhere outside the editor end the edit.
        // Clicks and typing inside the editor keep it running.
        EXPECT_EQ(m_list->IsEditing(), !c.ends);
        EXPECT_EQ(m_editor->isVisible(), !c.ends);
        if (c.ends) {
            EXPECT_EQ(m_list->GetItemText(1, 3), "golf club");
        }
        // Cancels any edit still running so the next round starts fresh. For cases that already
        // ended it, this is expected to change nothing.
        m_list->EndCellEdit(FALSE);
        EXPECT_FALSE(m_list->IsEditing());
    }
    // Focus elsewhere stays where the user put it.
    DoubleClick(1, 3);
    // The focus is moved after an edit has opened again. The list is expected to end the edit
    // without taking the focus back.
    m_other->setFocus();
    EXPECT_TRUE(m_other->hasFocus());
}

// Each case blocks one condition an edit needs, while everything else would allow editing.
// BeginCellEdit must then return FALSE, show nothing and register no hook.
TEST_F(InPlaceEdit, NonEditableCellsRefuseAndLeaveNoEditRunning) {
    struct Case {
        const char* name;
        std::function<void(EditableList&)> setup;
        int row, col;
    };
    // EnsureSubItemData creates the cell's record when it has none, so a setting can be put on a
    // cell that only held text.
    auto cellInfo = [](EditableList& l, int row, int col) -> ListEditInfo& {
        return l.GetListModel()->EnsureSubItemData(row, col)->m_editInfo;
    };
    const Case cases[] = {
        {"no editor anywhere", [](EditableList& l) { l.m_editInfo.m_pEditor = nullptr; }, 1, 1},
        {"read-only cell", [&](EditableList& l) { cellInfo(l, 1, 1).m_bReadOnly = TRUE; }, 1, 1},
        {"read-only item", [](EditableList& l) { l.GetItemRecord(1)->m_editInfo.m_bReadOnly = TRUE; }, 1, 1},
        {"read-only column",
         [](EditableList& l) { l.GetListModel()->EnsureColumnData(1)->m_editInfo.m_bReadOnly = TRUE; }, 1, 1},
        {"read-only column under a cell with its own editor",
         [&](EditableList& l) {
             l.GetListModel()->EnsureColumnData(1)->m_editInfo.m_bReadOnly = TRUE;
             // Even a cell with its own editor is refused under a read-only column, so read-only
             // at the column level outranks a cell's editor.
             cellInfo(l, 1, 1).m_pEditor = l.m_editInfo.m_pEditor;
         },
         1, 1},
        {"read-only list-wide settings", [](EditableList& l) { l.m_editInfo.m_bReadOnly = TRUE; }, 1, 1},
        {"hidden column", [](EditableList& l) { l.GetHeaderCtrl()->ShowColumn(1, FALSE); }, 1, 1},
        {"begin callback hands out no editor",
         [](EditableList& l) { l.SetColumnEditCallbacks(1, &BeginCallback, &EndCallback, nullptr); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps one case's settings from reaching the next one. The list
        // and its editor are deleted at the end of the round.
        auto* list = new EditableList(&m_host);
        list->setGeometry(0, 0, 400, 160);
        FillList(*list, {60, 90, 90}, {{"1", "a", "b"}, {"2", "c", "d"}});
        list->show();
        QLineEdit* editor = NewEditor();
        // Everything else would edit: the list-wide editor is set.
        list->m_editInfo.m_pEditor = editor;
        c.setup(*list);
        EXPECT_FALSE(list->BeginCellEdit(c.row, c.col));
        EXPECT_FALSE(list->IsEditing());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(g_mapEditHooks.empty());
        // A later Enter on the list writes nothing.
        list->setFocus();
        // With no edit running, Return on the list must neither write into the cell nor call the
        // end callback.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(list->GetItemText(1, 1), "c");
        EXPECT_EQ(g_log.endCalls, 0);
        delete list;
        delete editor;
    }
    // Out of range and no focused column (F2 on a fresh list) start nothing.
    m_list->m_editInfo.m_pEditor = m_editor;
    // The fixture list has rows 0 to 2 and columns 0 to 3, so row 3, column 4 and row -1 are each
    // one step out of range.
    EXPECT_FALSE(m_list->BeginCellEdit(3, 0));
    EXPECT_FALSE(m_list->BeginCellEdit(0, 4));
    EXPECT_FALSE(m_list->BeginCellEdit(-1, 0));
    EXPECT_FALSE(m_list->IsEditing());
}

TEST_F(InPlaceEdit, CellBeatsItemBeatsColumnBeatsTheList) {
    QLineEdit* listEditor = NewEditor();
    QLineEdit* columnEditor = NewEditor();
    QLineEdit* itemEditor = NewEditor();
    QLineEdit* cellEditor = NewEditor();
    m_list->m_editInfo.m_pEditor = listEditor;
    m_list->SetColumnEditor(2, columnEditor);
    m_list->GetItemRecord(1)->m_editInfo.m_pEditor = itemEditor;
    m_list->GetListModel()->EnsureSubItemData(1, 3)->m_editInfo.m_pEditor = cellEditor;
    // A cell record with only a colour leaves the choice to the levels above.
    m_list->SetSubItemColor(0, 2, RGB(1, 2, 3), LCE_NO_COLOR);
    struct Case {
        int row, col;
        QLineEdit* editor;
    };
    // The rows show the order of precedence. (0,1) has only the list editor. (0,2) has a
    // colour-only cell record plus the column editor, and the column editor wins. Row 1 has an
    // item editor, which beats column 2's editor at (1,2). Cell (1,3) has its own editor, which
    // beats the item's.
    const Case cases[] = {
        {0, 1, listEditor}, {0, 2, columnEditor}, {2, 2, columnEditor},
        {1, 2, itemEditor}, {1, 1, itemEditor},   {1, 3, cellEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.col);
        ASSERT_TRUE(m_list->BeginCellEdit(c.row, c.col));
        EXPECT_TRUE(EditorShownOver(c.editor, c.row, c.col));
        // Cancelling between cases frees the list for the next BeginCellEdit.
        m_list->EndCellEdit(FALSE);
    }
}

TEST_F(InPlaceEdit, EndCallbackDecidesWhatIsWritten) {
    struct Case {
        const char* name;
        Qt::Key key;
        int result;
        const char* newText;              // what the callback puts into the text
        std::vector<std::string> column1; // afterwards
    };
    const Case cases[] = {
        {"accept writes the callback's text", Qt::Key_Return, 1, "zulu", {"zulu", "delta", "golf"}},
        {"accept keeps a text the callback leaves", Qt::Key_Return, 1, "", {"alpha", "delta", "golf"}},
        {"reject keeps the old text", Qt::Key_Return, 0, "zulu", {"alpha", "delta", "golf"}},
        {"cancel may still be written by the callback", Qt::Key_Escape, 1, "zulu", {"zulu", "delta", "golf"}},
        {"-1 writes and sorts again", Qt::Key_Return, -1, "zulu", {"delta", "golf", "zulu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::make_unique<EditableList>(&m_host);
        list->setGeometry(0, 0, 400, 160);
        FillList(*list, {60, 90}, {{"1", "alpha"}, {"2", "delta"}, {"3", "golf"}});
        list->SetItemData(0, 77);
        list->show();
        // The sort settings first: they clear the column's edit settings.
        list->SetColumnSort(1, LCE_SORT_ASCENDING, LCE_CMP_TEXT);
        QLineEdit* editor = NewEditor();
        // No begin callback, so the list opens the editor itself. The end callback decides what
        // the cell gets, whether the edit was accepted or cancelled.
        list->SetColumnEditCallbacks(1, nullptr, &EndCallback, editor);
        // Reset after BeginCellEdit setup calls, because earlier cases in this loop have already
        // added to endCalls.
        g_log = {};
        g_endResult = c.result;
        g_endText = c.newText;
        ASSERT_TRUE(list->BeginCellEdit(0, 1));
        editor->setText("typed");
        QTest::keyClick(editor, c.key);
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(g_log.endCalls, 1);
        EXPECT_EQ(g_log.item, 0);
        EXPECT_EQ(g_log.column, 1);
        EXPECT_EQ(g_log.textIn, "alpha"); // the cell's text; the callback reads the editor itself
        EXPECT_EQ(g_log.data, 77u);
        // Return passes TRUE and Escape passes FALSE, yet the "cancel may still be written" case
        // shows that a result of 1 still writes "zulu" after Escape.
        EXPECT_EQ(g_log.flag, c.key == Qt::Key_Escape ? FALSE : TRUE);
        std::vector<std::string> texts;
        for (int r = 0; r < list->GetItemCount(); ++r)
            texts.push_back(list->GetItemText(r, 1));
        // For -1, "zulu" replaces "alpha" in row 0, and the ascending text sort then moves it
        // last: delta, golf, zulu.
        EXPECT_EQ(texts, c.column1);
    }
    EXPECT_TRUE(g_mapEditHooks.empty());
}

TEST_F(InPlaceEdit, BeginCallbackMayHandOutTheEditorAndFillIt) {
    QLineEdit* handedOut = NewEditor();
    g_beginEditor = handedOut;
    m_list->SetColumnEditCallbacks(1, &BeginCallback, nullptr, nullptr);
    DoubleClick(1, 1);
    EXPECT_EQ(g_log.beginCalls, 1);
    EXPECT_EQ(g_log.item, 1);
    EXPECT_EQ(g_log.column, 1);
    EXPECT_EQ(g_log.textIn, "delta");
    EXPECT_EQ(g_log.flag, TRUE);
    EXPECT_EQ(g_log.data, 0x1234u);
    ASSERT_TRUE(EditorShownOver(handedOut, 1, 1));
    EXPECT_EQ(handedOut->text(), QStringLiteral("from the callback")); // not overwritten by the cell's text
    // The editor handed out by the begin callback is kept in column 1's settings after the edit.
    EXPECT_EQ(m_list->FindColumnData(1)->m_editInfo.m_pEditor, handedOut);
    QTest::keyClick(handedOut, Qt::Key_Return);
    EXPECT_EQ(m_list->GetItemText(1, 1), "from the callback");
}

TEST_F(InPlaceEdit, RowsMovedOrRemovedDuringTheEdit) {
    // The sort is set descending by integer on column 0, but rows stay 1, 2, 3 until SortByColumn
    // runs.
    m_list->SetColumnSort(0, LCE_SORT_DESCENDING, LCE_CMP_INT);
    m_list->SetColumnEditor(1, m_editor);
    // Sorted while the edit runs: the text goes to the edited row, now last.
    ASSERT_TRUE(m_list->BeginCellEdit(0, 1));
    // Sorting puts the rows in the order 3, 2, 1, so the edited row "1" moves from index 0 to
    // index 2. Its new text must follow it there, while row 0 ("3") keeps "golf".
    m_list->SortByColumn(0, FALSE);
    m_editor->setText("moved");
    QTest::keyClick(m_editor, Qt::Key_Return);
    EXPECT_EQ(m_list->GetItemText(2, 0), "1");
    EXPECT_EQ(m_list->GetItemText(2, 1), "moved");
    EXPECT_EQ(m_list->GetItemText(0, 1), "golf");

    // Refilled while the edit runs: the edit ends and nothing is written.
    ASSERT_TRUE(m_list->BeginCellEdit(0, 1));
    // Removing every row ends the running edit at once, without writing anything.
    m_list->DeleteAllItems();
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_FALSE(m_editor->isVisible());
    m_list->InsertItem(0, "new");
    // The Return reaches a list with no edit running, so the new row's column 1 stays empty.
    QTest::keyClick(m_list, Qt::Key_Return);
    EXPECT_EQ(m_list->GetItemText(0, 1), "");

    // A column deleted while the edit runs: the texts shift, so the edit ends
    // unwritten.
    m_list->SetItemText(0, 1, "one");
    m_list->SetItemText(0, 2, "two");
    ASSERT_TRUE(m_list->BeginCellEdit(0, 1));
    m_editor->setText("typed");
    // Deleting column 0 shifts "one" into column 0 and "two" into column 1. The edit on column 1
    // ends without writing "typed" over either of them.
    m_list->DeleteColumn(0);
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(0, 0), "one");
    EXPECT_EQ(m_list->GetItemText(0, 1), "two");
}

TEST_F(InPlaceEdit, EditorDestroyedDuringTheEditLeavesTheCell) {
    m_list->SetColumnEditor(1, m_editor);
    ASSERT_TRUE(m_list->BeginCellEdit(1, 1));
    m_editor->setText("lost");
    delete m_editor;
    m_editor = nullptr;
    // Destroying the editor removes its hook entry, even though the list still has the edit open.
    EXPECT_TRUE(g_mapEditHooks.empty());
    // Accepting after the editor is gone writes nothing, so the cell keeps "delta".
    m_list->EndCellEdit(TRUE);
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(1, 1), "delta");
}

TEST_F(InPlaceEdit, DropDownOfTheEditorKeepsTheEditRunning) {
    auto* date = new CDateTimeEditCtrl(&m_host, 77);
    date->hide();
    m_list->SetItemText(1, 2, "2011-5-31");
    m_list->SetColumnEditor(2, date);
    DoubleClick(1, 2);
    ASSERT_TRUE(m_list->IsEditing());
    EXPECT_EQ(date->GetWindowText(), "2011-5-31");
    // at() throws if the date control has no hook entry, which would end this test with an error.
    CInPlaceEditHook* hook = g_mapEditHooks.at(date);

    // The calendar takes the focus and the clicks; the edit goes on.
    date->ShowCalendar();
    // While the calendar popup is open, the hook reports a drop-down, so the focus and clicks
    // moving into the popup do not end the edit.
    ASSERT_TRUE(date->GetPopup() && date->GetPopup()->isVisible());
    EXPECT_TRUE(hook->IsDropDownOpen());
    QTest::mouseClick(date->GetPopup(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(m_list->IsEditing());
    // Escape belongs to the calendar: it closes, the edit stays.
    QWidget* popupFocus = QApplication::activePopupWidget();
    ASSERT_NE(popupFocus, nullptr);
    QTest::keyClick(popupFocus->focusWidget() ? popupFocus->focusWidget() : popupFocus, Qt::Key_Escape);
    // Posted events and deferred deletes are flushed so that the popup has closed, or has been
    // destroyed, before the checks. GetPopup may then return null.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(date->GetPopup() == nullptr || !date->GetPopup()->isVisible());
    EXPECT_FALSE(hook->IsDropDownOpen());
    ASSERT_TRUE(m_list->IsEditing());

    date->SetWindowText("2012-1-2");
    // Return in the date control's inner line edit ends the edit and accepts the control's window
    // text.
    QTest::keyClick(date->GetEdit(), Qt::Key_Return);
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(1, 2), "2012-1-2");
}

TEST_F(InPlaceEdit, ComboBoxEditorTakesAndGivesItsCurrentText) {
    auto* combo = new QComboBox(&m_host);
    combo->addItems({QStringLiteral("bravo"), QStringLiteral("echo"), QStringLiteral("hotel")});
    combo->hide();
    m_list->SetColumnEditor(2, combo);
    ASSERT_TRUE(m_list->BeginCellEdit(2, 2));
    // A combo box editor opens with its current text set to the cell's text ("hotel", index 2).
    EXPECT_EQ(combo->currentText(), QStringLiteral("hotel"));
    combo->setCurrentIndex(1);
    // The focus leaving the combo accepts, and its current text, now "echo" at index 1, is written
    // back.
    m_other->setFocus();
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(2, 2), "echo");
}

// ---- scrolling a cell into view

TEST(InPlaceEditScroll, DoubleClickScrollsThePartlyHiddenCellInWithoutAnEditor) {
    // Columns span 0..120, 120..270 and 270..670, in a list 200 wide. No editor is registered, so
    // a double click only scrolls.
    CListCtrlExt list;
    FillList(list, {120, 150, 400}, {{"1", "a", "b"}, {"2", "c", "d"}});
    list.resize(200, 150);
    list.show();
    QApplication::processEvents();
    const int w = list.viewport()->width();
    QScrollBar* bar = list.horizontalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(list.GetCellRect(1, 1).right(), w);

    // Column 1 (120..270) sticks out on the right: its right edge comes in.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       QPoint(w - 5, list.GetCellRect(1, 1).center().y()));
    EXPECT_FALSE(list.IsEditing());
    // The click at w - 5 falls inside column 1, because 120 < w - 5 < 270. Column 1 sticks out
    // past w, so the view scrolls until its right edge sits exactly at w.
    EXPECT_EQ(list.GetCellRect(1, 1).left() + list.GetCellRect(1, 1).width(), w);

    // F2 without a focused column scrolls nothing.
    CListCtrlExt fresh;
    FillList(fresh, {120, 150, 400}, {{"1", "a", "b"}});
    fresh.resize(200, 150);
    fresh.show();
    QApplication::processEvents();
    // selectRow selects without giving a focused column, so F2 has no cell to scroll to and
    // GetFocusColumn stays -1.
    fresh.selectRow(0);
    QTest::keyClick(&fresh, Qt::Key_F2);
    EXPECT_EQ(fresh.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(fresh.GetFocusColumn(), -1);
}

TEST(InPlaceEditScroll, EnsureCellVisibleBringsEveryCellInAndGivesTheEditRect) {
    CListCtrlExt list;
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 30; ++r)
        rows.push_back({std::to_string(r), "x", "y", "z"});
    FillList(list, {100, 400, 80, 90}, rows);
    list.resize(260, 150);
    list.show();
    QApplication::processEvents();
    const int w = list.viewport()->width();
    QScrollBar* bar = list.horizontalScrollBar();

    struct Case {
        const char* name;
        int start; // scroll position before
        int row, col;
        int left; // the cell's left edge afterwards, -1: right edge at the list's right edge
    };
    // Columns span 0..100, 100..500, 500..580 and 580..670. Column 1 is wider than the view, so
    // its left edge is brought to 0 from either side. Column 3 fits, so it only scrolls until its
    // right edge is at w. Scrolled to 450, column 0 comes back to 0. Row 25 lies below the first
    // screen and is scrolled up into view.
    const Case cases[] = {
        {"visible cell stays", 0, 0, 0, 0},
        {"wider than the list, left part hidden: left edge to the list's left edge, once", 150, 0, 1, 0},
        {"wider than the list, starting right of the view", 0, 0, 1, 0},
        {"narrow cell beyond the right edge", 0, 0, 3, -1},
        {"cell left of the view", 450, 0, 0, 0},
        {"row below the view", 0, 25, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts at its own horizontal position and at the top, so the cases do not
        // depend on one another.
        bar->setValue(c.start);
        list.scrollToTop();
        QRect edit;
        EXPECT_TRUE(list.EnsureCellVisible(c.row, c.col, &edit));
        const QRect cell = list.GetCellRect(c.row, c.col);
        if (c.left >= 0)
            EXPECT_EQ(cell.left(), c.left);
        else
            EXPECT_EQ(cell.left() + cell.width(), w);
        EXPECT_GE(cell.top(), 0);
        EXPECT_LE(cell.bottom(), list.viewport()->height());
        // The edit rectangle is the cell's, its right edge at most w - 4.
        EXPECT_EQ(edit.left(), cell.left());
        EXPECT_EQ(edit.top(), cell.top());
        EXPECT_EQ(edit.height(), cell.height());
        // The edit rectangle keeps the cell's left, top and height, but its right edge is capped
        // at w - 4. For example, a cell ending at w gives an edit rectangle ending at w - 4.
        EXPECT_EQ(edit.left() + edit.width(), std::min(cell.left() + cell.width(), w - 4));
    }
    // Row 30 is one past the last row (0 to 29), so the call fails. A null rectangle pointer is
    // accepted.
    EXPECT_FALSE(list.EnsureCellVisible(30, 0, nullptr));
}

// ---- the hook

TEST(InPlaceEditHookRefs, OneFilterForAllListsRemovedWithTheLast) {
    // No list may be alive from an earlier test, since each live list holds one reference to the
    // single shared filter.
    ASSERT_EQ(g_nEditHookRefs, 0);
    ASSERT_EQ(g_hEditHook, nullptr);
    QWidget host;
    host.resize(400, 400);
    auto* first = new EditableList(&host);
    first->setGeometry(0, 0, 200, 150);
    auto* second = new EditableList(&host);
    second->setGeometry(0, 200, 200, 150);
    auto* other = new QLineEdit(&host);
    other->setGeometry(250, 0, 100, 24);
    // Two lists give two references, and both share the one filter object held in g_hEditHook.
    EXPECT_EQ(g_nEditHookRefs, 2);
    QObject* filter = g_hEditHook;
    ASSERT_NE(filter, nullptr);
    for (EditableList* list : {first, second})
        FillList(*list, {60, 90}, {{"1", "a"}, {"2", "b"}});
    Activate(host);

    // Both lists edit at once; each ending reaches its own list.
    auto* editor1 = new QLineEdit(&host);
    auto* editor2 = new QLineEdit(&host);
    first->m_editInfo.m_pEditor = editor1;
    second->m_editInfo.m_pEditor = editor2;
    ASSERT_TRUE(first->BeginCellEdit(0, 1));
    ASSERT_TRUE(second->BeginCellEdit(1, 1));
    EXPECT_FALSE(first->IsEditing()); // the second took the focus from the first
    // Only the second list's editor is hooked now, because starting the second edit ended the
    // first one.
    EXPECT_EQ(g_mapEditHooks.size(), 1u);
    editor2->setText("second");
    QTest::keyClick(editor2, Qt::Key_Return);
    EXPECT_EQ(second->GetItemText(1, 1), "second");
    EXPECT_EQ(first->GetItemText(0, 1), "a");

    // The first list goes; the filter stays for the second.
    ASSERT_TRUE(first->BeginCellEdit(0, 1));
    delete first; // while its edit runs
    EXPECT_TRUE(g_mapEditHooks.empty());
    // Deleting a list while its edit runs removes the editor's hook entry and drops one reference,
    // but the filter stays for the list that remains.
    EXPECT_EQ(g_nEditHookRefs, 1);
    EXPECT_EQ(g_hEditHook, filter);
    ASSERT_TRUE(second->BeginCellEdit(0, 1));
    editor2->setText("still hooked");
    other->setFocus();
    EXPECT_FALSE(second->IsEditing());
    EXPECT_EQ(second->GetItemText(0, 1), "still hooked");

    delete second;
    EXPECT_EQ(g_nEditHookRefs, 0);
    EXPECT_EQ(g_hEditHook, nullptr);
    // A new list installs a filter again.
    CListCtrlExt again;
    // `again` installs a new filter and removes it when it goes out of scope at the end of the
    // test, which keeps the counts at zero for later tests.
    EXPECT_NE(g_hEditHook, nullptr);
}

TEST(InPlaceEditHookRefs, AttachNeedsBothWindowsAndDetachOnlyItsOwn) {
    QWidget owner;
    QWidget editor;
    CInPlaceEditHook a;
    CInPlaceEditHook b;
    // Attach needs both an editor and an owner. A hook that was never attached has nothing to
    // detach, so Detach returns FALSE.
    EXPECT_FALSE(a.Attach(nullptr, &owner, nullptr));
    EXPECT_FALSE(a.Attach(&editor, nullptr, nullptr));
    EXPECT_FALSE(a.Detach());
    ASSERT_TRUE(a.Attach(&editor, &owner, nullptr));
    EXPECT_EQ(g_mapEditHooks.at(&editor), &a);
    // b takes the editor over; a's detach leaves b's entry.
    ASSERT_TRUE(b.Attach(&editor, &owner, nullptr));
    // The map entry now belongs to b, so a's Detach leaves it alone and returns FALSE.
    EXPECT_FALSE(a.Detach());
    EXPECT_EQ(g_mapEditHooks.at(&editor), &b);
    EXPECT_TRUE(b.Detach());
    EXPECT_TRUE(g_mapEditHooks.empty());
}

// ---- how it looks

TEST_F(InPlaceEdit, GrabWithAnOpenEditor) {
    // Rows 0 and 2 get a grey background, so the grabbed image can tell row colours apart from the
    // editor.
    m_list->SetItemColor(0, RGB(192, 192, 192), LCE_NO_COLOR);
    m_list->SetItemColor(2, RGB(192, 192, 192), LCE_NO_COLOR);
    m_list->SetColumnEditor(2, m_editor);
    DoubleClick(1, 2);
    ASSERT_TRUE(m_list->IsEditing());
    m_editor->setText("echo edited");
    QApplication::processEvents();
    const QImage image = m_host.grab().toImage();
    // The saved grab is only for looking at by hand. No check reads the file.
    image.save(QStringLiteral("/tmp/in_place_edit.png"));

    // The editor covers its cell, drawn on the editor's own base colour.
    const QPoint offset = m_list->viewport()->mapTo(&m_host, QPoint(0, 0));
    const QRect cell = m_list->GetCellRect(1, 2);
    // Three pixels in from the cell's right edge, row 1 shows the editor's base colour, because
    // the editor covers its cell. The same x on row 0 still shows the grey set for that item.
    EXPECT_EQ(image.pixelColor(offset + QPoint(cell.right() - 3, cell.center().y())),
              m_editor->palette().color(QPalette::Base));
    // The other rows keep their colours.
    EXPECT_EQ(image.pixelColor(offset + QPoint(cell.right() - 3, m_list->GetCellRect(0, 2).center().y())),
              QColor(192, 192, 192));
}
