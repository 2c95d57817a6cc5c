/*
 * Tests the extended list header: hiding a column gives it width 0 and moves it to the end of the
 * display order, and showing it puts it back with its insertion width. The column menu offers one
 * checkable entry per column. The list's column layout and sort round-trip through the registry
 * under a key per control ID. MakeList builds each list the way its hosts do, with column 0
 * unhideable. WriteState and ReadRaw reach the registry directly, so the state tests can plant
 * malformed values and check the exact bytes saved, each inside its own
 * qvtest::IsolatedEnvironment.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "platform/registry.h"
#include "tests/test_support.h"

namespace {

using Ints = std::vector<int>;

// A list as the hosts set it up: columns inserted with their widths, column 0
// not hideable.
std::unique_ptr<CListCtrlExt> MakeList(const Ints& widths, int ctrlId = 1061) {
    // The control ID set here names the registry subkey StateKey builds, so save and load for one
    // ID see only that ID's values; the round-trip test reads back under the default 1061.
    auto list = std::make_unique<CListCtrlExt>();
    list->m_bReport = TRUE;
    list->SetDlgCtrlID(ctrlId);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (size_t c = 0; c < widths.size(); ++c)
        list->InsertColumn(static_cast<int>(c), "Heading " + std::to_string(c), LVCFMT_CENTER, widths[c]);
    // Set after insertion; the menu test expects this column's entry disabled, and the visibility
    // case expects a saved state that hides it to be refused.
    list->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    return list;
}

// Column c is inserted with width 50 + c, so the first test expects column 3 to come back at 53.
Ints Widths11() {
    Ints w;
    for (int i = 0; i < 11; ++i)
        w.push_back(50 + i);
    return w;
}

// The display order of a list as inserted: 0, 1, ..., n - 1.
Ints Iota(int n) {
    Ints v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

// The list-state root plus the control ID, so IDs 1061, 1084 and 1000 keep separate values.
std::string StateKey(int id) {
    return std::string(LIST_STATE_REGISTRY_KEY) + "\\" + std::to_string(id);
}

// Each int becomes 4 bytes, low byte first, the layout the saved binary and DWORD values are
// compared against; {1} gives 01 00 00 00, and -1 gives four FF bytes because the cast to unsigned
// keeps the bit pattern.
std::string LittleEndian(const Ints& values) {
    std::string bytes;
    for (int v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<unsigned>(v) >> shift) & 0xFF));
    return bytes;
}

// A registry value as stored, type tag and raw bytes, so tests can write values of the wrong type
// or length.
struct RawValue {
    DWORD type;
    std::string bytes;
};

// A DWORD holds one int as its 4 little-endian bytes.
RawValue Dword(int v) {
    return {platform::REG_DWORD, LittleEndian({v})};
}
RawValue Binary(const Ints& v) {
    return {platform::REG_BINARY, LittleEndian(v)};
}

// Creates the control's key and writes each value with its given type and bytes; an ASSERT_EQ
// failing in this void helper returns only from the helper, so the calling case goes on.
void WriteState(int id, const std::map<std::string, RawValue>& values) {
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, StateKey(id).c_str(), 0, nullptr, 0,
                                       platform::KEY_WRITE, nullptr, &key, nullptr),
              platform::ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        ASSERT_EQ(platform::RegSetValueEx(key, name.c_str(), 0, value.type,
                                          reinterpret_cast<const BYTE*>(value.bytes.data()),
                                          static_cast<DWORD>(value.bytes.size())),
                  platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
}

// Returns false when the key or the value is missing, leaving out untouched; the 256-byte buffer
// holds the few ints these lists save.
bool ReadRaw(int id, const char* name, RawValue& out) {
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, StateKey(id).c_str(), 0, platform::KEY_READ,
                               &key) != platform::ERROR_SUCCESS)
        return false;
    BYTE buffer[256];
    // size goes in as the buffer's capacity and comes back as the byte count read, which is why
    // the bytes are assigned with size.
    DWORD size = sizeof buffer;
    const bool ok =
        platform::RegQueryValueEx(key, name, nullptr, &out.type, buffer, &size) == platform::ERROR_SUCCESS;
    if (ok)
        out.bytes.assign(reinterpret_cast<const char*>(buffer), size);
    platform::RegCloseKey(key);
    return ok;
}

} // namespace

// Column 3 of 11 is hidden at width 0 in the last display position, 10, and when shown returns to
// position 3 with its inserted width 53, not the 99 set before hiding.
TEST(HeaderCtrlExtColumns, HideMovesToEndAndShowRestoresPositionAndInsertionWidth) {
    auto list = MakeList(Widths11());
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    list->SetColumnWidth(3, 99); // resized by the user before hiding

    ASSERT_TRUE(header->ShowColumn(3, FALSE));
    EXPECT_EQ(list->GetColumnWidth(3), 0);
    EXPECT_EQ(header->GetOrderPosition(3), 10);
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3}));
    EXPECT_FALSE(header->IsColumnVisible(3));
    EXPECT_EQ(header->GetVisibleCount(), 10);

    ASSERT_TRUE(header->ShowColumn(3, TRUE));
    EXPECT_EQ(header->GetOrderPosition(3), 3);
    EXPECT_EQ(list->GetColumnWidth(3), 53);
    EXPECT_EQ(header->GetOrderArray(), Iota(11));
}

TEST(HeaderCtrlExtColumns, SeveralHiddenColumnsStayBehindTheVisibleOnes) {
    auto list = MakeList({40, 41, 42, 43});
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    header->ShowColumn(1, FALSE);
    header->ShowColumn(2, FALSE);
    header->ShowColumn(3, FALSE);
    // Each hide walks the order: the hidden ones fill it from the back.
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 2, 1, 3}));
    // With fewer visible columns than its index, a shown column ends the visible ones.
    header->ShowColumn(3, TRUE);
    // Only column 0 is visible, fewer than column 3's index, so column 3 lands at display position
    // 1.
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 3, 1, 2}));
    EXPECT_EQ(header->GetOrderPosition(3), 1);
    header->ShowColumn(1, TRUE);
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 1, 3, 2}));
    // Position 2 holds visible column 3 and position 1 holds column 1; position 7 lies past the
    // four columns and gives -1.
    EXPECT_EQ(header->GetVisibleColumnAtOrLeft(2), 3);
    EXPECT_EQ(header->GetVisibleColumnAtOrLeft(1), 1);
    EXPECT_EQ(header->GetVisibleColumnAtOrLeft(7), -1);
}

// A drop behind a hidden column is kept as dropped at first; a posted apply-order moves the hidden
// column back to the end once events run.
TEST(HeaderCtrlExtColumns, DropBehindAHiddenColumnPutsTheHiddenOneBackAtTheEnd) {
    auto list = MakeList({40, 41, 42, 43, 44});
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    header->ShowColumn(2, FALSE);
    ASSERT_EQ(header->GetOrderArray(), (Ints{0, 1, 3, 4, 2}));
    // The user drops column 1 at the last position, behind the hidden one.
    header->moveSection(header->visualIndex(1), 4);
    // The order is still exactly as dropped here; the correction is not made inside moveSection.
    ASSERT_EQ(header->GetOrderArray(), (Ints{0, 3, 4, 2, 1}));
    QApplication::processEvents(); // the posted apply-order
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 3, 4, 1, 2}));
}

TEST(HeaderCtrlExtColumns, DraggingTheDividerAtAHiddenColumnResizesTheVisibleOne) {
    auto list = MakeList({60, 60, 60, 60});
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    list->resize(400, 200);
    list->show();
    QApplication::processEvents();
    header->ShowColumn(1, FALSE); // now the last, with width 0, at the right edge of column 3
    QApplication::processEvents();
    // Column 3's right edge is also where zero-width column 1 begins; the test expects a 30-pixel
    // drag from there to widen column 3 from 60 to 90 and leave column 1 at 0 and hidden.
    const int edge = header->sectionViewportPosition(3) + header->sectionSize(3) - 1;
    const int y = header->height() / 2;
    // Press, two moves and release all go to the header's viewport, which receives its mouse
    // events.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 15, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 30, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
    EXPECT_EQ(list->GetColumnWidth(3), 90);
    EXPECT_EQ(list->GetColumnWidth(1), 0);
    EXPECT_FALSE(header->IsColumnVisible(1));
}

// With column 4 hidden, the menu has five entries in insertion order; column 0's is disabled yet
// checked, and column 4's unchecked.
TEST(HeaderCtrlExtMenu, EntriesPerColumnWithTheFixedColumnGreyedAndChecked) {
    auto list = MakeList({40, 41, 42, 43, 44});
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    header->ShowColumn(4, FALSE);
    QMenu menu;
    ASSERT_TRUE(header->BuildColumnMenu(menu));
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        // An entry's data is its column + 1, the same number OnColumnMenuCommand takes below.
        EXPECT_EQ(actions[i]->data().toInt(), i + 1);
        EXPECT_EQ(actions[i]->text(), QStringLiteral("Heading %1").arg(i));
        EXPECT_EQ(actions[i]->isEnabled(), i != 0);
        EXPECT_EQ(actions[i]->isChecked(), i != 4);
    }
    // Choosing a checked entry hides that column; the fixed column cannot be hidden.
    EXPECT_TRUE(header->OnColumnMenuCommand(3 + 1));
    EXPECT_FALSE(header->IsColumnVisible(3));
    // The command returns FALSE for unhideable column 0 and leaves it visible; for hidden column 4
    // the same command shows it again.
    EXPECT_FALSE(header->OnColumnMenuCommand(0 + 1));
    EXPECT_TRUE(header->IsColumnVisible(0));
    EXPECT_TRUE(header->OnColumnMenuCommand(4 + 1));
    EXPECT_TRUE(header->IsColumnVisible(4));
}

// A heading of 80 characters appears in the menu cut to 63.
TEST(HeaderCtrlExtMenu, LongHeadingIsCutTo63Characters) {
    CListCtrlExt list;
    list.InsertColumn(0, std::string(80, 'x'), LVCFMT_LEFT, 40);
    QMenu menu;
    ASSERT_TRUE(list.GetHeaderCtrl()->BuildColumnMenu(menu));
    EXPECT_EQ(menu.actions().at(0)->text().size(), 63);
}

// Saves order, widths, visibility, column count and sort, then checks the raw values and loads
// them into a fresh list with the same ID.
TEST(HeaderCtrlExtState, SaveAndLoadRoundTrip) {
    qvtest::IsolatedEnvironment env;
    {
        auto list = MakeList({60, 70, 80, 90, 100});
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, std::to_string(r + 1));
            list->SetItemText(r, 1, std::to_string(10 - r));
        }
        for (int c = 0; c < 5; ++c)
            list->SetColumnSort(c, LCE_SORT_TOGGLE, LCE_CMP_INT);
        CHeaderCtrlExt* header = list->GetHeaderCtrl();
        // Order 0 3 1 2 4; hiding column 2 then moves it to the end, giving the saved 0 3 1 4 2.
        header->SetOrderArray({0, 3, 1, 2, 4});
        list->SetColumnWidth(1, 111);
        header->ShowColumn(2, FALSE);
        // Column 1 holds 10, 9, 8 in rows 0 to 2 before this ascending sort.
        ASSERT_TRUE(list->SortByColumn(1, TRUE)); // ascending
        ASSERT_TRUE(list->SaveColumnState());

        RawValue raw;
        ASSERT_TRUE(ReadRaw(1061, "ColumnOrder", raw));
        EXPECT_EQ(raw.type, platform::REG_BINARY);
        EXPECT_EQ(raw.bytes, LittleEndian({0, 3, 1, 4, 2}));
        ASSERT_TRUE(ReadRaw(1061, "ColumnWidth", raw));
        // Column 1 keeps the 111 set above, and hidden column 2 is saved with width 0.
        EXPECT_EQ(raw.bytes, LittleEndian({60, 111, 0, 90, 100}));
        ASSERT_TRUE(ReadRaw(1061, "ColumnVisible", raw));
        EXPECT_EQ(raw.bytes, LittleEndian({1, 1, 0, 1, 1}));
        ASSERT_TRUE(ReadRaw(1061, "ColumnCount", raw));
        EXPECT_EQ(raw.type, platform::REG_DWORD);
        EXPECT_EQ(raw.bytes, LittleEndian({5}));
        ASSERT_TRUE(ReadRaw(1061, "ColSortNum", raw));
        // The ascending sort on column 1 is saved as column 1 and direction 1.
        EXPECT_EQ(raw.bytes, LittleEndian({1}));
        ASSERT_TRUE(ReadRaw(1061, "ColSortDir", raw));
        EXPECT_EQ(raw.bytes, LittleEndian({1}));
    }
    RawValue raw;
    EXPECT_FALSE(
        ReadRaw(1084, "ColumnCount", raw)); // nothing is written for another list, nor on destruction

    auto list = MakeList({60, 70, 80, 90, 100});
    for (int r = 0; r < 3; ++r) {
        list->InsertItem(r, std::to_string(r + 1));
        list->SetItemText(r, 1, std::to_string(12 - r)); // descending as inserted
    }
    for (int c = 0; c < 5; ++c)
        list->SetColumnSort(c, LCE_SORT_TOGGLE, LCE_CMP_INT);
    // The new rows hold 12, 11, 10 in column 1; loading applies the saved ascending sort, so row 0
    // becomes 10 and row 2 becomes 12.
    ASSERT_TRUE(list->LoadColumnState());
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    EXPECT_EQ(header->GetOrderArray(), (Ints{0, 3, 1, 4, 2}));
    EXPECT_EQ(header->GetWidths(), (Ints{60, 111, 0, 90, 100}));
    EXPECT_EQ(header->GetVisibleFlags(), (Ints{1, 1, 0, 1, 1}));
    EXPECT_EQ(list->GetSortColumn(), 1);
    EXPECT_EQ(list->GetSortDirection(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), "10");
    EXPECT_EQ(list->GetItemText(2, 1), "12");
    // Shown again, the hidden column gets its insertion width, not the saved 0.
    header->ShowColumn(2, TRUE);
    EXPECT_EQ(list->GetColumnWidth(2), 80);
}

// Each case starts from a valid state for a 4-column list, spoils one value, and checks
// LoadColumnState's result and the layout and sort it leaves.
TEST(HeaderCtrlExtState, MalformedSavedValuesGiveTheirOutcomes) {
    // The good state of a 4-column list: order 2 0 1 3 with column 3 hidden,
    // sorted by column 1 ascending.
    const std::map<std::string, RawValue> good = {
        {"ColumnCount", Dword(4)},
        {"ColumnOrder", Binary({2, 0, 1, 3})},
        {"ColumnWidth", Binary({61, 72, 83, 0})},
        {"ColumnVisible", Binary({1, 1, 1, 0})},
        {"ColSortNum", Dword(1)},
        {"ColSortDir", Dword(1)},
    };
    // What a refused order or count leaves: the list as MakeList inserted it.
    const Ints asInserted = {0, 1, 2, 3};
    const Ints insertedWidths = {50, 50, 50, 50};
    // result is LoadColumnState's return; order, widths and visible describe the header
    // afterwards; sortColumn is -1 where no sort was applied.
    struct Case {
        const char* name;
        std::function<void(std::map<std::string, RawValue>&)> change;
        BOOL result;
        Ints order;
        Ints widths;
        Ints visible;
        int sortColumn;
    };
    const Case cases[] = {
        {"good", [](auto&) {}, TRUE, {2, 0, 1, 3}, {61, 72, 83, 0}, {1, 1, 1, 0}, 1},
        {"count of another version",
         [](auto& v) { v["ColumnCount"] = Dword(5); },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"count as text",
         [](auto& v) {
             // A count stored as a string is refused like a wrong count: inserted layout, all
             // visible, no sort.
             v["ColumnCount"] = {platform::REG_SZ, "4"};
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order missing",
         [](auto& v) { v.erase("ColumnOrder"); },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order short",
         [](auto& v) {
             // Three ints for four columns: the order is refused and nothing after it is applied.
             v["ColumnOrder"] = Binary({2, 0, 1});
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order with a byte too many",
         [](auto& v) {
             // Seventeen bytes are not a whole number of ints, so the value is refused although
             // its first 16 bytes are a valid order.
             v["ColumnOrder"] = {platform::REG_BINARY, LittleEndian({2, 0, 1, 3}) + "x"};
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order repeats a column",
         [](auto& v) {
             // Repeating column 2 leaves column 1 out, so the order is no permutation of 0 to 3.
             v["ColumnOrder"] = Binary({2, 0, 2, 3});
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order out of range",
         [](auto& v) {
             v["ColumnOrder"] = Binary({2, 0, 1, 4});
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order negative",
         [](auto& v) {
             v["ColumnOrder"] = Binary({2, 0, -1, 3});
         },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"order as a number",
         [](auto& v) { v["ColumnOrder"] = Dword(0x03010002); },
         FALSE,
         asInserted,
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"widths missing",
         [](auto& v) { v.erase("ColumnWidth"); },
         FALSE,
         {2, 0, 1, 3},
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"widths short",
         [](auto& v) {
             // Once the order is accepted, a bad width value keeps that order but restores the
             // inserted widths, and visibility and sort are not applied.
             v["ColumnWidth"] = Binary({61, 72});
         },
         FALSE,
         {2, 0, 1, 3},
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"a negative width",
         [](auto& v) {
             v["ColumnWidth"] = Binary({61, -5, 83, 0});
         },
         FALSE,
         {2, 0, 1, 3},
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        {"a huge width",
         [](auto& v) {
             // 0x7FFFFFFF, the largest int, is refused the same as a negative width.
             v["ColumnWidth"] = Binary({61, 0x7FFFFFFF, 83, 0});
         },
         FALSE,
         {2, 0, 1, 3},
         insertedWidths,
         {1, 1, 1, 1},
         -1},
        // A bad visibility value leaves every column visible (the saved width 0
        // stays), and the sort still runs.
        {"visibility short",
         [](auto& v) {
             v["ColumnVisible"] = Binary({1, 1});
         },
         FALSE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 1},
         1},
        {"visibility missing",
         [](auto& v) { v.erase("ColumnVisible"); },
         FALSE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 1},
         1},
        {"visibility hides the fixed column",
         [](auto& v) {
             // The flag hiding column 0 is refused, yet column 3 is still hidden, the sort still
             // runs, and the result is FALSE.
             v["ColumnVisible"] = Binary({0, 1, 1, 0});
         },
         FALSE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 0},
         1},
        {"any nonzero flag shows",
         [](auto& v) {
             // Any nonzero flag, here 7 and -1, counts as visible, and the state loads with TRUE.
             v["ColumnVisible"] = Binary({7, -1, 1, 0});
         },
         TRUE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 0},
         1},
        {"sort column out of range",
         [](auto& v) { v["ColSortNum"] = Dword(99); },
         TRUE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 0},
         -1},
        {"never sorted",
         [](auto& v) { v["ColSortNum"] = Dword(-1); },
         TRUE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 0},
         -1},
        {"sort column missing: column 0",
         [](auto& v) { v.erase("ColSortNum"); },
         TRUE,
         {2, 0, 1, 3},
         {61, 72, 83, 0},
         {1, 1, 1, 0},
         0},
    };
    // Each case gets a fresh environment and control ID 1000, and writes its values before the
    // list is built and loads them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::IsolatedEnvironment env;
        std::map<std::string, RawValue> values = good;
        c.change(values);
        WriteState(1000, values);
        auto list = MakeList({50, 50, 50, 50}, 1000);
        // All four columns get integer toggle sorting, so any saved sort column in range can be
        // applied.
        for (int col = 1; col < 4; ++col)
            list->SetColumnSort(col, LCE_SORT_TOGGLE, LCE_CMP_INT);
        list->SetColumnSort(0, LCE_SORT_TOGGLE, LCE_CMP_INT);
        EXPECT_EQ(list->LoadColumnState(), c.result);
        CHeaderCtrlExt* header = list->GetHeaderCtrl();
        EXPECT_EQ(header->GetOrderArray(), c.order);
        EXPECT_EQ(header->GetWidths(), c.widths);
        EXPECT_EQ(header->GetVisibleFlags(), c.visible);
        EXPECT_EQ(list->GetSortColumn(), c.sortColumn);
    }
}

// With nothing saved for ID 1084, loading returns FALSE and leaves the inserted order and widths
// with no sort column.
TEST(HeaderCtrlExtState, FirstRunWithoutSavedStateShowsTheListAsInserted) {
    qvtest::IsolatedEnvironment env;
    auto list = MakeList({50, 60, 70}, 1084);
    EXPECT_FALSE(list->LoadColumnState());
    EXPECT_EQ(list->GetHeaderCtrl()->GetOrderArray(), (Ints{0, 1, 2}));
    EXPECT_EQ(list->GetHeaderCtrl()->GetWidths(), (Ints{50, 60, 70}));
    EXPECT_EQ(list->GetSortColumn(), -1);
}
