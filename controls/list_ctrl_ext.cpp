/*
 * Implements a list control on a table view. The model holds item texts and the per-item, per-cell
 * and per-column records and colours, while the extended header holds column widths, order and
 * visibility. Sorting reorders model rows with a stable sort by the sort column's compare type or
 * callback. In cell focus mode the list keeps a focus column apart from Qt's current cell and
 * draws its own inverting focus frame over the painted table. Left/Right, F2, double-clicks and
 * typed characters become column moves, in-place edits and a per-column type-ahead. Column layout
 * and sort state are saved under a per-control registry key and restored only when the saved
 * column count matches.
 */
#include "controls/list_ctrl_ext.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <numeric>

#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_delegate.h"
#include "platform/qt/platform_qt.h"
#include "platform/registry.h"
#include "platform/text_format.h"

namespace {

// A pause of this length or more between typed characters starts the column type-ahead over with a
// fresh prefix (see OnChar).
constexpr std::chrono::milliseconds kTypeAheadReset{2000};
// Pixels added to the widest measured text when a divider double-click sizes a column.
constexpr int kAutoWidthPadding = 12;

// The default type-ahead clock reads a monotonic clock, so a change of the wall clock cannot reset
// or stretch the type-ahead pause.
std::chrono::milliseconds SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// True when the key's text begins with a printable character; a key with no text, such as an
// arrow, is not printable.
bool IsPrintableKey(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// A key that produces a character: printable text, or Ctrl with a letter.
bool IsCharKey(const QKeyEvent* event) {
    // Alt or Meta combinations are shortcuts and never count as characters.
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (IsPrintableKey(event))
        return true;
    // Ctrl+A to Ctrl+Z counts as a character even though its text is a control code, so that
    // OnChar sees it and clears the type-ahead prefix.
    return (event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
           event->key() <= Qt::Key_Z;
}

// The case-blind prefix test folds ASCII letters only; an empty prefix matches any text, and a
// prefix longer than the text never matches.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
    return text.size() >= prefix.size() && CompareListBytesNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Per-control subkey: the base key path, a backslash and the decimal control ID, so ID 1001 ends
// in \1001.
std::string StateKeyPath(int nCtrlID) {
    return std::string(LIST_STATE_REGISTRY_KEY) + "\\" + platform::Format("%d", nCtrlID);
}

// Stores the value least significant byte first, so 0x12345678 is written as the bytes 78 56 34
// 12.
bool WriteDword(platform::HKEY key, const char* name, DWORD value) {
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
    return platform::RegSetValueEx(key, name, 0, platform::REG_DWORD, bytes, 4) == platform::ERROR_SUCCESS;
}

// 32-bit integers, little-endian, as REG_BINARY.
bool WriteInts(platform::HKEY key, const char* name, const std::vector<int>& values) {
    std::vector<BYTE> bytes;
    bytes.reserve(values.size() * 4);
    for (int v : values) {
        // Negative ints keep their bit pattern: -1 is written as FF FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(u >> shift));
    }
    return platform::RegSetValueEx(key, name, 0, platform::REG_BINARY, bytes.data(),
                                   static_cast<DWORD>(bytes.size())) == platform::ERROR_SUCCESS;
}

// Reassembles four little-endian bytes; the cast back to a signed 32-bit value turns FF FF FF FF
// into -1, matching what WriteInts wrote.
std::int32_t DecodeInt(const BYTE* p) {
    const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) |
                            (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// A REG_DWORD of four bytes, else the default.
int ReadDword(platform::HKEY key, const char* name, int defaultValue) {
    DWORD type = 0;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (platform::RegQueryValueEx(key, name, nullptr, &type, bytes, &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_DWORD || size != 4)
        return defaultValue;
    // The bytes are read back as a signed value, so a sort column saved as -1 returns as -1.
    return DecodeInt(bytes);
}

// A REG_BINARY of exactly nCount 32-bit integers.
bool ReadInts(platform::HKEY key, const char* name, int nCount, std::vector<int>& values) {
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns type and size; a value whose length is not
    // exactly 4 x nCount bytes is rejected, so a layout saved for another column count is never
    // half applied.
    if (platform::RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_BINARY || size != static_cast<DWORD>(nCount) * 4)
        return false;
    // The buffer is one byte larger than the reported size; the read below must still return
    // exactly that size, or the value is rejected.
    std::vector<BYTE> bytes(static_cast<size_t>(size) + 1);
    DWORD got = size;
    if (platform::RegQueryValueEx(key, name, nullptr, &type, bytes.data(), &got) != platform::ERROR_SUCCESS ||
        got != size)
        return false;
    // values is resized only after both reads succeed, so a failed read leaves the caller's vector
    // untouched.
    values.resize(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        values[static_cast<size_t>(i)] = DecodeInt(bytes.data() + 4 * i);
    return true;
}

} // namespace

// The model, header and delegate are created with the list as their parent; the type-ahead clock
// starts as the steady clock.
CListCtrlExt::CListCtrlExt(QWidget* parent)
    : QTableView(parent), m_pModel(new CListCtrlModel(this)), m_pHeader(new CHeaderCtrlExt(this)),
      m_pDelegate(new CListCtrlDelegate(this)), m_clock(&SteadyMilliseconds) {
    setModel(m_pModel);
    setHorizontalHeader(m_pHeader);
    setItemDelegate(m_pDelegate);
    // Sorting is done by SortByColumn alone, so the view never reorders rows on a header click
    // itself.
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing runs only through BeginCellEdit, never through Qt's own item editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the list, as in a dialog
    // Per-pixel horizontal scrolling makes the scroll bar value a pixel offset, which
    // EnsureColumnVisible and EnsureCellVisible compare with section positions.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(false);
    verticalHeader()->hide();
    // Rows get a fixed height from updateRowHeight; a minimum of 1 lets that height go below Qt's
    // default minimum section size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);

    // The divider double-click sizes to our own measure, not Qt's.
    disconnect(m_pHeader, &QHeaderView::sectionHandleDoubleClicked, this,
               &QTableView::resizeColumnToContents);
    // A divider double-click goes to OnHeaderDividerDblClick, which measures the model's texts
    // itself.
    connect(m_pHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int i) { OnHeaderDividerDblClick(i); });
    connect(m_pHeader, &QHeaderView::sectionMoved, this, [this](int, int, int) {
        // Moves the header makes while applying a stored order are not user drags, so they post no
        // further apply.
        if (!m_pHeader->IsApplyingOrder())
            OnHeaderEndDrag();
    });
    // The header-relative position is mapped to screen coordinates for the popup menu.
    connect(m_pHeader, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnHeaderRClick(m_pHeader->mapToGlobal(pos)); });
    // A header click sorts by that column, toggling its direction where the column allows it.
    connect(m_pHeader, &QHeaderView::sectionClicked, this, [this](int i) { OnColumnClick(i); });
    // No column shows an arrow until one is sorted.
    m_pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    m_pHeader->setSortIndicatorShown(true);

    // The list's own colours: a white background counts as none.
    const COLORREF bk = QColorToColorRef(palette().color(QPalette::Base));
    m_pModel->SetDefaultColors(bk == RGB(255, 255, 255) ? LCE_NO_COLOR : bk,
                               QColorToColorRef(palette().color(QPalette::Text)));
    // The row height depends on the font and image size, so it is set once here and again on
    // either change.
    updateRowHeight();
}

CListCtrlExt::~CListCtrlExt() = default;

DWORD CListCtrlExt::SetExtendedStyle(DWORD dwExStyle) {
    // Returns the previous style; only the grid-lines and header-drag bits change the view, the
    // other bits are just stored.
    const DWORD previous = m_dwExStyle;
    m_dwExStyle = dwExStyle;
    setShowGrid((dwExStyle & LVS_EX_GRIDLINES) != 0);
    m_pHeader->setSectionsMovable((dwExStyle & LVS_EX_HEADERDRAGDROP) != 0);
    viewport()->update();
    return previous;
}

void CListCtrlExt::SetSmallImageSize(int cx, int cy) {
    // Negative sizes are clamped to 0; the height feeds the row height, and the width is added to
    // column 0 when a divider double-click sizes it.
    m_nImageCx = std::max(0, cx);
    m_nImageCy = std::max(0, cy);
    updateRowHeight();
}

void CListCtrlExt::updateRowHeight() {
    // The larger of the image height and the font height plus 2: a 16-pixel image with a 13-pixel
    // font gives 16, with a 20-pixel font 22.
    const int h = std::max(m_nImageCy, QFontMetrics(font()).height() + 2);
    verticalHeader()->setDefaultSectionSize(h);
    // Existing rows are resized too, since the default section size only applies to rows added
    // later.
    for (int r = 0; r < verticalHeader()->count(); ++r)
        verticalHeader()->resizeSection(r, h);
}

void CListCtrlExt::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // A font change alters the text height, so rows are measured again.
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
}

// ---- columns

int CListCtrlExt::InsertColumn(int nCol, const CString& heading, int nFormat, int nWidth, int /*nSubItem*/) {
    // The model settles the final index; a negative result means it refused, and the header is
    // left untouched.
    const int index = m_pModel->InsertColumn(nCol, heading, nFormat);
    if (index < 0)
        return -1;
    HeaderColumnInfo info;
    // A negative width takes the header's default section size.
    info.m_nWidth = nWidth >= 0 ? nWidth : m_pHeader->defaultSectionSize();
    m_pHeader->InsertColumnInfo(index, info);
    // The table answers a resized column with a repaint after its next paint; a
    // column just inserted is laid out and painted whole anyway, once its width
    // is in.
    const bool quiet = disconnect(m_pHeader, SIGNAL(sectionResized(int, int, int)), this,
                                  SLOT(columnResized(int, int, int)));
    m_pHeader->resizeSection(index, info.m_nWidth);
    // The slot is reconnected only if it was connected before, so the list never gains a
    // connection it did not have.
    if (quiet)
        connect(m_pHeader, SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int)));
    // Geometry updates and a full repaint replace the per-column repaint suppressed above.
    updateGeometries();
    viewport()->update();
    m_pHeader->OnApplyOrder(); // a new column goes before the hidden ones
    return index;
}

// Fields missing from the mask fall back to an empty heading, left alignment and a width of -1,
// which InsertColumn turns into the default width.
int CListCtrlExt::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    if (!pColumn)
        return -1;
    const CString heading =
        (pColumn->mask & LVCF_TEXT) && pColumn->pszText ? CString(pColumn->pszText) : CString();
    const int format = (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT;
    const int width = (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : -1;
    const int subItem = (pColumn->mask & LVCF_SUBITEM) ? pColumn->iSubItem : -1;
    return CListCtrlExt::InsertColumn(nCol, heading, format, width, subItem);
}

BOOL CListCtrlExt::DeleteColumn(int nCol) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    // The edited cell's column index would shift under the running edit.
    if (IsEditing())
        EndCellEdit(FALSE);
    // Header info goes before the model column, and the model's result is what the caller gets.
    m_pHeader->RemoveColumnInfo(nCol);
    return m_pModel->DeleteColumn(nCol);
}

BOOL CListCtrlExt::DeleteAllColumns() {
    // Deletes column 0 until DeleteColumn fails; the result reports whether no column is left.
    while (DeleteColumn(0)) {
    }
    return GetColumnCount() == 0;
}

int CListCtrlExt::GetColumnCount() const {
    // The header's count, not the model's, is the column count every range check here uses.
    return m_pHeader->GetItemCount();
}

BOOL CListCtrlExt::SetColumnWidth(int nCol, int cx) {
    return m_pHeader->SetItemWidth(nCol, cx);
}

int CListCtrlExt::GetColumnWidth(int nCol) const {
    return m_pHeader->GetItemWidth(nCol);
}

// ---- items

int CListCtrlExt::InsertItem(int nItem, const CString& text) {
    // Item calls forward to the model, which owns the rows and their records.
    return m_pModel->InsertItem(nItem, text);
}

int CListCtrlExt::InsertItems(int nItem, const std::vector<CString>& texts) {
    return m_pModel->InsertItems(nItem, texts);
}

BOOL CListCtrlExt::DeleteAllItems() {
    // The running edit's records are about to be freed.
    if (IsEditing())
        EndCellEdit(FALSE);
    return m_pModel->DeleteAllItems();
}

void CListCtrlExt::LayOutItems() {
    // Runs the view's pending item layout now instead of waiting for it.
    executeDelayedItemsLayout();
}

int CListCtrlExt::GetItemCount() const {
    return m_pModel->GetItemCount();
}

CString CListCtrlExt::GetItemText(int nItem, int nSubItem) const {
    return m_pModel->GetItemText(nItem, nSubItem);
}

BOOL CListCtrlExt::SetItemText(int nItem, int nSubItem, const CString& text) {
    return m_pModel->SetItemText(nItem, nSubItem, text);
}

BOOL CListCtrlExt::SetItemData(int nItem, std::uintptr_t dwData) {
    // Creates the item's record on demand; FALSE when the model gives no record.
    ListItemData* record = m_pModel->EnsureItemRecord(nItem);
    if (!record)
        return FALSE;
    record->m_dwData = dwData;
    return TRUE;
}

std::uintptr_t CListCtrlExt::GetItemData(int nItem) const {
    const ListItemData* record = m_pModel->GetItemRecord(nItem);
    // An item without a record reads as 0, the same as data explicitly set to 0.
    return record ? record->m_dwData : 0;
}

BOOL CListCtrlExt::SetSubItemData(int nItem, int nSubItem, std::uintptr_t dwData) {
    // Creates the cell's record on demand; FALSE when the model gives none.
    ListSubItemData* cell = m_pModel->EnsureSubItemData(nItem, nSubItem);
    if (!cell)
        return FALSE;
    cell->m_dwData = dwData;
    return TRUE;
}

ListItemData* CListCtrlExt::GetItemRecord(int nItem) const {
    return m_pModel->GetItemRecord(nItem);
}

ListColumnData* CListCtrlExt::FindColumnData(int nCol) const {
    return m_pModel->FindColumnData(nCol);
}

ListSubItemData* CListCtrlExt::FindSubItemData(int nItem, int nSubItem) const {
    return m_pModel->FindSubItemData(nItem, nSubItem);
}

int CListCtrlExt::FindItemByData(const ListItemData* pRecord) const {
    // Maps a record back to the row that now holds it, which lets callers follow an item across
    // sorts; a negative result means the record is no longer in the list.
    return m_pModel->FindItemByData(pRecord);
}

// ---- colours

void CListCtrlExt::SetItemColor(int nItem, COLORREF clrBk, COLORREF clrText) {
    // Row colours are kept in the item's record, and the model's change notice repaints the row.
    ListItemData* record = m_pModel->EnsureItemRecord(nItem);
    if (!record)
        return;
    record->m_clrBk = clrBk;
    record->m_clrText = clrText;
    m_pModel->NotifyItemChanged(nItem);
}

void CListCtrlExt::SetSubItemColor(int nItem, int nSubItem, COLORREF clrBk, COLORREF clrText) {
    // Unlike SetItemColor, a cell out of range is rejected here before any record is created.
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return;
    ListSubItemData* cell = m_pModel->EnsureSubItemData(nItem, nSubItem);
    if (!cell)
        return;
    cell->m_clrBk = clrBk;
    cell->m_clrText = clrText;
    m_pModel->NotifyCellChanged(nItem, nSubItem);
}

void CListCtrlExt::SetColumnColor(int nCol, COLORREF clrBk, COLORREF clrText) {
    // Column colours are kept in the column record, and the model's change notice repaints the
    // column.
    ListColumnData* column = m_pModel->EnsureColumnData(nCol);
    if (!column)
        return;
    column->m_clrBk = clrBk;
    column->m_clrText = clrText;
    m_pModel->NotifyColumnChanged(nCol);
}

// ---- sorting

ListColumnData* CListCtrlExt::SetColumnSort(int nCol, UINT nFlags, int nCompareType) {
    // A call with none of the sort flags stores nothing and returns nullptr.
    if (!(nFlags & LCE_SORT_FLAGS))
        return nullptr;
    ListColumnData* column = m_pModel->EnsureColumnData(nCol);
    if (!column)
        return nullptr;
    // Setting a compare type drops the column's compare callback and clears its editor and both
    // edit callbacks, so a sorted column loses any column-level editor.
    column->m_nSortFlags = static_cast<int>(nFlags);
    column->m_nCompareType = nCompareType;
    column->m_pfnCompare = nullptr;
    SetColumnEditor(nCol, nullptr);
    return column;
}

BOOL CListCtrlExt::SortByColumn(int nCol, BOOL bToggle) {
    ListColumnData* column = FindColumnData(nCol);
    // A column never given sort flags is not sorted; FALSE leaves the row order and the header
    // arrow as they were.
    if (!column || !(column->m_nSortFlags & LCE_SORT_FLAGS))
        return FALSE;
    int flags = column->m_nSortFlags;
    // Only a toggling column changes direction. One with neither direction set starts descending,
    // so its first toggle makes it ascending: TOGGLE alone becomes TOGGLE|DESCENDING, then with
    // bToggle TOGGLE|ASCENDING.
    if (flags & LCE_SORT_TOGGLE) {
        if (!(flags & (LCE_SORT_ASCENDING | LCE_SORT_DESCENDING)))
            flags |= LCE_SORT_DESCENDING;
        if (bToggle) {
            // Each set direction flips to the other; with both bits set, both stay set.
            const int directions = flags & (LCE_SORT_ASCENDING | LCE_SORT_DESCENDING);
            flags &= ~(LCE_SORT_ASCENDING | LCE_SORT_DESCENDING);
            if (directions & LCE_SORT_ASCENDING)
                flags |= LCE_SORT_DESCENDING;
            if (directions & LCE_SORT_DESCENDING)
                flags |= LCE_SORT_ASCENDING;
        }
        column->m_nSortFlags = flags;
    }
    // The arrow is cleared first and shown again below only for a column within range.
    m_pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    // CompareItems reads the sort column from this member, so it must be set before the sort runs.
    m_nSortColumn = nCol;

    // A stable sort: rows that compare equal keep their order.
    std::vector<int> order(static_cast<size_t>(GetItemCount()));
    // order starts as the identity 0..n-1; after the sort it lists the old row indexes in their
    // new sequence, which ReorderRows receives.
    std::iota(order.begin(), order.end(), 0);
    // Comparisons use the old row indexes; the model is reordered only after the whole sort.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareItems(a, b) < 0; });
    m_pModel->ReorderRows(order);

    const bool ascending = (column->m_nSortFlags & LCE_SORT_ASCENDING) != 0;
    // The up arrow for ascending; Qt draws its up arrow for DescendingOrder.
    if (nCol >= 0 && nCol < GetColumnCount())
        m_pHeader->setSortIndicator(nCol, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Saved as the sort direction: 1 for ascending, 0 otherwise.
    m_nSortDirection = ascending ? 1 : 0;
    return TRUE;
}

int CListCtrlExt::CompareItems(int nItem1, int nItem2) const {
    // With no valid sort column every row compares equal, and the stable sort keeps the order.
    if (m_nSortColumn < 0 || m_nSortColumn >= GetColumnCount())
        return 0;
    const ListColumnData* column = FindColumnData(m_nSortColumn);
    if (!column || !(column->m_nSortFlags & LCE_SORT_FLAGS))
        return 0;
    // Descending negates the text order, so a comparison of 1 becomes -1; a column with both
    // directions set sorts ascending.
    const int direction = (column->m_nSortFlags & LCE_SORT_ASCENDING) ? 1 : -1;
    return direction * CompareColumnTexts(nItem1, nItem2);
}

int CListCtrlExt::CompareColumnTexts(int nItem1, int nItem2) const {
    const ListColumnData* column = FindColumnData(m_nSortColumn);
    if (!column)
        return 0;
    // A compare callback takes precedence over the compare type and receives row indexes, not
    // texts.
    if (column->m_pfnCompare)
        return column->m_pfnCompare(nItem1, nItem2);
    // A missing text compares as the empty string; the static object gives a reference that stays
    // valid.
    static const CString empty;
    const CString* a = m_pModel->ItemTextRef(nItem1, m_nSortColumn);
    const CString* b = m_pModel->ItemTextRef(nItem2, m_nSortColumn);
    return CompareListTexts(a ? *a : empty, b ? *b : empty, column->m_nCompareType);
}

// ---- saved column state

BOOL CListCtrlExt::IsValidOrder(const std::vector<int>& order, int nCount) {
    // A valid order is a permutation of 0..nCount-1: {2,0,1} passes for 3 columns, {0,0,1} fails
    // on the repeat and {0,1,3} on the range.
    if (nCount < 0 || static_cast<int>(order.size()) != nCount)
        return FALSE;
    std::vector<bool> seen(static_cast<size_t>(nCount), false);
    for (int column : order) {
        if (column < 0 || column >= nCount || seen[static_cast<size_t>(column)])
            return FALSE;
        seen[static_cast<size_t>(column)] = true;
    }
    return TRUE;
}

BOOL CListCtrlExt::SaveColumnState() {
    // Without an application instance nothing is written and FALSE is returned.
    if (!QCoreApplication::instance())
        return FALSE;
    platform::HKEY key = nullptr;
    // Creates or opens the per-control key under the current user.
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, StateKeyPath(m_nCtrlID).c_str(), 0, nullptr,
                                 platform::REG_OPTION_NON_VOLATILE, platform::KEY_WRITE, nullptr, &key,
                                 nullptr) != platform::ERROR_SUCCESS)
        return FALSE;
    // The writes stop at the first failure and the key is closed either way; TRUE only if every
    // value was written. A sort column of -1 is stored as FFFFFFFF and reads back as -1.
    const bool ok = WriteDword(key, "ColumnCount", static_cast<DWORD>(m_pHeader->GetItemCount())) &&
                    WriteInts(key, "ColumnOrder", m_pHeader->GetOrderArray()) &&
                    WriteInts(key, "ColumnWidth", m_pHeader->GetWidths()) &&
                    WriteInts(key, "ColumnVisible", m_pHeader->GetVisibleFlags()) &&
                    WriteDword(key, "ColSortNum", static_cast<DWORD>(m_nSortColumn)) &&
                    WriteDword(key, "ColSortDir", static_cast<DWORD>(m_nSortDirection));
    platform::RegCloseKey(key);
    return ok ? TRUE : FALSE;
}

BOOL CListCtrlExt::LoadColumnState() {
    if (!QCoreApplication::instance())
        return FALSE;
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, StateKeyPath(m_nCtrlID).c_str(), 0,
                               platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
        return FALSE;
    // The header's current column count is what every saved value must match.
    const int n = m_pHeader->GetItemCount();
    BOOL result = FALSE;
    std::vector<int> order;
    std::vector<int> widths;
    std::vector<int> flags;
    // Each stage runs only if the one before it succeeded: count, order, widths, then visibility
    // and sort. The sort is restored once the widths applied even without visibility flags, but
    // the result is TRUE only when those flags applied.
    if (ReadDword(key, "ColumnCount", 0) != n) {
        // A layout saved for another set of columns is ignored.
    } else if (!ReadInts(key, "ColumnOrder", n, order) || !IsValidOrder(order, n) ||
               !m_pHeader->ApplyOrder(order)) {
        // Nothing applied.
    } else if (!ReadInts(key, "ColumnWidth", n, widths) || !m_pHeader->SetWidths(widths)) {
        // Only the order applied.
    } else {
        if (ReadInts(key, "ColumnVisible", n, flags))
            result = m_pHeader->SetVisibleFlags(flags);
        // A missing sort column or direction reads as 0.
        const int sortColumn = ReadDword(key, "ColSortNum", 0);
        // A column that does not toggle sorts in its own fixed direction, whatever direction was
        // saved.
        const int sortDirection = ReadDword(key, "ColSortDir", 0);
        // For a toggling column the first step sets descending and the toggle
        // turns it to ascending, so the saved direction comes back.
        SortByColumn(sortColumn, sortDirection != 0);
    }
    platform::RegCloseKey(key);
    return result;
}

// ---- cell focus

int CListCtrlExt::GetFocusedItem() const {
    const QModelIndex current = currentIndex();
    // -1 when the view has no current cell.
    return current.isValid() ? current.row() : -1;
}

// Walks visual positions left to right and returns the logical column of the first shown section,
// or -1 when all are hidden.
int CListCtrlExt::firstDisplayedColumn() const {
    for (int v = 0; v < m_pHeader->count(); ++v) {
        const int column = m_pHeader->logicalIndex(v);
        if (!m_pHeader->isSectionHidden(column))
            return column;
    }
    return -1;
}

void CListCtrlExt::SetFocusColumn(int nCol) {
    // Stored even with no focused row; a value outside the column range makes OnCustomDraw frame
    // the whole row.
    m_nFocusColumn = nCol;
    const int row = GetFocusedItem();
    if (row < 0)
        return;
    // Qt's current cell goes with the focused cell, the selection staying as
    // it is: a screen reader reads the current cell.
    if (nCol >= 0 && nCol < GetColumnCount() && currentIndex().column() != nCol && selectionModel())
        selectionModel()->setCurrentIndex(m_pModel->index(row, nCol), QItemSelectionModel::NoUpdate);
    // Only the focused row is repainted, which is enough to move the focus frame within it.
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void CListCtrlExt::MoveFocusColumn(BOOL bRight) {
    // An empty list has no focus cell.
    if (GetItemCount() == 0) {
        SetFocusColumn(-1);
        return;
    }
    const int n = m_pHeader->count();
    if (m_nFocusColumn >= 0 && m_nFocusColumn < n) {
        const int position = m_pHeader->visualIndex(m_nFocusColumn);
        // Moves by visual position, so a dragged column order is followed, and Left at position 0
        // stays put. With order [2,0,1] and focus on column 0 (position 1), Right goes to position
        // 2, column 1.
        const int next = bRight ? position + 1 : (position > 0 ? position - 1 : position);
        if (next != position && next >= 0 && next < n) {
            const int column = m_pHeader->logicalIndex(next);
            // A hidden neighbour blocks the move instead of being skipped.
            if (m_pHeader->IsColumnVisible(column))
                m_nFocusColumn = column;
        }
    } else if (bRight && n > 0) {
        // From no focus column, Right enters at visual position 0, and Left leaves the row focused
        // as a whole.
        m_nFocusColumn = m_pHeader->logicalIndex(0);
    }
    if (m_nFocusColumn >= 0) {
        // The column is scrolled fully into view before its row is repainted.
        EnsureColumnVisible(m_nFocusColumn, FALSE);
        SetFocusColumn(m_nFocusColumn);
    }
}

void CListCtrlExt::EnsureColumnVisible(int nCol, BOOL bPartialOk) {
    if (nCol < 0 || nCol >= m_pHeader->count())
        return;
    // Section positions are content pixels; subtracting the scroll value s gives viewport
    // coordinates.
    const int left = m_pHeader->sectionPosition(nCol);
    const int right = left + m_pHeader->sectionSize(nCol);
    QScrollBar* bar = horizontalScrollBar();
    const int s = bar->value();
    const int clientRight = viewport()->width();
    // With bPartialOk any overlap with the viewport is enough.
    if (bPartialOk && right - s > 0 && left - s < clientRight)
        return;
    int dx;
    // A column that fits and starts in view is brought in by its right edge: left 300, width 100,
    // s 0 and a 350-pixel client give dx = 400 - 0 - 350 = 50. A wider column, or one starting
    // left of the view, is aligned to its left edge.
    if (right - left <= clientRight && left - s >= 0) {
        if (right - s <= clientRight)
            return;
        dx = right - s - clientRight;
    } else {
        dx = left - s;
    }
    bar->setValue(s + dx);
}

QRect CListCtrlExt::GetCellRect(int nItem, int nCol) const {
    // Viewport coordinates after scrolling; an empty rect for an item or column out of range.
    if (nItem < 0 || nItem >= GetItemCount() || nCol < 0 || nCol >= GetColumnCount())
        return QRect();
    return QRect(columnViewportPosition(nCol), rowViewportPosition(nItem), columnWidth(nCol),
                 rowHeight(nItem));
}

void CListCtrlExt::SelectItems(int nItem, BOOL bSelect) {
    QItemSelectionModel* selection = selectionModel();
    const int rows = GetItemCount();
    const int columns = GetColumnCount();
    // An empty list or no selection model selects nothing.
    if (!selection || rows == 0 || columns == 0)
        return;
    const QItemSelectionModel::SelectionFlags command =
        (bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    if (nItem < 0) {
        // nItem -1 selects every row as one range or clears the selection; a row past the end is
        // ignored.
        if (bSelect)
            selection->select(QItemSelection(m_pModel->index(0, 0), m_pModel->index(rows - 1, columns - 1)),
                              command);
        else
            selection->clearSelection();
    } else if (nItem < rows) {
        selection->select(m_pModel->index(nItem, 0), command);
    }
}

// Ranges come in no particular order, so all are checked for the lowest top row; -1 when none is
// selected.
int CListCtrlExt::GetFirstSelectedItem() const {
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return -1;
    int first = -1;
    for (const QItemSelectionRange& range : selection->selection())
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    return first;
}

BOOL CListCtrlExt::EnsureVisible(int nItem, BOOL bPartialOK) {
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    const int top = rowViewportPosition(nItem);
    const int bottom = top + rowHeight(nItem);
    const int height = viewport()->height();
    // A row already wholly in view, or partly with bPartialOK, is not scrolled; TRUE either way.
    if (bPartialOK && bottom > 0 && top < height)
        return TRUE;
    if (top >= 0 && bottom <= height)
        return TRUE;
    // scrollTo needs a shown column; with all hidden nothing scrolls and FALSE is returned.
    const int column = firstDisplayedColumn();
    if (column < 0)
        return FALSE;
    // Only vertically: the horizontal position stays.
    QScrollBar* bar = horizontalScrollBar();
    const int s = bar->value();
    scrollTo(m_pModel->index(nItem, column), QAbstractItemView::EnsureVisible);
    // scrollTo would also bring the column into view, so the saved horizontal value is put back.
    bar->setValue(s);
    return TRUE;
}

void CListCtrlExt::SetTypeAheadClock(TypeAheadClock clock) {
    // An empty clock restores the steady clock, so m_clock is never empty.
    m_clock = clock ? std::move(clock) : &SteadyMilliseconds;
}

// ---- drawing

void CListCtrlExt::OnCustomDrawCell(QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Outside cell focus mode Qt draws its own focus and selection unchanged.
    if (!IsCellFocusMode())
        return;
    // The list draws the focus rectangle itself; the focused cell of the
    // selected row is drawn unselected.
    option.state &= ~QStyle::State_HasFocus;
    // The other cells of the focused row keep their selected look.
    if ((option.state & QStyle::State_Selected) && index.row() == GetFocusedItem() &&
        index.column() == m_nFocusColumn)
        option.state &= ~QStyle::State_Selected;
}

void CListCtrlExt::drawFocusRect(QPainter& painter, const QRect& rect) const {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // A dotted rectangle that inverts what it covers, so it shows on any colour.
    painter.save();
    // XOR with white inverts the pixels under the pen.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(QColor(255, 255, 255));
    pen.setCosmetic(true);
    pen.setWidth(1);
    // One pixel on and one off gives the dotted line.
    pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline of a w x h rect covers w+1 x h+1 pixels, so the rect is shrunk by one to stay
    // inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Frames the focus cell, or the whole row when no valid focus column is set.
void CListCtrlExt::OnCustomDraw(QPainter& painter) {
    const int row = GetFocusedItem();
    if (row < 0)
        return;
    const bool grid = showGrid();
    if (m_nFocusColumn >= 0 && m_nFocusColumn < GetColumnCount()) {
        QRect rect = GetCellRect(row, m_nFocusColumn);
        // With grid lines the frame keeps off the grid: one pixel in from the right, and from the
        // left except in the leftmost visual column.
        if (grid) {
            rect.setRight(rect.right() - 1);
            if (m_pHeader->visualIndex(m_nFocusColumn) != 0)
                rect.setLeft(rect.left() + 1);
        }
        drawFocusRect(painter, rect);
    } else {
        // The row spans the header's whole length, shifted left by the horizontal scroll offset.
        QRect rect(-m_pHeader->offset(), rowViewportPosition(row), m_pHeader->length(), rowHeight(row));
        if (grid)
            rect.setRight(rect.right() - 1);
        drawFocusRect(painter, rect);
    }
}

void CListCtrlExt::paintEvent(QPaintEvent* event) {
    // The frame is drawn after the table, so it lies over the painted cells.
    QTableView::paintEvent(event);
    if (IsCellFocusMode()) {
        QPainter painter(viewport());
        OnCustomDraw(painter);
    }
}

void CListCtrlExt::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The focus rectangle may lie in another column than Qt's current cell.
    for (const QModelIndex& i : {previous, current})
        if (i.isValid())
            viewport()->update(
                QRect(0, rowViewportPosition(i.row()), viewport()->width(), rowHeight(i.row())));
}

// ---- header notifications

void CListCtrlExt::OnHeaderEndDrag() {
    // The header applies its order again after a user drag; its own moves while applying are
    // filtered out in the constructor.
    m_pHeader->PostApplyOrder();
}

// Sizes the column to its widest text plus padding, column 0 also to the image width: texts of 40
// and 75 pixels with a 16-pixel image give 75 + 12 + 16 = 103 for column 0.
void CListCtrlExt::OnHeaderDividerDblClick(int nItem) {
    const int column = m_pHeader->GetVisibleColumnAtOrLeft(nItem);
    // An empty list is not measured, and the width stays.
    if (column < 0 || GetItemCount() == 0)
        return;
    const QFontMetrics metrics(font());
    int width = 0;
    for (int r = 0; r < GetItemCount(); ++r) {
        const CString* text = m_pModel->ItemTextRef(r, column);
        // A row without text counts as the padding alone, so the width is never below 12.
        width = std::max(width, (text ? metrics.horizontalAdvance(QStr(*text)) : 0) + kAutoWidthPadding);
    }
    if (column == 0)
        width += m_nImageCx;
    SetColumnWidth(column, width);
}

void CListCtrlExt::OnHeaderRClick(const QPoint& globalPos) {
    // Only when some column cannot be hidden, so one always stays.
    if (m_pHeader->GetHideableCount() >= m_pHeader->GetItemCount())
        return;
    QMenu menu(this);
    if (!m_pHeader->BuildColumnMenu(menu))
        return;
    // The chosen action's data carries the command for the header.
    if (QAction* chosen = menu.exec(globalPos))
        m_pHeader->OnColumnMenuCommand(chosen->data().toInt());
}

void CListCtrlExt::OnColumnClick(int nCol) {
    SortByColumn(nCol, TRUE);
}

// ---- mouse

void CListCtrlExt::mousePressEvent(QMouseEvent* event) {
    // A row clicked is in view, if only partly: it stays where it is. Qt would
    // scroll it whole a moment after the press, under a pointer that may be
    // about to click again; a drag past the edge still scrolls.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event);
    else
        QTableView::mousePressEvent(event);
    // Restored after the press, so drags and later events scroll as before.
    setAutoScroll(autoScroll);
}

void CListCtrlExt::OnLButtonDown(QMouseEvent* event) {
    if (!IsCellFocusMode()) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int column = columnAt(event->position().toPoint().x());
    // Stored before Qt handles the press, so the repaint that a current-cell change triggers
    // already frames the new column; a click past the last column gives -1, whole-row focus.
    m_nFocusColumn = column;
    QTableView::mousePressEvent(event);
    // Afterwards Qt's current cell is moved to the focus column.
    SetFocusColumn(column);
}

void CListCtrlExt::OnRButtonDown(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A right click below the last row leaves the focus column as it is.
    if (!IsCellFocusMode() || rowAt(pos.y()) < 0) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int column = columnAt(pos.x());
    m_nFocusColumn = column;
    QTableView::mousePressEvent(event);
    SetFocusColumn(column);
}

void CListCtrlExt::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's handling comes first; ItemDblClick is then emitted for every left double-click, even
    // where row or column is -1.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    OnDblClick(row, column);
    emit ItemDblClick(row, column);
}

BOOL CListCtrlExt::OnDblClick(int nItem, int nSubItem) {
    // Only cell focus mode edits on a double-click; the result tells whether an edit began.
    if (!IsCellFocusMode())
        return FALSE;
    return BeginCellEdit(nItem, nSubItem);
}

// ---- keyboard

void CListCtrlExt::keyPressEvent(QKeyEvent* event) {
    // PreTranslateMessage returns FALSE in every case, so Enter and Escape also go on to the
    // normal key handling.
    if (PreTranslateMessage(event))
        return;
    OnKeyDown(event);
    // Character keys then reach the type-ahead, after the same event went through OnKeyDown.
    if (IsCharKey(event))
        OnChar(event);
}

BOOL CListCtrlExt::PreTranslateMessage(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Read before the edit ends, so an Enter that closes an edit does not also emit ItemEnter;
        // these keys act whether or not cell focus mode is on.
        const bool editing = IsEditing();
        // Escape cancels the edit, Enter keeps it.
        if (editing)
            EndCellEdit(event->key() != Qt::Key_Escape);
        // The focused row is selected again, undoing the deselection made when an edit began.
        const int row = GetFocusedItem();
        if (row >= 0)
            SelectItems(row, TRUE);
        // An Enter that ended an edit has done its work.
        if (!editing && row >= 0 && event->key() != Qt::Key_Escape &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            emit ItemEnter(row, m_nFocusColumn);
    }
    return FALSE;
}

void CListCtrlExt::defaultKeyDown(QKeyEvent* event) {
    // A plain character is the type-ahead's (OnChar), not a navigation key.
    if (IsCharKey(event) && !(event->modifiers() & Qt::ControlModifier)) {
        // The base view's key handling, which would run its own search on typed text, is skipped.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CListCtrlExt::OnKeyDown(QKeyEvent* event) {
    if (IsCellFocusMode()) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // No default processing: the list does not scroll by itself.
            MoveFocusColumn(event->key() == Qt::Key_Right);
            event->accept();
            return;
        case Qt::Key_A:
            // Select all applies only when the selection mode allows several rows; the key still
            // goes on to the default handling.
            if ((event->modifiers() & Qt::ControlModifier) &&
                (selectionMode() == QAbstractItemView::ExtendedSelection ||
                 selectionMode() == QAbstractItemView::MultiSelection))
                SelectItems(-1, TRUE);
            break;
        case Qt::Key_F2:
            // F2 edits the focus column of the first selected row, which need not be the current
            // row.
            BeginCellEdit(GetFirstSelectedItem(), m_nFocusColumn);
            break;
        default:
            break;
        }
    }
    defaultKeyDown(event);
}

void CListCtrlExt::OnChar(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // Focus on column 0 or none uses Qt's keyboard search, which searches the current column, so
    // the current cell moves to column 0 first.
    if (m_nFocusColumn <= 0) {
        // The list's own type-ahead, on the first column.
        if (!ctrl && IsPrintableKey(event)) {
            const int row = GetFocusedItem();
            if (row >= 0 && selectionModel())
                selectionModel()->setCurrentIndex(m_pModel->index(row, 0), QItemSelectionModel::NoUpdate);
            keyboardSearch(event->text());
            event->accept();
        }
        return;
    }
    event->accept();
    // Ctrl+letter is consumed and starts the prefix over.
    if (ctrl) {
        m_strTypeAhead.clear();
        return;
    }
    const std::chrono::milliseconds now = m_clock();
    const int focused = GetFocusedItem();
    // The prefix starts over after a pause of 2 s, on another focus column, or when the focused
    // row is not the last match, as after an arrow key.
    if ((now - m_tLastKey >= kTypeAheadReset && !m_strTypeAhead.empty()) ||
        m_nFocusColumn != m_nTypeAheadColumn || focused != m_nTypeAheadItem)
        m_strTypeAhead.clear();
    m_nTypeAheadColumn = m_nFocusColumn;
    m_tLastKey = now;

    const CString typed = CStr(event->text());
    // Typing the whole prefix again does not extend it: with prefix "a", another "a" keeps "a" and
    // the search below moves on to the next match; with "ab", "b" gives "abb".
    if (m_strTypeAhead != typed)
        m_strTypeAhead += typed;

    const int n = GetItemCount();
    if (n == 0)
        return;
    // A focus column past the column count falls back to the first shown column.
    const int column = m_nFocusColumn < GetColumnCount() ? m_nFocusColumn : firstDisplayedColumn();
    if (column < 0)
        return;
    // The search starts after the focused row and wraps: with 5 rows and row 3 focused, rows 4, 0,
    // 1, 2 and 3 are tried, the focused row last.
    const int start = (focused >= 0 ? focused : 0) + 1;
    for (int k = 0; k < n; ++k) {
        const int row = (start + k) % n;
        const CString* text = m_pModel->ItemTextRef(row, column);
        if (!text || !StartsWithNoCase(*text, m_strTypeAhead))
            continue;
        // A match becomes the only selected row and the current cell, scrolled into view
        // vertically.
        SelectItems(-1, FALSE);
        if (selectionModel())
            selectionModel()->setCurrentIndex(m_pModel->index(row, column),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        EnsureVisible(row, FALSE);
        // Remembered, so the next key extends this prefix instead of starting over; without a
        // match the prefix is kept.
        m_nTypeAheadItem = row;
        return;
    }
}

QModelIndex CListCtrlExt::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last item, as in a list.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && GetItemCount() > 0) {
        const QModelIndex current = currentIndex();
        // Home and End keep the current column; without a current cell they use the first shown
        // column, or 0 when none is shown.
        const int column = current.isValid() ? current.column() : std::max(0, firstDisplayedColumn());
        return m_pModel->index(cursorAction == MoveHome ? 0 : GetItemCount() - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}
