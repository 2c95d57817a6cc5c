#include "controls/date_mask_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "controls/calendar_popup.h"
#include "controls/date_field_stepping.h"
#include "controls/date_time_edit_ctrl.h"
#include "platform/qt/platform_qt.h"

CDateMaskEdit::CDateMaskEdit(CDateTimeEditCtrl* pOwner) : QLineEdit(pOwner), m_pOwner(pOwner) {
    setFrame(false);
    connect(this, &QLineEdit::textChanged, this,
            [this]() { m_pOwner->OnCommand(CDateTimeEditCtrl::IDC_DTE_EDIT, CDateTimeEditCtrl::EN_CHANGE); });
}

char CDateMaskEdit::GetDateSeparator() {
    return '-';
}

const CString& CDateMaskEdit::GetShortDateFormat() {
    static const CString s_strFormat = "yyyy-MM-dd";
    return s_strFormat;
}

CString CDateMaskEdit::FormatShortDate(const COleDateTime& date) {
    return date.Format("%Y-%m-%d");
}

void CDateMaskEdit::NotifyDateChange() {
    COleDateTime date;
    const DWORD dwFlags = CDateTimeEditCtrl::ParseDateText(CStr(text()), date);
    m_pOwner->SendDateTimeChange(dwFlags, date);
}

namespace {

// The fields of a date written with the year last ("03-31-2011", "31.3.2011"),
// in the order the host reads it, with its own separator; false for any other.
bool YearLastFormat(const CString& strText, char& chSeparator, CString& strFormat) {
    for (char c : {'-', '/', '.'}) {
        const std::size_t nFirst = strText.find(c);
        if (nFirst == CString::npos)
            continue;
        const std::size_t nSecond = strText.find(c, nFirst + 1);
        if (nSecond == CString::npos || strText.find(c, nSecond + 1) != CString::npos)
            return false;
        const std::size_t nFirstLen = nFirst, nSecondLen = nSecond - nFirst - 1;
        if (nFirstLen < 1 || nFirstLen > 2 || nSecondLen < 1 || nSecondLen > 2 ||
            strText.size() - nSecond - 1 != 4)
            return false;
        const bool bMonthFirst = CDateTimeEditCtrl::YearLastMonthFirst();
        // A part of two digits is stepped with two, of one with as many as it needs.
        const CString strFirst(nFirstLen, bMonthFirst ? 'M' : 'd');
        const CString strSecond(nSecondLen, bMonthFirst ? 'd' : 'M');
        chSeparator = c;
        strFormat = strFirst + c + strSecond + c + "yyyy";
        return true;
    }
    return false;
}

} // namespace

void CDateMaskEdit::StepField(bool bUp) {
    const QString strText = text();
    const int nSelEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    // The stepping works on the UTF-8 bytes; positions are converted both ways.
    const int nByteSelEnd = static_cast<int>(strText.left(nSelEnd).toUtf8().size());
    char chSeparator = GetDateSeparator();
    CString strFormat = GetShortDateFormat();
    YearLastFormat(CStr(strText), chSeparator, strFormat);
    const DateStepResult result = StepDateField(CStr(strText), nByteSelEnd, bUp, chSeparator, strFormat);
    const int nStart = static_cast<int>(QStr(result.strText.substr(0, result.nSelStart)).size());
    const int nLength =
        static_cast<int>(QStr(result.strText.substr(result.nSelStart, result.nSelLength)).size());
    setText(QStr(result.strText));
    setSelection(nStart, nLength);
    NotifyDateChange();
}

void CDateMaskEdit::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    switch (nKey) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_pOwner->OnClosePopup(nKey == Qt::Key_Escape ? 1 : 0)) {
            pEvent->accept();
            return;
        }
        QLineEdit::keyPressEvent(pEvent);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_bArrowStep && !isReadOnly() && pEvent->modifiers() == Qt::NoModifier) {
            StepField(nKey == Qt::Key_Up);
            pEvent->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(pEvent);
    const bool bAlt = pEvent->modifiers() & Qt::AltModifier;
    if ((nKey == Qt::Key_F4 && !bAlt) || (nKey == Qt::Key_Down && bAlt)) {
        // As if the drop button had been clicked; Alt+Down as in the dialogs' date fields.
        m_pOwner->OnCommand(CDateTimeEditCtrl::IDC_DTE_DROPBUTTON, CDateTimeEditCtrl::BN_CLICKED);
        pEvent->accept();
    } else if (!pEvent->text().isEmpty() && nKey != Qt::Key_Tab && nKey != Qt::Key_Backtab) {
        NotifyDateChange();
    }
}

void CDateMaskEdit::focusInEvent(QFocusEvent* pEvent) {
    QLineEdit::focusInEvent(pEvent);
    // Focus given to the control selects the whole date; a click and the return
    // from a popup keep the caret where it is.
    if (pEvent->reason() != Qt::MouseFocusReason && pEvent->reason() != Qt::PopupFocusReason)
        selectAll();
    m_pOwner->update();
}

void CDateMaskEdit::focusOutEvent(QFocusEvent* pEvent) {
    // A popup (the calendar, a context menu) only borrows the keyboard; the
    // focus comes back when it closes.
    if (pEvent->reason() != Qt::PopupFocusReason) {
        QWidget* pNew = QApplication::focusWidget();
        const bool bOurs =
            pNew && (pNew == m_pOwner || (m_pOwner->GetPopup() && m_pOwner->GetPopup()->isAncestorOf(pNew)));
        if (!bOurs)
            m_pOwner->SendKillFocus();
    }
    QLineEdit::focusOutEvent(pEvent);
    m_pOwner->update();
}
