#pragma once
// The header of CListCtrlExt: columns can be hidden and shown again from a menu
// on the header. A hidden column has width 0 and stands after every visible
// column in the display order (kept so by every show, hide and reorder); showing
// it brings it back near its own index with the width it was inserted with.
// Column indexes are the model's (logical) ones; positions are display positions.

#include <QHeaderView>

#include <vector>

#include "platform/win_types.h"

class QMenu;

// Per-column record of the header.
struct HeaderColumnInfo {
    int m_nWidth = 0; // width when shown: the width given at insertion
    BOOL m_bHideable = TRUE;
    BOOL m_bVisible = TRUE;
};

class CHeaderCtrlExt : public QHeaderView {
    Q_OBJECT

public:
    explicit CHeaderCtrlExt(QWidget* parent = nullptr);
    ~CHeaderCtrlExt() override;

    int GetItemCount() const { return count(); }

    // Records; the list makes and frees them with its columns.
    void InsertColumnInfo(int nCol, const HeaderColumnInfo& info);
    void RemoveColumnInfo(int nCol);
    HeaderColumnInfo* GetColumnInfo(int nCol);
    const HeaderColumnInfo* GetColumnInfo(int nCol) const;
    BOOL SetColumnInfo(int nCol, const HeaderColumnInfo& info);

    HeaderColumnInfo* SetColumnHideable(int nCol, BOOL bHideable);
    BOOL ShowColumn(int nCol, BOOL bShow);
    BOOL IsColumnVisible(int nCol) const;
    BOOL IsColumnHideable(int nCol) const;
    int GetVisibleCount() const;
    int GetHideableCount() const;

    // The display order: for each position, the column shown there.
    std::vector<int> GetOrderArray() const;
    // Sets the display order; FALSE (and nothing changed) unless it is a
    // permutation of all columns.
    BOOL SetOrderArray(const std::vector<int>& order);
    // Sets an order with the hidden columns moved behind the visible ones.
    BOOL ApplyOrder(const std::vector<int>& order);
    // ApplyOrder with the current order, as after a drag and drop of a column.
    void OnApplyOrder();
    void PostApplyOrder();
    BOOL IsApplyingOrder() const { return m_bApplyingOrder; }

    int GetVisibleColumnAtOrLeft(int nCol) const;
    int GetOrderPosition(int nCol) const;

    // Widths (0 for a hidden column); GetItemWidth gives 0 on failure.
    BOOL SetItemWidth(int nCol, int nWidth);
    int GetItemWidth(int nCol) const;
    std::vector<int> GetWidths() const;
    // All or nothing: FALSE when the count differs or any width is out of range.
    BOOL SetWidths(const std::vector<int>& widths);
    BOOL RestoreWidth(int nCol);

    // Visibility flags (1 or 0) by column index. SetVisibleFlags shows or hides
    // each column; a column that cannot be hidden stays visible (FALSE then).
    std::vector<int> GetVisibleFlags() const;
    BOOL SetVisibleFlags(const std::vector<int>& flags);

    // The column menu: one entry per column in index order, command id = column
    // index + 1 (the action's data); a column that cannot be hidden is greyed and
    // checked, the others checked while visible.
    BOOL BuildColumnMenu(QMenu& menu) const;
    // What choosing a menu entry does: toggles that column.
    BOOL OnColumnMenuCommand(int nCommand);

    // Height of the header's image list (the header is at least this high).
    void SetImageSize(int cx, int cy);

    QSize sizeHint() const override;

private:
    std::vector<HeaderColumnInfo> m_columns; // by column index
    BOOL m_bApplyingOrder = FALSE;
    int m_nImageHeight = 0;
};
