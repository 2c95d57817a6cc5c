/*
 * Drives CListCtrlExt and its CHeaderCtrlExt in the hosts' setup. The areas covered are colour
 * precedence read through the model's roles, sorting with its direction and header indicator, and
 * type-ahead search on an injected clock. Also covered: cell focus by arrows and clicks,
 * double-click signals, divider auto-sizing, row height, a rendered grab, batch insertion and
 * paint counts. Each test builds its own list with FillList, so no state crosses tests. Tests that
 * need geometry, clicks or pixels first show the list with ShowList, so layout has run before
 * visualRect or header positions are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "tests/ui/ui_test_support.h"
#include "testsupport/paint_counter.h"

namespace {

// COLORREF values built with RGB. kGrey equals the 0xC0C0C0 that the grab test paints and
// compares.
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A list in the hosts' setup: report flag, full-row select, header drag and
// drop, grid lines; columns of the given widths and rows of texts.
void FillList(CListCtrlExt& list, const std::vector<int>& widths,
              const std::vector<std::vector<std::string>>& rows) {
    // Each row's first text goes in with InsertItem and the rest with SetItemText. Every row
    // therefore needs at least one text, and cells past a short row stay empty.
    list.m_bReport = TRUE;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (size_t c = 0; c < widths.size(); ++c)
        list.InsertColumn(static_cast<int>(c), "Column " + std::to_string(c), LVCFMT_CENTER, widths[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
        list.InsertItem(static_cast<int>(r), rows[r][0]);
        for (size_t c = 1; c < rows[r].size(); ++c)
            list.SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    }
}

void ShowList(CListCtrlExt& list, int width, int height) {
    list.resize(width, height);
    list.show();
    // Processing events lets the resize and show take effect, so visualRect, header positions and
    // clicks all see the final layout.
    QApplication::processEvents();
}

// The colours the view paints a cell with, read through the model's roles;
// LCE_NO_COLOR where the model leaves the view's default.
std::pair<COLORREF, COLORREF> CellColors(const CListCtrlExt& list, int row, int col) {
    // Reading roles instead of pixels tests how the model resolves precedence. An invalid
    // QVariant, where no colour applies, maps to LCE_NO_COLOR.
    const QModelIndex index = list.GetListModel()->index(row, col);
    const QVariant bk = index.data(Qt::BackgroundRole);
    const QVariant text = index.data(Qt::ForegroundRole);
    return {bk.isValid() ? QColorToColorRef(bk.value<QColor>()) : LCE_NO_COLOR,
            text.isValid() ? QColorToColorRef(text.value<QColor>()) : LCE_NO_COLOR};
}

std::vector<std::string> ColumnTexts(const CListCtrlExt& list, int col) {
    std::vector<std::string> texts;
    for (int r = 0; r < list.GetItemCount(); ++r)
        texts.push_back(list.GetItemText(r, col));
    return texts;
}

QPoint CellCentre(const CListCtrlExt& list, int row, int col) {
    // visualRect is in viewport coordinates, which is what mouse events sent to viewport() expect.
    return list.visualRect(list.GetListModel()->index(row, col)).center();
}

} // namespace

// A cell record with at least one colour set decides both colours of its cell, even an unset
// background. Otherwise the item record decides, then the column record, then the defaults.
// Setters aimed one past the last row or column change nothing, and DeleteAllItems drops every
// record.
TEST(ListCtrlExtColors, PrecedenceCellOverItemOverColumnWithDefaults) {
    struct Case {
        const char* name;
        std::function<void(CListCtrlExt&)> setup;
        int row, col;
        COLORREF bk, text; // LCE_NO_COLOR: the view's default; kDefaultText: the list's text colour
    };
    constexpr COLORREF kDefaultText = 0x01000000; // placeholder, resolved below
    const Case cases[] = {
        {"nothing set", [](CListCtrlExt&) {}, 1, 1, LCE_NO_COLOR, kDefaultText},
        {"cell with only a text colour decides over item and column backgrounds",
         [](CListCtrlExt& l) {
             // Only a text colour is set on the cell, yet the expected background is LCE_NO_COLOR,
             // not the item's grey or the column's blue.
             l.SetColumnColor(1, kBlue, LCE_NO_COLOR);
             l.SetItemColor(0, kGrey, LCE_NO_COLOR);
             l.SetSubItemColor(0, 1, LCE_NO_COLOR, kRed);
         },
         0, 1, LCE_NO_COLOR, kRed},
        {"item colour on the other cells of that row",
         [](CListCtrlExt& l) {
             l.SetItemColor(0, kGrey, LCE_NO_COLOR);
             l.SetSubItemColor(0, 1, LCE_NO_COLOR, kRed);
         },
         0, 2, kGrey, kDefaultText},
        {"item colour over column colour",
         [](CListCtrlExt& l) {
             l.SetColumnColor(2, kBlue, kRed);
             l.SetItemColor(0, kGrey, LCE_NO_COLOR);
         },
         0, 2, kGrey, kDefaultText},
        {"column colour where item and cell have none",
         [](CListCtrlExt& l) {
             l.SetColumnColor(2, kBlue, kRed);
             l.SetItemColor(0, kGrey, LCE_NO_COLOR);
         },
         1, 2, kBlue, kRed},
        {"cell record with both colours unset leaves the decision to the item",
         [](CListCtrlExt& l) {
             l.SetItemColor(1, kGrey, kBlue);
             // A cell record exists here, but with both colours unset. Unlike the case above, it
             // therefore leaves the decision to the item.
             l.SetSubItemColor(1, 0, LCE_NO_COLOR, LCE_NO_COLOR);
         },
         1, 0, kGrey, kBlue},
        {"cell colour on a row index equal to the count does nothing",
         [](CListCtrlExt& l) { l.SetSubItemColor(l.GetItemCount(), 1, kRed, kRed); }, 1, 1, LCE_NO_COLOR,
         kDefaultText},
        {"column colour on a column index equal to the count does nothing",
         [](CListCtrlExt& l) { l.SetColumnColor(l.GetColumnCount(), kRed, kRed); }, 1, 2, LCE_NO_COLOR,
         kDefaultText},
        {"colours are gone after DeleteAllItems and a refill",
         [](CListCtrlExt& l) {
             l.SetItemColor(1, kGrey, kRed);
             l.SetSubItemColor(1, 1, kBlue, kBlue);
             // The new rows at the same indices start without records, so the earlier colours of
             // row 1 must not come back.
             l.DeleteAllItems();
             l.InsertItem(0, "a");
             l.InsertItem(1, "b");
         },
         1, 1, LCE_NO_COLOR, kDefaultText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list of 2 rows and 3 columns per case, so no setup leaks into the next case.
        CListCtrlExt list;
        FillList(list, {60, 60, 60}, {{"1", "a", "x"}, {"2", "b", "y"}});
        c.setup(list);
        // Read after setup, because cases with kDefaultText expect whatever default the model
        // reports.
        const COLORREF defaultText = list.GetListModel()->GetDefaultTextColor();
        // If the default were LCE_NO_COLOR, a missing text colour would pass as the default.
        ASSERT_NE(defaultText, LCE_NO_COLOR);
        const auto [bk, text] = CellColors(list, c.row, c.col);
        EXPECT_EQ(bk, c.bk);
        EXPECT_EQ(text, c.text == kDefaultText ? defaultText : c.text);
    }
}

// Row 1 of a one-row list, column 2 of a two-column list and row -1 are all out of range, so none
// of these setters may create a record. SetColumnSort returns nullptr for a column equal to the
// count and for flags 0, and no column record exists afterwards.
TEST(ListCtrlExtColors, OutOfRangeSettersMakeNoRecords) {
    CListCtrlExt list;
    FillList(list, {60, 60}, {{"1", "a"}});
    list.SetSubItemColor(1, 0, kRed, kRed);
    list.SetSubItemColor(0, 2, kRed, kRed);
    list.SetSubItemColor(-1, 0, kRed, kRed);
    list.SetItemColor(1, kRed, kRed);
    EXPECT_EQ(list.FindSubItemData(0, 2), nullptr);
    EXPECT_EQ(list.GetItemRecord(1), nullptr);
    EXPECT_TRUE(list.GetItemRecord(0)->m_aSubItems.empty());
    EXPECT_EQ(list.SetColumnSort(2, LCE_SORT_TOGGLE, LCE_CMP_INT), nullptr);
    EXPECT_EQ(list.SetColumnSort(0, 0, LCE_CMP_INT), nullptr);
    EXPECT_EQ(list.FindColumnData(0), nullptr);
}

// Column 1 holds 30, 5, 30, 100 and abc; LCE_CMP_INT reads abc as 0. The first toggle sorts
// ascending (abc, 5, 30, 30, 100), so rows read 5, 2, 1, 3, 4, with the two 30s in their old
// order. The second sorts descending (100, 30, 30, 5, abc), giving 4, 1, 3, 2, 5, and the 30s
// again keep the order they had.
TEST(ListCtrlExtSort, StableSortMovesRecordsWithTheirRows) {
    CListCtrlExt list;
    FillList(list, {50, 80}, {{"1", "30"}, {"2", "5"}, {"3", "30"}, {"4", "100"}, {"5", "abc"}});
    // Each row's data equals its own row-number text, so after sorting the two must still match on
    // every row.
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetItemData(r, static_cast<std::uintptr_t>(r + 1));
    list.SetItemColor(0, kGrey, LCE_NO_COLOR); // the row numbered 1
    ASSERT_NE(list.SetColumnSort(1, LCE_SORT_TOGGLE, LCE_CMP_INT), nullptr);

    ASSERT_TRUE(list.SortByColumn(1, TRUE));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::string>{"5", "2", "1", "3", "4"}));
    for (int r = 0; r < list.GetItemCount(); ++r)
        EXPECT_EQ(std::to_string(list.GetItemData(r)), list.GetItemText(r, 0));
    EXPECT_EQ(CellColors(list, 2, 1).first, kGrey); // "1" now at row 2
    EXPECT_EQ(list.GetSortColumn(), 1);
    EXPECT_EQ(list.GetSortDirection(), 1);
    // Direction 1 shows in the header as Qt::DescendingOrder, and direction 0 as
    // Qt::AscendingOrder.
    EXPECT_EQ(list.GetHeaderCtrl()->sortIndicatorSection(), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->sortIndicatorOrder(), Qt::DescendingOrder); // Qt's up arrow

    ASSERT_TRUE(list.SortByColumn(1, TRUE));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
    EXPECT_EQ(list.GetSortDirection(), 0);
    EXPECT_EQ(list.GetHeaderCtrl()->sortIndicatorOrder(), Qt::AscendingOrder); // Qt's down arrow

    // A column without sort settings sorts nothing and keeps the sort column.
    EXPECT_FALSE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
    EXPECT_EQ(list.GetSortColumn(), 1);
}

// Headings are no buttons unless the host makes them so: then a click on one
// sorts by its column and the next click turns the order round.
TEST(ListCtrlExtSort, AHeadingClickSortsOnlyWhereHeadingsAreButtons) {
    // With buttons: column 1 holds 30, 5, 100, so the first click (ascending) gives rows 2, 1, 3.
    // The second click (descending) gives 3, 1, 2, and the click on column 0 sorts it ascending.
    // Without buttons nothing moves and the sort column stays -1. The direction reads 1 at the end
    // in both runs.
    for (const bool buttons : {false, true}) {
        SCOPED_TRACE(buttons ? "buttons" : "no buttons");
        CListCtrlExt list;
        list.resize(300, 200);
        FillList(list, {50, 80}, {{"1", "30"}, {"2", "5"}, {"3", "100"}});
        list.SetColumnSort(0, LCE_SORT_TOGGLE, LCE_CMP_INT);
        list.SetColumnSort(1, LCE_SORT_TOGGLE, LCE_CMP_INT);
        if (buttons)
            list.GetHeaderCtrl()->setSectionsClickable(true);
        const std::vector<std::vector<std::string>> expected =
            buttons
                ? std::vector<std::vector<std::string>>{{"2", "1", "3"}, {"3", "1", "2"}, {"1", "2", "3"}}
                : std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}};
        qvtest::ClickHeaderSection(list.GetHeaderCtrl(), 1);
        EXPECT_EQ(ColumnTexts(list, 0), expected[0]);
        EXPECT_EQ(list.GetSortColumn(), buttons ? 1 : -1);
        qvtest::ClickHeaderSection(list.GetHeaderCtrl(), 1);
        EXPECT_EQ(ColumnTexts(list, 0), expected[1]);
        // Another heading: that column, first ascending.
        qvtest::ClickHeaderSection(list.GetHeaderCtrl(), 0);
        EXPECT_EQ(ColumnTexts(list, 0), expected[2]);
        EXPECT_EQ(list.GetSortColumn(), buttons ? 0 : -1);
        EXPECT_EQ(list.GetSortDirection(), 1);
    }
}

TEST(ListCtrlExtSort, ManyEqualKeysKeepTheirOrderBothWays) {
    CListCtrlExt list;
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 60; ++r)
        rows.push_back({std::to_string(r), std::to_string((r * 7) % 3)});
    FillList(list, {50, 50}, rows);
    list.SetColumnSort(1, LCE_SORT_TOGGLE, LCE_CMP_NUMBER_OR_TEXT);
    // Two toggling sorts: ascending first, then descending over the ascending result.
    for (BOOL toggle : {TRUE, TRUE}) {
        ASSERT_TRUE(list.SortByColumn(1, toggle));
        const bool ascending = list.GetSortDirection() == 1;
        for (int r = 1; r < list.GetItemCount(); ++r) {
            const int keyBefore = std::stoi(list.GetItemText(r - 1, 1));
            const int key = std::stoi(list.GetItemText(r, 1));
            ASSERT_TRUE(ascending ? keyBefore <= key : keyBefore >= key) << "row " << r;
            if (keyBefore == key) {
                // Equal keys: the order of the sort before, which was by row number.
                ASSERT_LT(std::stoi(list.GetItemText(r - 1, 0)), std::stoi(list.GetItemText(r, 0)))
                    << "row " << r;
            }
        }
    }
}

TEST(ListCtrlExtSort, DirectionFollowsFlagsAndToggle) {
    struct Case {
        UINT flags;
        std::vector<std::pair<BOOL, int>> steps; // toggle argument, direction after it
    };
    // First case traced: TRUE from no sort gives 1, TRUE flips it to 0, FALSE keeps 0, and TRUE
    // flips back to 1. FALSE on a fresh column gives 0. The fixed flags keep their direction
    // whatever the toggle argument.
    const Case cases[] = {
        {LCE_SORT_TOGGLE, {{TRUE, 1}, {TRUE, 0}, {FALSE, 0}, {TRUE, 1}}},
        {LCE_SORT_TOGGLE, {{FALSE, 0}, {FALSE, 0}}},
        {LCE_SORT_ASCENDING, {{TRUE, 1}, {TRUE, 1}}},
        {LCE_SORT_DESCENDING, {{TRUE, 0}, {FALSE, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        CListCtrlExt list;
        FillList(list, {50}, {{"2"}, {"10"}, {"1"}});
        list.SetColumnSort(0, c.flags, LCE_CMP_INT);
        for (const auto& [toggle, direction] : c.steps) {
            ASSERT_TRUE(list.SortByColumn(0, toggle));
            EXPECT_EQ(list.GetSortDirection(), direction);
            // Direction 1 gives 1, 2, 10, which is integer order; text order would put 10 before
            // 2.
            EXPECT_EQ(ColumnTexts(list, 0), direction ? (std::vector<std::string>{"1", "2", "10"})
                                                      : (std::vector<std::string>{"10", "2", "1"}));
        }
    }
}

// Column 2 holds apple, banana, avocado, blueberry, apricot and cherry. The first a searches from
// row 1 and finds avocado. A repeated a moves on to apricot, then wraps to apple. "ap" also
// searches after the focused row, skipping apple for apricot. After 2000 ms, B starts afresh from
// row 5, wraps and finds banana. "Bl" finds blueberry, and "Blz" matches nothing, keeping both row
// and text.
TEST(ListCtrlExtTypeAhead, RepeatsJumpAndAPauseStartsAfresh) {
    CListCtrlExt list;
    FillList(list, {40, 40, 100},
             {{"1", "", "apple"},
              {"2", "", "banana"},
              {"3", "", "avocado"},
              {"4", "", "blueberry"},
              {"5", "", "apricot"},
              {"6", "", "cherry"}});
    ShowList(list, 300, 300);
    std::chrono::milliseconds now{500000};
    // The injected clock lets each step set its pause exactly, instead of depending on real time.
    list.SetTypeAheadClock([&now] { return now; });
    list.setCurrentIndex(list.GetListModel()->index(0, 2));
    // The matches the steps expect are on column 2, the focused column; column 1 is empty in every
    // row.
    list.SetFocusColumn(2);

    struct Step {
        int advanceMs;
        char key;
        int expectedRow;
        const char* expectedText;
    };
    const Step steps[] = {
        {0, 'a', 2, "a"},                          // from the item after the focused one
        {300, 'a', 4, "a"},                        // the same letter again: the next match
        {300, 'a', 0, "a"},                        // wraps round
        {300, 'p', 4, "ap"},                       // a second letter narrows
        {2000, 'B', 1, "B"},                       // two seconds later: afresh, without case
        {500, 'l', 3, "Bl"}, {300, 'z', 3, "Blz"}, // no match: nothing moves
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("key ") + s.key);
        now += std::chrono::milliseconds(s.advanceMs);
        QTest::keyClick(&list, s.key);
        EXPECT_EQ(list.GetFocusedItem(), s.expectedRow);
        EXPECT_EQ(list.GetTypeAheadText(), s.expectedText);
        // The found row is selected as well as focused.
        EXPECT_EQ(list.GetFirstSelectedItem(), s.expectedRow);
    }
    // Ctrl with a key empties the search text.
    QTest::keyClick(&list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(list.GetTypeAheadText(), "");
    EXPECT_EQ(list.GetFocusedItem(), 3);
}

// Four 150-pixel columns make 600 pixels in a 220-pixel list, displayed in the order 2, 0, 1, 3.
// Right steps through display order and stops at the last; Left walks back and stops at the first
// displayed column, column 2. A focused column is scrolled into view.
TEST(ListCtrlExtCellFocus, LeftRightFollowDisplayOrderAndStopAtEdgesAndHiddenColumns) {
    CListCtrlExt list;
    FillList(list, {150, 150, 150, 150}, {{"1", "a", "b", "c"}, {"2", "d", "e", "f"}, {"3", "g", "h", "i"}});
    ShowList(list, 220, 200);
    CHeaderCtrlExt* header = list.GetHeaderCtrl();
    header->SetOrderArray({2, 0, 1, 3});
    list.setCurrentIndex(list.GetListModel()->index(1, 0));
    ASSERT_EQ(list.GetFocusColumn(), -1);

    QTest::keyClick(&list, Qt::Key_Left); // no focused column: a step left does nothing
    EXPECT_EQ(list.GetFocusColumn(), -1);
    const int expectedRight[] = {2, 0, 1, 3, 3}; // first in display order ... last stays
    for (int expected : expectedRight) {
        QTest::keyClick(&list, Qt::Key_Right);
        EXPECT_EQ(list.GetFocusColumn(), expected);
    }
    // The column was brought into view: its right edge at the client's right.
    const int viewportWidth = list.viewport()->width();
    // Column 3 is displayed last and ends at 600, so putting its right edge at the viewport's
    // right needs a scroll value of 600 minus the viewport width.
    EXPECT_EQ(list.horizontalScrollBar()->value(), 600 - viewportWidth);
    const int expectedLeft[] = {1, 0, 2, 2}; // the first displayed column stays
    for (int expected : expectedLeft) {
        QTest::keyClick(&list, Qt::Key_Left);
        EXPECT_EQ(list.GetFocusColumn(), expected);
    }
    EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(list.GetFocusedItem(), 1); // the arrows move the column, not the row

    // Right from the last visible column towards a hidden one stays.
    header->ShowColumn(3, FALSE);
    list.SetFocusColumn(1);
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.GetFocusColumn(), 1);

    // With no rows left, a step right leaves the focus column at -1.
    list.DeleteAllItems();
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.GetFocusColumn(), -1);
}

TEST(ListCtrlExtCellFocus, ClickFocusesCellAndFocusedCellDrawsUnselected) {
    CListCtrlExt list;
    FillList(list, {60, 60, 60}, {{"1", "a", "b"}, {"2", "c", "d"}});
    ShowList(list, 300, 200);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 2));
    EXPECT_EQ(list.GetFocusColumn(), 2);
    EXPECT_EQ(list.GetFocusedItem(), 1);
    EXPECT_EQ(list.GetFirstSelectedItem(), 1);

    // Every cell of the focused row loses State_HasFocus. Only the focused cell, column 2, also
    // loses State_Selected, so it draws in its own colours while the rest of the row draws as
    // selected.
    for (int col = 0; col < 3; ++col) {
        QStyleOptionViewItem option;
        option.state = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled;
        // Calling the draw hook with a prepared option checks its state changes without a paint.
        list.OnCustomDrawCell(option, list.GetListModel()->index(1, col));
        EXPECT_FALSE(option.state & QStyle::State_HasFocus);
        EXPECT_EQ((option.state & QStyle::State_Selected) != 0, col != 2) << "column " << col;
    }

    // A right click below the items leaves the focused column alone.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(CellCentre(list, 0, 0).x(), 190));
    EXPECT_EQ(list.GetFocusColumn(), 2);
}

TEST(ListCtrlExtMouse, DoubleClickReportsLogicalRowAndColumn) {
    CListCtrlExt list;
    FillList(list, {60, 60, 60}, {{"1", "a", "b"}, {"2", "c", "d"}});
    ShowList(list, 300, 200);
    // With display order 2, 0, 1, the signal must report logical indices, not display positions.
    list.GetHeaderCtrl()->SetOrderArray({2, 0, 1});
    QSignalSpy spy(&list, &CListCtrlExt::ItemDblClick);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 2));
    // Below the items the row is -1, while the column still comes from the x position: logical
    // column 1.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(CellCentre(list, 0, 1).x(), 190));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -1);
    EXPECT_EQ(spy.at(1).at(1).toInt(), 1);
}

// A double-click on a divider sizes its column to the widest text in it plus 12 pixels. Column 0
// gets one pixel more, matching the width of the 1×32 small image set here.
TEST(ListCtrlExtMouse, DividerDoubleClickSizesToWidestTextPlusPadding) {
    CListCtrlExt list;
    FillList(list, {40, 40, 40}, {{"12", "short", "x"}, {"7", "a much longer text here", "y"}});
    list.SetSmallImageSize(1, 32);
    ShowList(list, 400, 200);
    const QFontMetrics metrics(list.font());
    CHeaderCtrlExt* header = list.GetHeaderCtrl();
    // The divider is taken as the section's last pixel, in header viewport coordinates, half way
    // down the header.
    auto dividerOf = [&](int col) {
        return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) - 1,
                      header->height() / 2);
    };
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, dividerOf(1));
    EXPECT_EQ(list.GetColumnWidth(1),
              metrics.horizontalAdvance(QStringLiteral("a much longer text here")) + 12);
    // Column 0 also makes room for the small image.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, dividerOf(0));
    EXPECT_EQ(list.GetColumnWidth(0), metrics.horizontalAdvance(QStringLiteral("12")) + 12 + 1);
}

// A small image height of 32 sets the height of the existing row and of a row inserted afterwards.
// The header's size hint must also make room for its own 32-pixel images.
TEST(ListCtrlExtLayout, SmallImageHeightSetsRowHeight) {
    CListCtrlExt list;
    FillList(list, {60}, {{"1"}});
    list.SetSmallImageSize(1, 32);
    list.GetHeaderCtrl()->SetImageSize(1, 32);
    list.InsertItem(1, "2");
    EXPECT_EQ(list.rowHeight(0), 32);
    EXPECT_EQ(list.rowHeight(1), 32);
    EXPECT_GE(list.GetHeaderCtrl()->sizeHint().height(), 32);
}

// Shows a coloured list as the download view fills it and checks the pixels of
// an off-screen grab (also written to /tmp for a look).
TEST(ListCtrlExtRender, ColouredRowsAndFocusedCellInAGrab) {
    CListCtrlExt list;
    const char* values[] = {"095", "Hi", "Lo", "180", "120"};
    // values are the shown texts, and stored holds the numbers the text colours are picked from;
    // "Hi" and "Lo" go with 600 and 10.
    const int stored[] = {95, 600, 10, 180, 120};
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 5; ++r)
        rows.push_back({std::to_string(r + 1), "2024-01-0" + std::to_string(r + 1),
                        "08:3" + std::to_string(r), values[r], "before meal"});
    FillList(list, {60, 150, 130, 120, 180}, rows);
    list.SetSmallImageSize(1, 32);
    list.GetHeaderCtrl()->SetImageSize(1, 32);
    for (int r = 0; r < 5; ++r) {
        const bool even = r % 2 == 0;
        if (even)
            list.SetItemColor(r, 0xC0C0C0, LCE_NO_COLOR);
        // Stored values of 180 or more take one colour and 70 or less another; the rest take a
        // third. So 600 and 180 share one colour, 95 and 120 another, and 10 the last.
        const COLORREF text = stored[r] >= 180 ? 0x0045FF : stored[r] <= 70 ? 0xFF0000 : 0x228B22;
        // Even rows get a grey item background and a grey cell background on column 3. Odd rows
        // keep the default background, with only a text colour on that cell.
        list.SetSubItemColor(r, 3, even ? 0xC0C0C0 : LCE_NO_COLOR, text);
    }
    ShowList(list, 660, 240);
    // Clicking cell (2, 1) selects row 2, an even and therefore grey row, and focuses column 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 2, 1));
    QApplication::processEvents();
    // grab renders the whole widget, header and frame included, into an image without reading the
    // screen.
    const QImage image = list.grab().toImage();
    image.save(QStringLiteral("/tmp/list_ctrl_ext.png"));

    // visualRect is in viewport coordinates; this offset moves points into the grab, whose origin
    // is the widget's own.
    const QPoint offset = list.viewport()->mapTo(&list, QPoint(0, 0));
    auto pixelAt = [&](int row, int col, int dx) {
        const QRect cell = list.visualRect(list.GetListModel()->index(row, col));
        return image.pixelColor(offset + QPoint(cell.left() + dx, cell.top() + 3));
    };
    EXPECT_EQ(pixelAt(0, 4, 3), QColor(0xC0, 0xC0, 0xC0));             // even row: grey
    EXPECT_EQ(pixelAt(1, 4, 3), list.palette().color(QPalette::Base)); // odd row: default
    // The selected row is highlighted except its focused cell, which keeps the
    // row's own grey.
    const QColor highlight = pixelAt(2, 4, 3);
    // The highlight colour depends on the style, so it is only required to differ from grey. The
    // focused cell must keep the row's grey because it draws unselected.
    EXPECT_NE(highlight, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(pixelAt(2, 1, 5), QColor(0xC0, 0xC0, 0xC0));
}

// Items put in as one insertion are the items InsertItem makes one by one: in
// order, each with its own record and empty cells, the rows after them kept; the
// views hear of one insertion.
TEST(ListCtrlExtItems, InsertItemsMatchesInsertingOneByOne) {
    // InsertItems returns the index of the first new row, or -1 for a negative index. An index
    // past the end appends, and an empty list of texts returns 0 without a rowsInserted signal.
    // The counts: 2 rows, plus 3 inserted, plus 1 appended, make 6.
    CListCtrlExt list;
    FillList(list, {40, 40, 40}, {{"a", "a1", "a2"}, {"z", "z1", "z2"}});
    QSignalSpy inserted(list.GetListModel(), &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(list.InsertItems(1, {"b", "c", "d"}), 1);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last. First 1 and last 3 mean one signal covered all
    // three rows.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::string>{"a", "b", "c", "d", "z"}));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::string>{"a1", "", "", "", "z1"}));
    EXPECT_EQ(ColumnTexts(list, 2), (std::vector<std::string>{"a2", "", "", "", "z2"}));
    for (int r = 1; r <= 3; ++r) {
        ASSERT_NE(list.GetListModel()->GetItemRecord(r), nullptr) << "row " << r;
        EXPECT_EQ(list.GetListModel()->GetItemRecord(r)->m_dwData, 0u);
    }
    // Each new row has its own record, not one shared by the whole batch.
    EXPECT_NE(list.GetListModel()->GetItemRecord(1), list.GetListModel()->GetItemRecord(2));
    // Past the end is the end; a negative index makes nothing; none is no insertion.
    EXPECT_EQ(list.InsertItems(99, {"y"}), 5);
    EXPECT_EQ(ColumnTexts(list, 0).back(), "y");
    EXPECT_EQ(list.InsertItems(-1, {"x"}), -1);
    EXPECT_EQ(list.InsertItems(0, {}), 0);
    EXPECT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(inserted.count(), 2);
}

// A screen's list is set up (columns of their own widths, rows) while hidden and
// shown with its screen, then refilled when its period changes: each is one
// paint of its cells, not a paint followed by a second one for the same layout.
TEST(ListCtrlExtLayout, AListShownOrRefilledIsPaintedOnce) {
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    QApplication::processEvents();
    // The screen is the Qt parent and deletes the list; the list is hidden so that its own show()
    // is the paint being counted.
    auto* list = new CListCtrlExt(&screen);
    list->hide();
    list->setGeometry(10, 10, 300, 200);
    qvpaint::PaintCounter count;
    // The counter sits on the viewport, where the cells are painted.
    list->viewport()->installEventFilter(&count);
    FillList(*list, {70, 150, 95}, {{"1", "a", "b"}, {"2", "c", "d"}});
    // Layout runs before show, and the expectation is that show then paints exactly once.
    list->LayOutItems();
    list->show();
    qvpaint::HandleEventsUntilNoPaint(count, [] {});
    EXPECT_EQ(count.paints, 1) << "shown";

    // Reset, so only the refill's paints are counted.
    count.paints = 0;
    list->DeleteAllItems();
    list->InsertItems(0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    list->LayOutItems();
    // A single explicit update after the refill and layout must still end in a single paint.
    list->viewport()->update();
    qvpaint::HandleEventsUntilNoPaint(count, [] {});
    EXPECT_EQ(count.paints, 1) << "refilled";

    // The columns' widths still reach the scroll range: 70 + 150 + 95 = 315
    // pixels do not fit the viewport, a column more still less.
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    const int before = list->horizontalScrollBar()->maximum();
    // A 200-pixel column brings the total to 70 + 150 + 95 + 200 = 515 pixels, so the scroll
    // maximum must grow.
    list->InsertColumn(3, "Column 3", LVCFMT_CENTER, 200);
    qvpaint::HandleEventsUntilNoPaint(count, [] {});
    EXPECT_GT(list->horizontalScrollBar()->maximum(), before);
}
