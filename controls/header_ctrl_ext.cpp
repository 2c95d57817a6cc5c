/*
 * Keeps one HeaderColumnInfo record per column beside a horizontal QHeaderView and uses it to hide
 * and show columns while holding hidden columns after the visible ones in display order.
 * ShowColumn changes a record and its section, then hands a display order to ApplyOrder, which
 * partitions it into visible then hidden columns and sets it through SetOrderArray;
 * m_bApplyingOrder is raised only around those moves. After a user drag, PostApplyOrder queues
 * OnApplyOrder to redo the partition on the order the header took. The column menu reads headings
 * from the model and maps each entry back to its column through the action's data.
 */
#include "controls/header_ctrl_ext.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMenuTextChars = 63; // the menu reads headings into 64 characters

} // namespace

// Sections start unclickable and free to shrink to 0, and the context menu is left to a
// customContextMenuRequested handler.
CHeaderCtrlExt::CHeaderCtrlExt(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false); // headings are no buttons unless the host makes them so
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

CHeaderCtrlExt::~CHeaderCtrlExt() = default;

void CHeaderCtrlExt::InsertColumnInfo(int nCol, const HeaderColumnInfo& info) {
    // An out-of-range index is clamped, so -1 inserts at the front and a large index appends.
    nCol = std::clamp(nCol, 0, static_cast<int>(m_columns.size()));
    m_columns.insert(m_columns.begin() + nCol, info);
}

void CHeaderCtrlExt::RemoveColumnInfo(int nCol) {
    if (nCol >= 0 && nCol < static_cast<int>(m_columns.size()))
        m_columns.erase(m_columns.begin() + nCol);
}

HeaderColumnInfo* CHeaderCtrlExt::GetColumnInfo(int nCol) {
    // A record is only handed out while the header also has that section, so records beyond
    // count() act as missing and queries on them give FALSE.
    if (nCol < 0 || nCol >= static_cast<int>(m_columns.size()) || nCol >= count())
        return nullptr;
    return &m_columns[static_cast<size_t>(nCol)];
}

const HeaderColumnInfo* CHeaderCtrlExt::GetColumnInfo(int nCol) const {
    return const_cast<CHeaderCtrlExt*>(this)->GetColumnInfo(nCol);
}

BOOL CHeaderCtrlExt::SetColumnInfo(int nCol, const HeaderColumnInfo& info) {
    HeaderColumnInfo* record = GetColumnInfo(nCol);
    if (!record)
        return FALSE;
    *record = info;
    return TRUE;
}

HeaderColumnInfo* CHeaderCtrlExt::SetColumnHideable(int nCol, BOOL bHideable) {
    HeaderColumnInfo* record = GetColumnInfo(nCol);
    if (record)
        record->m_bHideable = bHideable ? TRUE : FALSE;
    return record;
}

BOOL CHeaderCtrlExt::IsColumnVisible(int nCol) const {
    const HeaderColumnInfo* record = GetColumnInfo(nCol);
    return record && record->m_bVisible;
}

BOOL CHeaderCtrlExt::IsColumnHideable(int nCol) const {
    const HeaderColumnInfo* record = GetColumnInfo(nCol);
    return record && record->m_bHideable;
}

int CHeaderCtrlExt::GetVisibleCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += IsColumnVisible(i) ? 1 : 0;
    return n;
}

int CHeaderCtrlExt::GetHideableCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += IsColumnHideable(i) ? 1 : 0;
    return n;
}

BOOL CHeaderCtrlExt::ShowColumn(int nCol, BOOL bShow) {
    HeaderColumnInfo* record = GetColumnInfo(nCol);
    if (!record)
        return FALSE;
    const BOOL show = bShow ? TRUE : FALSE;
    // Asking for the state the column already has changes nothing and still succeeds.
    if (record->m_bVisible == show)
        return TRUE;
    record->m_bVisible = show;
    // Order and position are read before the section changes, while a column being shown still
    // sits behind the visible ones.
    std::vector<int> order = GetOrderArray();
    const int p = GetOrderPosition(nCol);
    if (show) {
        setSectionHidden(nCol, false);
        // The width comes from the record, since a hidden section reports 0.
        resizeSection(nCol, record->m_nWidth);
        // Back to its own index, or to the end of the visible columns when fewer
        // columns are visible than that.
        const int t = std::min(GetVisibleCount() - 1, nCol);
        // With five columns and 1 and 3 hidden the order is [0,2,4,3,1]; showing 1 gives four
        // visible, t = 1, p = 4, the shift makes [0,2,2,4,3] and then [0,1,2,4,3]. When t >= p the
        // order is kept.
        if (t >= 0 && t < p) {
            std::move_backward(order.begin() + t, order.begin() + p, order.begin() + p + 1);
            order[static_cast<size_t>(t)] = nCol;
        }
    } else {
        setSectionHidden(nCol, true);
    }
    // Hiding relies on this call alone to move the column behind the visible ones.
    ApplyOrder(order);
    return TRUE;
}

std::vector<int> CHeaderCtrlExt::GetOrderArray() const {
    std::vector<int> order(static_cast<size_t>(count()));
    for (int v = 0; v < count(); ++v)
        order[static_cast<size_t>(v)] = logicalIndex(v);
    return order;
}

BOOL CHeaderCtrlExt::SetOrderArray(const std::vector<int>& order) {
    const int n = count();
    if (static_cast<int>(order.size()) != n)
        return FALSE;
    std::vector<bool> seen(static_cast<size_t>(n), false);
    // Wrong length, out-of-range and repeated columns are refused before anything moves.
    for (int column : order) {
        if (column < 0 || column >= n || seen[static_cast<size_t>(column)])
            return FALSE;
        seen[static_cast<size_t>(column)] = true;
    }
    const BOOL wasApplying = m_bApplyingOrder;
    m_bApplyingOrder = TRUE; // our own moves are no drag and drop
    // Positions fill left to right, so those before v already hold their columns and the one
    // wanted at v is found at v or later.
    for (int v = 0; v < n; ++v) {
        const int from = visualIndex(order[static_cast<size_t>(v)]);
        if (from != v)
            moveSection(from, v);
    }
    // The previous flag is restored rather than cleared, so a nested call leaves an outer call's
    // state alone.
    m_bApplyingOrder = wasApplying;
    return TRUE;
}

BOOL CHeaderCtrlExt::ApplyOrder(const std::vector<int>& order) {
    const int n = static_cast<int>(order.size());
    std::vector<int> arranged(order.size(), -1);
    int front = 0;
    int back = n - 1;
    // Visible columns keep their relative order at the front; hidden ones fill from the back,
    // reversing their order: [0,1,2,3,4] with 1 and 3 hidden gives [0,2,4,3,1].
    for (int column : order) {
        if (column < 0 || column >= count())
            return FALSE;
        if (IsColumnVisible(column))
            arranged[static_cast<size_t>(front++)] = column;
        else
            arranged[static_cast<size_t>(back--)] = column;
    }
    // A wrong size or repeated columns are refused here; the list and viewport are repainted
    // either way.
    const BOOL result = SetOrderArray(arranged);
    if (QWidget* list = parentWidget())
        list->update();
    viewport()->update();
    return result;
}

void CHeaderCtrlExt::OnApplyOrder() {
    ApplyOrder(GetOrderArray());
}

void CHeaderCtrlExt::PostApplyOrder() {
    // After the header has taken the dropped order, like a posted message.
    QMetaObject::invokeMethod(this, &CHeaderCtrlExt::OnApplyOrder, Qt::QueuedConnection);
}

int CHeaderCtrlExt::GetVisibleColumnAtOrLeft(int nCol) const {
    if (nCol < 0 || nCol >= count())
        return -1;
    if (IsColumnVisible(nCol))
        return nCol;
    // Walks display positions leftward from the column's own and returns the first visible column,
    // or -1 when none lies to its left.
    for (int v = visualIndex(nCol) - 1; v >= 0; --v) {
        const int column = logicalIndex(v);
        if (IsColumnVisible(column))
            return column;
    }
    return -1;
}

int CHeaderCtrlExt::GetOrderPosition(int nCol) const {
    if (nCol < 0 || nCol >= count())
        return -1;
    return visualIndex(nCol);
}

BOOL CHeaderCtrlExt::SetItemWidth(int nCol, int nWidth) {
    // Widths outside 0 to maximumSectionSize() are refused without resizing.
    if (nCol < 0 || nCol >= count() || nWidth < 0 || nWidth > maximumSectionSize())
        return FALSE;
    resizeSection(nCol, nWidth);
    return TRUE;
}

int CHeaderCtrlExt::GetItemWidth(int nCol) const {
    if (nCol < 0 || nCol >= count())
        return 0;
    return sectionSize(nCol); // 0 while hidden
}

std::vector<int> CHeaderCtrlExt::GetWidths() const {
    std::vector<int> widths(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        widths[static_cast<size_t>(i)] = GetItemWidth(i);
    return widths;
}

BOOL CHeaderCtrlExt::SetWidths(const std::vector<int>& widths) {
    if (static_cast<int>(widths.size()) != count())
        return FALSE;
    for (int w : widths)
        if (w < 0 || w > maximumSectionSize())
            return FALSE;
    // Reached only when every width passed the check above, so one bad entry leaves all widths
    // unchanged.
    for (int i = 0; i < count(); ++i)
        SetItemWidth(i, widths[static_cast<size_t>(i)]);
    return TRUE;
}

BOOL CHeaderCtrlExt::RestoreWidth(int nCol) {
    const HeaderColumnInfo* record = GetColumnInfo(nCol);
    return record ? SetItemWidth(nCol, record->m_nWidth) : FALSE;
}

std::vector<int> CHeaderCtrlExt::GetVisibleFlags() const {
    std::vector<int> flags(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        flags[static_cast<size_t>(i)] = IsColumnVisible(i) ? 1 : 0;
    return flags;
}

BOOL CHeaderCtrlExt::SetVisibleFlags(const std::vector<int>& flags) {
    if (static_cast<int>(flags.size()) != count())
        return FALSE;
    BOOL result = TRUE;
    // A failure does not stop the loop, so every other column still takes its flag.
    for (int i = 0; i < count(); ++i) {
        const BOOL show = flags[static_cast<size_t>(i)] != 0;
        // A column the menu cannot show again is never hidden by saved flags.
        if (!show && !IsColumnHideable(i)) {
            result = FALSE;
            continue;
        }
        if (!ShowColumn(i, show))
            result = FALSE;
    }
    return result;
}

BOOL CHeaderCtrlExt::BuildColumnMenu(QMenu& menu) const {
    if (!model())
        return FALSE;
    for (int i = 0; i < count(); ++i) {
        // Headings come from the model's display role and are cut to kMenuTextChars characters.
        QString text = model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        text.truncate(kMenuTextChars);
        QAction* action = menu.addAction(text);
        action->setData(i + 1);
        action->setCheckable(true);
        if (!IsColumnHideable(i)) {
            action->setEnabled(false);
            action->setChecked(true);
        } else {
            action->setChecked(IsColumnVisible(i) != FALSE);
        }
    }
    return TRUE;
}

BOOL CHeaderCtrlExt::OnColumnMenuCommand(int nCommand) {
    // Command 0, or one past the last column, finds no record and returns FALSE.
    const int column = nCommand - 1;
    if (!GetColumnInfo(column) || !IsColumnHideable(column))
        return FALSE;
    return ShowColumn(column, !IsColumnVisible(column));
}

void CHeaderCtrlExt::SetImageSize(int /*cx*/, int cy) {
    m_nImageHeight = std::max(0, cy);
    // updateGeometry and geometriesChanged let the layout and the view pick up the new sizeHint
    // height.
    updateGeometry();
    emit geometriesChanged();
}

QSize CHeaderCtrlExt::sizeHint() const {
    // The default height stays unless the image height is larger.
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(std::max(hint.height(), m_nImageHeight));
    return hint;
}
