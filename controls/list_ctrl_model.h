#pragma once
// The table model behind CListCtrlExt: the rows' texts, the columns' headings and
// formats, and the records that carry colours, user data, sort and edit settings
// per item, per cell and per column. A colour of LCE_NO_COLOR (-1) is "not set".

#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win_types.h"

class CListCtrlExt;
class QWidget;

constexpr COLORREF LCE_NO_COLOR = 0xFFFFFFFFu;

// Column formats (text alignment of the heading and the cells).
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVCFMT_JUSTIFYMASK = 3;

// Begin/end callback of an in-place edit: (address of the editor pointer, item,
// column, text in and out, the item's user data, the list, flag) -> result.
using PFNLISTEDITCALLBACK = int (*)(QWidget** ppEditor, int nItem, int nSubItem, CString& strText,
                                    std::uintptr_t dwItemData, CListCtrlExt* pList, BOOL bFlag);

// In-place edit settings of the list, a column, an item or a cell.
struct ListEditInfo {
    PFNLISTEDITCALLBACK m_pfnBeginEdit = nullptr;
    PFNLISTEDITCALLBACK m_pfnEndEdit = nullptr;
    QWidget* m_pEditor = nullptr; // not owned
    BOOL m_bReadOnly = FALSE;
};

// One cell that has been given a colour or data.
struct ListSubItemData {
    explicit ListSubItemData(int nSubItem) : m_nSubItem(nSubItem) {}
    ListEditInfo m_editInfo;
    COLORREF m_clrBk = LCE_NO_COLOR;
    COLORREF m_clrText = LCE_NO_COLOR;
    std::uintptr_t m_dwData = 0;
    int m_nSubItem;
};

// One item (row); owns its cell records.
class ListItemData {
public:
    explicit ListItemData(std::uintptr_t dwData = 0) : m_dwData(dwData) {}
    virtual ~ListItemData() = default;

    ListEditInfo m_editInfo;
    std::vector<std::unique_ptr<ListSubItemData>> m_aSubItems;
    COLORREF m_clrBk = LCE_NO_COLOR;
    COLORREF m_clrText = LCE_NO_COLOR;
    std::uintptr_t m_dwData;
};

// One column index that has been given a colour or sort settings. It is found by
// its index, so it stays with the index when columns are inserted or deleted.
struct ListColumnData {
    explicit ListColumnData(int nColumn) : m_nColumn(nColumn) {}
    ListEditInfo m_editInfo;
    int m_nColumn;
    COLORREF m_clrBk = LCE_NO_COLOR;
    COLORREF m_clrText = LCE_NO_COLOR;
    int m_nSortFlags = 0;
    int m_nCompareType = 0;
    // When set, decides in place of the compare type: -1, 0 or 1 as item nItem1
    // sorts before, with or after nItem2 (indexes as the rows stand before the sort).
    std::function<int(int nItem1, int nItem2)> m_pfnCompare;
};

QColor ColorRefToQColor(COLORREF c);
COLORREF QColorToColorRef(const QColor& c);

class CListCtrlModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CListCtrlModel(QObject* parent = nullptr);
    ~CListCtrlModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Columns. InsertColumn returns the new index (clamped to the count) or -1.
    int InsertColumn(int nCol, const CString& heading, int nFormat);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnHeading(int nCol) const;
    int GetColumnFormat(int nCol) const;

    // Items. InsertItem makes the item's record (user data 0) and returns the new
    // index (clamped to the count), or -1 for a negative index.
    int InsertItem(int nItem, const CString& text);
    // Items of the texts in order from nItem, as InsertItem would make them one by
    // one, announced to the views as one insertion. Returns the first index or -1.
    int InsertItems(int nItem, const std::vector<CString>& texts);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    CString GetItemText(int nItem, int nSubItem) const;
    const CString* ItemTextRef(int nItem, int nSubItem) const; // no copy; nullptr when absent
    BOOL SetItemText(int nItem, int nSubItem, const CString& text);

    // Records. Find* return nullptr when there is none; Ensure* make it.
    ListItemData* GetItemRecord(int nItem) const;
    ListItemData* EnsureItemRecord(int nItem);
    int FindItemByData(const ListItemData* pRecord) const;
    ListSubItemData* FindSubItemData(int nItem, int nSubItem) const;
    ListSubItemData* EnsureSubItemData(int nItem, int nSubItem);
    ListColumnData* FindColumnData(int nCol) const;
    ListColumnData* EnsureColumnData(int nCol);

    // The list's own colours, used where a deciding record leaves one unset.
    void SetDefaultColors(COLORREF clrBk, COLORREF clrText);
    COLORREF GetDefaultBkColor() const { return m_clrDefaultBk; }
    COLORREF GetDefaultTextColor() const { return m_clrDefaultText; }

    // A cell's colours: the cell's record decides when it has any colour, else the
    // item's, else the column's; an unset colour of the deciding record (or of all
    // of them) takes the list's default. Allocation-free.
    void GetCellColors(int nItem, int nSubItem, COLORREF& clrBk, COLORREF& clrText) const;

    // Repaint requests after a record changed.
    void NotifyItemChanged(int nItem);
    void NotifyCellChanged(int nItem, int nSubItem);
    void NotifyColumnChanged(int nCol);

    // Moves the rows so that new row i is old row order[i]; order must be a
    // permutation of the rows. Selection and current index follow their rows.
    BOOL ReorderRows(const std::vector<int>& order);

    // What a screen reader reads for a cell (item, column) in place of its
    // text; unset or empty, the cell reads as its text.
    using CellNamer = std::function<QString(int nItem, int nSubItem)>;
    void SetCellNamer(CellNamer namer) { m_cellNamer = std::move(namer); }

private:
    struct Column {
        CString heading;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        std::vector<CString> texts; // by column index
        std::unique_ptr<ListItemData> record;
    };

    bool validItem(int nItem) const { return nItem >= 0 && nItem < GetItemCount(); }
    bool validColumn(int nCol) const { return nCol >= 0 && nCol < GetColumnCount(); }

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::vector<std::unique_ptr<ListColumnData>> m_columnRecords; // in order of making
    COLORREF m_clrDefaultBk = LCE_NO_COLOR;
    COLORREF m_clrDefaultText = LCE_NO_COLOR;
    CellNamer m_cellNamer;
};
