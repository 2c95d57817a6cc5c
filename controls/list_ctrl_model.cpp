/*
 * Serves as the table model behind the report list. It keeps the columns (heading and format) and
 * the rows (texts plus an owned ListItemData record), and answers Qt's data and header queries
 * from them. A cell's colours come from the first of its cell, item or column record that has a
 * colour, and the list defaults fill what is left. Row and column changes go through Qt's
 * begin/end pairs so the view and header stay in step, while ReorderRows moves rows for a sort and
 * remaps persistent indexes. Sub-item and column records are created on demand by the Ensure...
 * methods and found by linear search.
 */
#include "controls/list_ctrl_model.h"

#include <algorithm>

#include "platform/qt/platform_qt.h"

// A COLORREF carries only red, green and blue, so the QColor is always opaque.
QColor ColorRefToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The QColor's alpha is dropped.
COLORREF QColorToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

namespace {

// Only the justification bits of the format count. Any other value gives left, and the text is
// always centred vertically.
Qt::Alignment AlignmentOf(int format) {
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A record counts as coloured when either colour is set; GetCellColors then takes both of its
// values together.
bool HasColor(COLORREF bk, COLORREF text) {
    return bk != LCE_NO_COLOR || text != LCE_NO_COLOR;
}

} // namespace

CListCtrlModel::CListCtrlModel(QObject* parent) : QAbstractTableModel(parent) {}

CListCtrlModel::~CListCtrlModel() = default;

// The table is flat, so a valid parent (a cell) has no rows.
int CListCtrlModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GetItemCount();
}

int CListCtrlModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GetColumnCount();
}

// Invalid indexes and indexes outside the rows or columns give an empty QVariant, so the view
// draws its defaults.
QVariant CListCtrlModel::data(const QModelIndex& index, int role) const {
    const int nItem = index.row();
    const int nSubItem = index.column();
    if (!index.isValid() || !validItem(nItem) || !validColumn(nSubItem))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // A row shorter than the column count has no text for the missing cells; they show as
        // empty strings.
        const CString* text = ItemTextRef(nItem, nSubItem);
        return text ? QStr(*text) : QString();
    }
    case Qt::AccessibleTextRole:
        // The accessible text is given only when a cell namer has been set.
        return m_cellNamer ? m_cellNamer(nItem, nSubItem) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(m_columns[static_cast<size_t>(nSubItem)].format));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        COLORREF bk;
        COLORREF text;
        // LCE_NO_COLOR after the defaults returns an empty QVariant, so the view's palette is used
        // for that role.
        GetCellColors(nItem, nSubItem, bk, text);
        const COLORREF c = role == Qt::BackgroundRole ? bk : text;
        if (c == LCE_NO_COLOR)
            return QVariant();
        return ColorRefToQColor(c);
    }
    default:
        return QVariant();
    }
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !validColumn(section))
        return QVariant();
    const Column& column = m_columns[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return QStr(column.heading);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(column.format));
    return QVariant();
}

// ItemIsEditable is never set, so Qt's own editing never starts on these cells.
Qt::ItemFlags CListCtrlModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// A negative column is rejected, and a column past the end is appended. For example, with 3
// columns, nCol 7 inserts and returns 3.
int CListCtrlModel::InsertColumn(int nCol, const CString& heading, int nFormat) {
    if (nCol < 0)
        return -1;
    nCol = std::min(nCol, GetColumnCount());
    // Texts follow their columns; an item's own text stays the first column's
    // when the first column is inserted after the items.
    const bool first = m_columns.empty();
    beginInsertColumns(QModelIndex(), nCol, nCol);
    m_columns.insert(m_columns.begin() + nCol, Column{heading, nFormat});
    // InsertItem gives a row at least one text even with no columns, and that text becomes the
    // first column's. A row shorter than nCol is left short; its missing texts read as empty.
    for (Row& row : m_rows)
        if (!first && static_cast<int>(row.texts.size()) >= nCol)
            row.texts.insert(row.texts.begin() + nCol, CString());
    endInsertColumns();
    return nCol;
}

// Rows shorter than nCol have no text to remove and are left as they are.
BOOL CListCtrlModel::DeleteColumn(int nCol) {
    if (!validColumn(nCol))
        return FALSE;
    beginRemoveColumns(QModelIndex(), nCol, nCol);
    m_columns.erase(m_columns.begin() + nCol);
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > nCol)
            row.texts.erase(row.texts.begin() + nCol);
    endRemoveColumns();
    return TRUE;
}

CString CListCtrlModel::GetColumnHeading(int nCol) const {
    return validColumn(nCol) ? m_columns[static_cast<size_t>(nCol)].heading : CString();
}

int CListCtrlModel::GetColumnFormat(int nCol) const {
    return validColumn(nCol) ? m_columns[static_cast<size_t>(nCol)].format : LVCFMT_LEFT;
}

// A negative index is rejected and a larger one appends. The texts are sized to the column count
// but at least 1, so text 0 exists even before any column. Each row gets its own record, by which
// FindItemByData finds it after a sort.
int CListCtrlModel::InsertItem(int nItem, const CString& text) {
    if (nItem < 0)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    Row row;
    row.texts.resize(static_cast<size_t>(std::max(1, GetColumnCount())));
    row.texts[0] = text;
    row.record = std::make_unique<ListItemData>();
    beginInsertRows(QModelIndex(), nItem, nItem);
    m_rows.insert(m_rows.begin() + nItem, std::move(row));
    endInsertRows();
    return nItem;
}

// All rows are announced in one insertion. For example, nItem 2 with 3 texts inserts rows 2..4 and
// returns 2. An empty vector emits nothing and returns the clamped position.
int CListCtrlModel::InsertItems(int nItem, const std::vector<CString>& texts) {
    if (nItem < 0)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    if (texts.empty())
        return nItem;
    const size_t columns = static_cast<size_t>(std::max(1, GetColumnCount()));
    std::vector<Row> rows(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        rows[i].texts.resize(columns);
        rows[i].texts[0] = texts[i];
        rows[i].record = std::make_unique<ListItemData>();
    }
    beginInsertRows(QModelIndex(), nItem, nItem + static_cast<int>(texts.size()) - 1);
    m_rows.insert(m_rows.begin() + nItem, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
    return nItem;
}

BOOL CListCtrlModel::DeleteAllItems() {
    // Rows are removed, not the model reset: a reset would also reset the header
    // (order, widths, hidden columns).
    if (m_rows.empty())
        return TRUE;
    // The range 0..count-1 is only valid for a non-empty list, hence the early return above.
    beginRemoveRows(QModelIndex(), 0, GetItemCount() - 1);
    m_rows.clear();
    endRemoveRows();
    return TRUE;
}

// Gives a pointer into the row's texts, usable until that row's texts change or rows move. It is
// nullptr for a short row or a bad index.
const CString* CListCtrlModel::ItemTextRef(int nItem, int nSubItem) const {
    if (!validItem(nItem) || nSubItem < 0)
        return nullptr;
    const Row& row = m_rows[static_cast<size_t>(nItem)];
    if (nSubItem >= static_cast<int>(row.texts.size()))
        return nullptr;
    return &row.texts[static_cast<size_t>(nSubItem)];
}

CString CListCtrlModel::GetItemText(int nItem, int nSubItem) const {
    const CString* text = ItemTextRef(nItem, nSubItem);
    return text ? *text : CString();
}

// The column must exist; a row shorter than nSubItem+1 is grown to hold the text.
BOOL CListCtrlModel::SetItemText(int nItem, int nSubItem, const CString& text) {
    if (!validItem(nItem) || !validColumn(nSubItem))
        return FALSE;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    if (nSubItem >= static_cast<int>(row.texts.size()))
        row.texts.resize(static_cast<size_t>(nSubItem) + 1);
    row.texts[static_cast<size_t>(nSubItem)] = text;
    // A fill that blocks the signals writes thousands of cells: no index and
    // role list is made for a signal that goes nowhere.
    if (signalsBlocked())
        return TRUE;
    const QModelIndex i = index(nItem, nSubItem);
    emit dataChanged(i, i, {Qt::DisplayRole});
    return TRUE;
}

ListItemData* CListCtrlModel::GetItemRecord(int nItem) const {
    return validItem(nItem) ? m_rows[static_cast<size_t>(nItem)].record.get() : nullptr;
}

// Creates the record when the row has none, so the caller gets a record for any valid item.
ListItemData* CListCtrlModel::EnsureItemRecord(int nItem) {
    if (!validItem(nItem))
        return nullptr;
    std::unique_ptr<ListItemData>& record = m_rows[static_cast<size_t>(nItem)].record;
    if (!record)
        record = std::make_unique<ListItemData>();
    return record.get();
}

// Records move with their rows in ReorderRows, so the search by address returns the item's current
// index, or -1 when it is absent.
int CListCtrlModel::FindItemByData(const ListItemData* pRecord) const {
    if (!pRecord)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].record.get() == pRecord)
            return static_cast<int>(i);
    return -1;
}

ListSubItemData* CListCtrlModel::FindSubItemData(int nItem, int nSubItem) const {
    const ListItemData* item = GetItemRecord(nItem);
    if (!item)
        return nullptr;
    for (const auto& cell : item->m_aSubItems)
        if (cell->m_nSubItem == nSubItem)
            return cell.get();
    return nullptr;
}

// Looks for an existing record first, so each cell has at most one record. The item record is
// created if it is missing.
ListSubItemData* CListCtrlModel::EnsureSubItemData(int nItem, int nSubItem) {
    if (!validColumn(nSubItem))
        return nullptr;
    if (ListSubItemData* cell = FindSubItemData(nItem, nSubItem))
        return cell;
    ListItemData* item = EnsureItemRecord(nItem);
    if (!item)
        return nullptr;
    item->m_aSubItems.push_back(std::make_unique<ListSubItemData>(nSubItem));
    return item->m_aSubItems.back().get();
}

ListColumnData* CListCtrlModel::FindColumnData(int nCol) const {
    for (const auto& column : m_columnRecords)
        if (column->m_nColumn == nCol)
            return column.get();
    return nullptr;
}

// Columns out of range get no record; an existing record for the column is reused.
ListColumnData* CListCtrlModel::EnsureColumnData(int nCol) {
    if (!validColumn(nCol))
        return nullptr;
    if (ListColumnData* column = FindColumnData(nCol))
        return column;
    m_columnRecords.push_back(std::make_unique<ListColumnData>(nCol));
    return m_columnRecords.back().get();
}

// Every cell may change colour, so the whole table is announced.
void CListCtrlModel::SetDefaultColors(COLORREF clrBk, COLORREF clrText) {
    m_clrDefaultBk = clrBk;
    m_clrDefaultText = clrText;
    if (!m_rows.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(GetItemCount() - 1, GetColumnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

// The first coloured record wins as a whole. For example, a cell with only a red background hides
// its item's blue text, and the text falls to the list default rather than blue.
void CListCtrlModel::GetCellColors(int nItem, int nSubItem, COLORREF& clrBk, COLORREF& clrText) const {
    COLORREF bk = LCE_NO_COLOR;
    COLORREF text = LCE_NO_COLOR;
    const ListSubItemData* cell = FindSubItemData(nItem, nSubItem);
    const ListItemData* item = GetItemRecord(nItem);
    const ListColumnData* column = FindColumnData(nSubItem);
    if (cell && HasColor(cell->m_clrBk, cell->m_clrText)) {
        bk = cell->m_clrBk;
        text = cell->m_clrText;
    } else if (item && HasColor(item->m_clrBk, item->m_clrText)) {
        bk = item->m_clrBk;
        text = item->m_clrText;
    } else if (column && HasColor(column->m_clrBk, column->m_clrText)) {
        bk = column->m_clrBk;
        text = column->m_clrText;
    }
    clrBk = bk != LCE_NO_COLOR ? bk : m_clrDefaultBk;
    clrText = text != LCE_NO_COLOR ? text : m_clrDefaultText;
}

void CListCtrlModel::NotifyItemChanged(int nItem) {
    if (!signalsBlocked() && validItem(nItem) && !m_columns.empty())
        emit dataChanged(index(nItem, 0), index(nItem, GetColumnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void CListCtrlModel::NotifyCellChanged(int nItem, int nSubItem) {
    if (!signalsBlocked() && validItem(nItem) && validColumn(nSubItem)) {
        const QModelIndex i = index(nItem, nSubItem);
        emit dataChanged(i, i, {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

void CListCtrlModel::NotifyColumnChanged(int nCol) {
    if (validColumn(nCol) && !m_rows.empty())
        emit dataChanged(index(0, nCol), index(GetItemCount() - 1, nCol),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

// order[i] is the old row that moves to position i and must be a permutation of 0..n-1. For
// example, order {2,0,1} gives newPosition {1,2,0}. A wrong size, an out-of-range entry or a
// duplicate returns FALSE before anything changes.
BOOL CListCtrlModel::ReorderRows(const std::vector<int>& order) {
    const int n = GetItemCount();
    if (static_cast<int>(order.size()) != n)
        return FALSE;
    std::vector<int> newPosition(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const int old = order[static_cast<size_t>(i)];
        if (old < 0 || old >= n || newPosition[static_cast<size_t>(old)] != -1)
            return FALSE;
        newPosition[static_cast<size_t>(old)] = i;
    }
    // The vertical sort hint tells the view that only rows move, so the header's columns stay as
    // they are.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int old : order)
        rows.push_back(std::move(m_rows[static_cast<size_t>(old)]));
    m_rows = std::move(rows);
    // Persistent indexes still carry the old row numbers, so each is mapped through newPosition
    // before layoutChanged. Indexes that are not valid stay invalid.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        if (i.isValid() && i.row() < n)
            after.append(index(newPosition[static_cast<size_t>(i.row())], i.column()));
        else
            after.append(QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return TRUE;
}
