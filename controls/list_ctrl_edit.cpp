// The in-place edit of CListCtrlExt: choosing the editor of a cell, laying it
// over the cell, and writing its text back when the edit ends.

#include <QApplication>
#include <QMetaProperty>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>

#include "controls/date_time_edit_ctrl.h"
#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "platform/qt/platform_qt.h"

namespace {

constexpr int kEditRectRightMargin = 4;

bool HasEditor(const ListEditInfo& info) {
    return info.m_pfnBeginEdit || info.m_pEditor;
}

bool IsInside(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// The property that holds an editor's text: the plain text where there is one
// (edit box, combo box, text box), else the widget's user property.
QMetaProperty TextProperty(const QWidget* editor) {
    const QMetaObject* meta = editor->metaObject();
    for (const char* name : {"text", "currentText", "plainText"}) {
        const int i = meta->indexOfProperty(name);
        if (i >= 0 && meta->property(i).isWritable())
            return meta->property(i);
    }
    return meta->userProperty();
}

void SetEditorText(QWidget* editor, const CString& text) {
    if (auto* date = qobject_cast<CDateTimeEditCtrl*>(editor)) {
        date->SetWindowText(text);
        return;
    }
    const QMetaProperty property = TextProperty(editor);
    if (property.isValid())
        property.write(editor, QStr(text));
}

CString GetEditorText(const QWidget* editor) {
    if (auto* date = qobject_cast<const CDateTimeEditCtrl*>(editor))
        return date->GetWindowText();
    const QMetaProperty property = TextProperty(editor);
    return property.isValid() ? CStr(property.read(editor).toString()) : CString();
}

} // namespace

void CListCtrlExt::SetColumnEditCallbacks(int nCol, PFNLISTEDITCALLBACK pfnBeginEdit,
                                          PFNLISTEDITCALLBACK pfnEndEdit, QWidget* pEditor) {
    ListColumnData* column = m_pModel->EnsureColumnData(nCol);
    if (!column)
        return;
    column->m_editInfo.m_pfnBeginEdit = pfnBeginEdit;
    column->m_editInfo.m_pfnEndEdit = pfnEndEdit;
    column->m_editInfo.m_pEditor = pEditor;
}

void CListCtrlExt::SetColumnEditor(int nCol, QWidget* pEditor) {
    SetColumnEditCallbacks(nCol, nullptr, nullptr, pEditor);
}

BOOL CListCtrlExt::IsColumnReadOnly(int nCol) const {
    const ListColumnData* column = FindColumnData(nCol);
    return column && column->m_editInfo.m_bReadOnly;
}

BOOL CListCtrlExt::IsItemReadOnly(int nItem) const {
    const ListItemData* item = GetItemRecord(nItem);
    return item && item->m_editInfo.m_bReadOnly;
}

BOOL CListCtrlExt::IsCellReadOnly(int nItem, int nCol) const {
    if (const ListSubItemData* cell = FindSubItemData(nItem, nCol))
        return cell->m_editInfo.m_bReadOnly;
    return IsItemReadOnly(nItem) || IsColumnReadOnly(nCol);
}

BOOL CListCtrlExt::IsColumnHidden(int nCol) const {
    return !m_pHeader->IsColumnVisible(nCol);
}

BOOL CListCtrlExt::EnsureCellVisible(int nItem, int nCol, QRect* pEditRect) {
    const BOOL result = EnsureVisible(nItem, FALSE);
    if (nItem < 0 || nItem >= GetItemCount() || nCol < 0 || nCol >= GetColumnCount())
        return result;
    QScrollBar* bar = horizontalScrollBar();
    const int w = viewport()->width();
    // Edges as the list measures them: the right edge is one past the cell.
    QRect cell = GetCellRect(nItem, nCol);
    if (cell.left() + cell.width() > w) {
        // A cell wider than the list shows from its left edge, else its right
        // edge comes to the list's right edge.
        const int dx = cell.width() > w ? cell.left() : cell.left() + cell.width() - w;
        bar->setValue(bar->value() + dx);
        // Measured again, so that a cell already brought to the left edge is
        // not scrolled a second time below.
        cell = GetCellRect(nItem, nCol);
    }
    if (cell.left() < 0)
        bar->setValue(bar->value() + cell.left());
    if (pEditRect) {
        QRect rect = GetCellRect(nItem, nCol);
        const int right = std::min(rect.left() + rect.width(), w - kEditRectRightMargin);
        rect.setWidth(std::max(0, right - rect.left()));
        *pEditRect = rect;
    }
    return result;
}

BOOL CListCtrlExt::BeginCellEdit(int nItem, int nCol) {
    ListItemData* record = GetItemRecord(nItem);
    // A running edit ends first; its end may have sorted the list again.
    EndCellEdit(TRUE);
    nItem = FindItemByData(record);
    if (nItem < 0 || nItem >= GetItemCount() || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    if (IsColumnReadOnly(nCol) || IsItemReadOnly(nItem) || IsCellReadOnly(nItem, nCol) ||
        IsColumnHidden(nCol))
        return FALSE;

    QRect editRect;
    EnsureCellVisible(nItem, nCol, &editRect);

    // The list's own settings, then the column's, the item's and the cell's,
    // each where it names a begin callback or an editor.
    ListEditInfo* info = &m_editInfo;
    ListColumnData* column = FindColumnData(nCol);
    if (column && !column->m_editInfo.m_bReadOnly && HasEditor(column->m_editInfo))
        info = &column->m_editInfo;
    if (record && !IsColumnReadOnly(nCol) && !record->m_editInfo.m_bReadOnly && HasEditor(record->m_editInfo))
        info = &record->m_editInfo;
    if (ListSubItemData* cell = FindSubItemData(nItem, nCol); cell && HasEditor(cell->m_editInfo))
        info = &cell->m_editInfo;
    if (!HasEditor(*info) || info->m_bReadOnly)
        return FALSE;

    m_nEditItem = nItem;
    m_nEditColumn = nCol;
    m_pEditInfo = info;
    m_pEditRecord = record;
    CString text = GetItemText(nItem, nCol);
    if (info->m_pfnBeginEdit)
        info->m_pfnBeginEdit(&info->m_pEditor, nItem, nCol, text, record->m_dwData, this, TRUE);

    QWidget* editor = info->m_pEditor;
    if (!editor) {
        // No editor shown, no edit running: a later Enter must not write an
        // empty text into the cell.
        m_nEditItem = -1;
        m_nEditColumn = -1;
        m_pEditInfo = nullptr;
        m_pEditRecord = nullptr;
        return FALSE;
    }
    SelectItems(-1, FALSE);
    if (!info->m_pfnBeginEdit)
        SetEditorText(editor, text);
    if (editor->parentWidget() != viewport())
        editor->setParent(viewport());
    editor->setGeometry(editRect);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    m_pEditWidget = editor;
    m_editHook.Attach(editor, this, nullptr);
    return TRUE;
}

void CListCtrlExt::EndCellEdit(BOOL bCommit) {
    // Whatever the end does (its callback, hiding the editor) may lead back
    // here; the running end finishes alone.
    if (m_bEndingEdit)
        return;
    std::lock_guard<std::mutex> lock(m_csEdit);
    m_bEndingEdit = TRUE;

    QWidget* editor = m_pEditWidget;
    const BOOL hooked = m_editHook.Detach();
    if (m_pEditInfo) {
        if (hooked && editor) {
            // The focus comes back to the list unless it went elsewhere already.
            if (IsInside(QApplication::focusWidget(), editor))
                setFocus(Qt::OtherFocusReason);
            editor->hide();
        }
        const int nCol = m_nEditColumn;
        const int nItem = FindItemByData(m_pEditRecord);
        CString text;
        std::uintptr_t data = 0;
        if (nItem >= 0) {
            text = GetItemText(nItem, nCol);
            data = m_pEditRecord->m_dwData;
        } else {
            bCommit = FALSE;
        }
        int result = bCommit ? 1 : 0;
        if (m_pEditInfo->m_pfnEndEdit)
            result =
                m_pEditInfo->m_pfnEndEdit(&m_pEditInfo->m_pEditor, nItem, nCol, text, data, this, bCommit);
        else if (hooked && editor)
            text = GetEditorText(editor);
        else
            result = 0; // the editor is gone (or another list's now), and its text with it
        if (nItem >= 0) {
            if (result != 0)
                SetItemText(nItem, nCol, text);
            m_pModel->NotifyItemChanged(nItem);
        }
        if (result == -1)
            SortByColumn(nCol, FALSE);
    }
    m_pEditInfo = nullptr;
    m_pEditRecord = nullptr;
    m_pEditWidget = nullptr;
    m_nEditItem = -1;
    m_nEditColumn = -1;
    m_bEndingEdit = FALSE;
}

LRESULT CListCtrlExt::OnListEditEnd(WPARAM wParam, LPARAM /*lParam*/) {
    EndCellEdit(wParam != 0);
    // The row the edit deselected is selected again, as after Enter or Escape
    // on the list itself.
    const int row = GetFocusedItem();
    if (row >= 0)
        SelectItems(row, TRUE);
    return 0;
}

bool CListCtrlExt::event(QEvent* event) {
    if (event->type() == CInPlaceEditHook::EndEvent::Type()) {
        const auto* end = static_cast<const CInPlaceEditHook::EndEvent*>(event);
        OnListEditEnd(end->m_wParam, end->m_lParam);
        return true;
    }
    return QTableView::event(event);
}
