#pragma once
// The report list of every table of the program: a QTableView over CListCtrlModel
// with colours per list, column, item and cell, sorting by one column with the
// LCE_CMP_* comparisons, cell focus moved with Left/Right in full-row-select mode,
// type-ahead search in the focused column, auto-width on a divider double-click,
// the column-hiding header CHeaderCtrlExt, and the column layout saved in the
// registry under the list's control id.
//
// The handlers (On...) are virtual so that a derived list can change one. The
// list sorts only through SortByColumn: Qt's own sorting stays off.

#include <QPointer>
#include <QTableView>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "controls/in_place_edit_hook.h"
#include "controls/list_compare.h"
#include "controls/list_ctrl_model.h"
#include "platform/win_types.h"

class CHeaderCtrlExt;
class CListCtrlDelegate;
class QStyleOptionViewItem;

// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

// Column description of the second InsertColumn.
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    const char* pszText = nullptr;
    int iSubItem = 0;
};

// Registry key (under HKEY_CURRENT_USER) that holds one sub-key per list.
inline constexpr const char* LIST_STATE_REGISTRY_KEY =
    "Software\\Velmora Glucose Management Applications\\Quorvane";

class CListCtrlExt : public QTableView {
    Q_OBJECT

public:
    explicit CListCtrlExt(QWidget* parent = nullptr);
    ~CListCtrlExt() override;

    // Report flag: the hosts set it right after creation; cell focus, the focus
    // drawing and in-place edits need it together with LVS_EX_FULLROWSELECT.
    BOOL m_bReport = FALSE;

    // Dialog control id: names the registry section of the saved column state.
    void SetDlgCtrlID(int nID) { m_nCtrlID = nID; }
    int GetDlgCtrlID() const { return m_nCtrlID; }

    DWORD SetExtendedStyle(DWORD dwExStyle); // returns the previous styles
    DWORD GetExtendedStyle() const { return m_dwExStyle; }
    // The small-image list's image size: rows are at least cy high; column 0's
    // auto-width includes cx.
    void SetSmallImageSize(int cx, int cy);

    CHeaderCtrlExt* GetHeaderCtrl() const { return m_pHeader; }
    CListCtrlModel* GetListModel() const { return m_pModel; }

    // Columns.
    virtual int InsertColumn(int nCol, const CString& heading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                             int nSubItem = -1);
    virtual int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    virtual BOOL DeleteColumn(int nCol);
    BOOL DeleteAllColumns();
    int GetColumnCount() const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;

    // Items.
    int InsertItem(int nItem, const CString& text);
    // Several items at once (see CListCtrlModel::InsertItems): one insertion for the view.
    int InsertItems(int nItem, const std::vector<CString>& texts);
    BOOL DeleteAllItems();
    // Lays out the rows inserted or deleted now instead of at the list's next
    // paint, where the layout would make that paint be followed by a second one.
    void LayOutItems();
    int GetItemCount() const;
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemText(int nItem, int nSubItem, const CString& text);
    BOOL SetItemData(int nItem, std::uintptr_t dwData);
    std::uintptr_t GetItemData(int nItem) const;
    std::uintptr_t GetItemUserData(int nItem) const { return GetItemData(nItem); }
    BOOL SetSubItemData(int nItem, int nSubItem, std::uintptr_t dwData);

    // Colours (COLORREF, LCE_NO_COLOR = the default). Out-of-range indexes do
    // nothing.
    void SetItemColor(int nItem, COLORREF clrBk, COLORREF clrText);
    void SetSubItemColor(int nItem, int nSubItem, COLORREF clrBk, COLORREF clrText);
    void SetColumnColor(int nCol, COLORREF clrBk, COLORREF clrText);

    // Sorting. SetColumnSort needs a column in range and at least one
    // LCE_SORT_* flag, else it does nothing and returns nullptr; it clears the
    // column's compare function, which the host may set in the record returned.
    ListColumnData* SetColumnSort(int nCol, UINT nFlags, int nCompareType);
    BOOL SortByColumn(int nCol, BOOL bToggle);
    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortDirection() const { return m_nSortDirection; } // 1 ascending, 0 descending

    // The column layout in the registry; call SaveColumnState while the list and
    // its header still exist (the host's close or destroy handler).
    BOOL SaveColumnState();
    BOOL LoadColumnState();
    static BOOL IsValidOrder(const std::vector<int>& order, int nCount);

    // Records.
    ListItemData* GetItemRecord(int nItem) const;
    ListColumnData* FindColumnData(int nCol) const;
    ListSubItemData* FindSubItemData(int nItem, int nSubItem) const;
    int FindItemByData(const ListItemData* pRecord) const;

    // Cell focus.
    int GetFocusColumn() const { return m_nFocusColumn; }
    int GetFocusedItem() const;
    void SetFocusColumn(int nCol);
    void MoveFocusColumn(BOOL bRight);
    void EnsureColumnVisible(int nCol, BOOL bPartialOk);
    QRect GetCellRect(int nItem, int nCol) const;
    void SelectItems(int nItem, BOOL bSelect); // nItem -1: all
    int GetFirstSelectedItem() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK); // vertical only

    // The type-ahead's clock (monotonic milliseconds); tests inject their own.
    using TypeAheadClock = std::function<std::chrono::milliseconds()>;
    void SetTypeAheadClock(TypeAheadClock clock);
    const CString& GetTypeAheadText() const { return m_strTypeAhead; }

    // In-place edit of a cell. An editor (any widget; not owned, but the list's
    // viewport becomes its parent while it is used) or a begin callback is
    // registered for the whole list (m_editInfo), a column, an item or a cell;
    // a double-click or F2 then lays the editor over the cell. Enter and a click
    // or a focus change elsewhere end the edit with accept, Escape with cancel.
    // No screen of this program registers one, so there the start only scrolls
    // the cell into view.
    void SetColumnEditCallbacks(int nCol, PFNLISTEDITCALLBACK pfnBeginEdit, PFNLISTEDITCALLBACK pfnEndEdit,
                                QWidget* pEditor);
    void SetColumnEditor(int nCol, QWidget* pEditor);
    virtual BOOL BeginCellEdit(int nItem, int nCol); // TRUE when an editor was shown
    virtual void EndCellEdit(BOOL bCommit);
    BOOL IsEditing() const { return m_nEditItem >= 0; }
    int GetEditItem() const { return m_nEditItem; }
    int GetEditColumn() const { return m_nEditColumn; }
    // Scrolls the cell into view; pEditRect receives where an editor goes.
    // Returns whether the item could be made visible.
    BOOL EnsureCellVisible(int nItem, int nCol, QRect* pEditRect);
    BOOL IsColumnReadOnly(int nCol) const;
    BOOL IsItemReadOnly(int nItem) const;
    BOOL IsCellReadOnly(int nItem, int nCol) const; // the cell's flag, else the item's or the column's
    BOOL IsColumnHidden(int nCol) const;

    // Custom draw of one cell, called by the delegate before it paints.
    virtual void OnCustomDrawCell(QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    // A double-click in the list: the row and column under the pointer (logical
    // indexes), -1 where there is none.
    void ItemDblClick(int nItem, int nSubItem);
    // Enter (or keypad Enter) on the focused item, no in-place edit running:
    // that item and the focused column (-1 when none).
    void ItemEnter(int nItem, int nSubItem);

protected:
    virtual void OnHeaderEndDrag();
    virtual void OnHeaderDividerDblClick(int nItem);
    virtual void OnHeaderRClick(const QPoint& globalPos);
    virtual void OnCustomDraw(QPainter& painter); // after the cells: the focus rectangle
    virtual BOOL OnDblClick(int nItem, int nSubItem);
    virtual void OnColumnClick(int nCol);
    virtual void OnLButtonDown(QMouseEvent* event);
    virtual void OnRButtonDown(QMouseEvent* event);
    virtual void OnKeyDown(QKeyEvent* event);
    virtual void OnChar(QKeyEvent* event);
    virtual BOOL PreTranslateMessage(QKeyEvent* event); // TRUE: consumed
    // WM_LISTEDIT_END from the hook: wParam 1 accept, 0 cancel.
    virtual LRESULT OnListEditEnd(WPARAM wParam, LPARAM lParam);

    int CompareItems(int nItem1, int nItem2) const;
    int CompareColumnTexts(int nItem1, int nItem2) const;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

    BOOL IsCellFocusMode() const { return m_bReport && (m_dwExStyle & LVS_EX_FULLROWSELECT); }

    int m_nEditItem = -1; // the cell being edited, -1 when none
    int m_nEditColumn = -1;
    ListEditInfo m_editInfo;             // the list-wide default of the in-place edit
    ListEditInfo* m_pEditInfo = nullptr; // the descriptor of the running edit

private:
    void updateRowHeight();
    void defaultKeyDown(QKeyEvent* event);
    void drawFocusRect(QPainter& painter, const QRect& rect) const;
    int firstDisplayedColumn() const;

    CListCtrlModel* m_pModel;
    CHeaderCtrlExt* m_pHeader;
    CListCtrlDelegate* m_pDelegate;
    int m_nCtrlID = 0;
    DWORD m_dwExStyle = 0;
    int m_nImageCx = 0;
    int m_nImageCy = 0;
    int m_nSortColumn = -1;
    int m_nSortDirection = 1;
    int m_nFocusColumn = -1;
    int m_nTypeAheadItem = -1;
    int m_nTypeAheadColumn = -1;
    std::chrono::milliseconds m_tLastKey{0};
    CString m_strTypeAhead;
    TypeAheadClock m_clock;
    // The running edit: its item's record (the item is found again by it, as
    // rows may move meanwhile) and the editor shown.
    ListItemData* m_pEditRecord = nullptr;
    QPointer<QWidget> m_pEditWidget;
    std::mutex m_csEdit; // held while an edit ends
    BOOL m_bEndingEdit = FALSE;
    CInPlaceEditHook m_editHook;
};
