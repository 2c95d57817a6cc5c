#pragma once
// Paints the cells of CListCtrlExt: the colours come from the model; the list
// decides the drawing state of each cell (its focused cell is drawn unselected,
// and the list draws its own focus rectangle).

#include <QStyledItemDelegate>

class CListCtrlExt;

class CListCtrlDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CListCtrlDelegate(CListCtrlExt* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CListCtrlExt* m_pList;
};
