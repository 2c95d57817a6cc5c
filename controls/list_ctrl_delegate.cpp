/*
 * Paints each cell from a copy of the style option, which the owning list adjusts first, then
 * draws with the default item delegate.
 */
#include "controls/list_ctrl_delegate.h"

#include "controls/list_ctrl_ext.h"

CListCtrlDelegate::CListCtrlDelegate(CListCtrlExt* list) : QStyledItemDelegate(list), m_pList(list) {}

void CListCtrlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    m_pList->OnCustomDrawCell(cell, index);
    QStyledItemDelegate::paint(painter, cell, index);
}
