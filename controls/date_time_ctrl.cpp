#include "controls/date_time_ctrl.h"

#include <algorithm>

#include <QAction>
#include <QDate>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include "controls/popup_month_cal_ctrl.h"
#include "platform/qt/platform_qt.h"

namespace {

const char* const kFormats[] = {"yyyy-MM-dd", "MM/dd/yyyy", "dd/MM/yyyy"};

// The arrow at the right, as wide as the period fields' drop button.
constexpr int kArrowWidth = 16;

bool IsSeparator(QChar ch) {
    return ch == QLatin1Char('-') || ch == QLatin1Char('/') || ch == QLatin1Char('.');
}

} // namespace

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent) : QLineEdit(parent) {
    // Keys reach the field as keys: no input method composes text in between.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setFocusPolicy(Qt::WheelFocus);
    setTextMargins(0, 0, kArrowWidth, 0);
    m_strFormat = kFormats[0];
    m_parts = GetDateParts(m_strFormat);
    // The date a new date edit shows, until the dialog sets its own.
    setText(Written(2000, 1, 1));
}

CDateTimeCtrl::~CDateTimeCtrl() {
    delete m_pPopup;
}

void CDateTimeCtrl::SetDateFormat(int nDateFormat) {
    const int nYear = Shown(DatePartKind::Year);
    const int nMonth = Shown(DatePartKind::Month);
    const int nDay = Shown(DatePartKind::Day);
    m_strFormat = kFormats[nDateFormat >= 0 && nDateFormat <= 2 ? nDateFormat : 0];
    m_parts = GetDateParts(m_strFormat);
    m_nPart = 0;
    EndTyping();
    setText(Written(nYear, nMonth, nDay));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time) {
    if (time.GetStatus() != COleDateTime::valid)
        return FALSE;
    EndTyping();
    setText(Written(time.GetYear(), time.GetMonth(), time.GetDay()));
    if (hasFocus())
        SelectPart(m_nPart);
    return TRUE;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
    // The text shown, whatever it names: a day that is none reads as no date.
    timeDest.SetDate(Shown(DatePartKind::Year), Shown(DatePartKind::Month), Shown(DatePartKind::Day));
    return timeDest.GetStatus() == COleDateTime::valid ? TRUE : FALSE;
}

CString CDateTimeCtrl::GetWindowText() const {
    return CStr(text());
}

QString CDateTimeCtrl::Written(int nYear, int nMonth, int nDay) const {
    QString strText = QString::fromLatin1(m_strFormat.c_str());
    for (const DatePart& p : m_parts) {
        const int nValue =
            p.spec.kind == DatePartKind::Year ? nYear : (p.spec.kind == DatePartKind::Month ? nMonth : nDay);
        strText.replace(p.nPos, p.nLength,
                        QString::number(nValue).rightJustified(p.nLength, QLatin1Char('0')));
    }
    return strText;
}

int CDateTimeCtrl::Shown(DatePartKind kind) const {
    for (const DatePart& p : m_parts)
        if (p.spec.kind == kind)
            return text().mid(p.nPos, p.nLength).toInt();
    return 0;
}

void CDateTimeCtrl::WritePart(int nPart, const QString& strDigits) {
    const DatePart& p = m_parts[static_cast<std::size_t>(nPart)];
    QString strText = text();
    strText.replace(p.nPos, p.nLength, strDigits.rightJustified(p.nLength, QLatin1Char('0')));
    setText(strText);
}

void CDateTimeCtrl::SelectPart(int nPart) {
    const DatePart& p = m_parts[static_cast<std::size_t>(nPart)];
    setSelection(p.nPos, p.nLength);
}

int CDateTimeCtrl::PartAt(const QPoint& pt) {
    // A caret just after a part's last digit, before its separator, is still in it.
    const int nCaret = cursorPositionAt(pt);
    for (int i = 0; i < static_cast<int>(m_parts.size()); ++i)
        if (nCaret <=
            m_parts[static_cast<std::size_t>(i)].nPos + m_parts[static_cast<std::size_t>(i)].nLength)
            return i;
    return static_cast<int>(m_parts.size()) - 1;
}

QRect CDateTimeCtrl::ArrowRect() const {
    const int nFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return QRect(width() - nFrame - kArrowWidth, nFrame, kArrowWidth, height() - 2 * nFrame);
}

void CDateTimeCtrl::EndTyping() {
    m_strDigits.clear();
    m_bMovedOn = false;
}

void CDateTimeCtrl::TypeChar(QChar ch) {
    if (ch.isDigit() && ch.unicode() < 128)
        TypeDigit(ch.unicode() - '0');
    else if (IsSeparator(ch))
        TypeSeparator();
}

void CDateTimeCtrl::TypeDigit(int nDigit) {
    const DatePart& p = m_parts[static_cast<std::size_t>(m_nPart)];
    const QString strDigits = m_strDigits + QChar(QLatin1Char(static_cast<char>('0' + nDigit)));
    const int nValue = strDigits.toInt();
    m_bMovedOn = false;
    if (strDigits.size() == p.nLength && (nValue < p.spec.nMin || nValue > p.spec.nMax)) {
        // No such month or day ("13", "00"): the digit is not taken.
        SelectPart(m_nPart);
        return;
    }
    if (m_strDigits.isEmpty())
        m_strPartBefore = text().mid(p.nPos, p.nLength);
    WritePart(m_nPart, strDigits);
    if (strDigits.size() < p.nLength && nValue * 10 <= p.spec.nMax) {
        m_strDigits = strDigits;
        SelectPart(m_nPart);
        return;
    }
    // Full, or no further digit could keep it in range ("4" for a day is the
    // 4th): on to the next part; after the last, a digit starts it again.
    m_strDigits.clear();
    m_bMovedOn = true;
    m_nPart = std::min(m_nPart + 1, static_cast<int>(m_parts.size()) - 1);
    SelectPart(m_nPart);
}

void CDateTimeCtrl::TypeSeparator() {
    if (m_bMovedOn) {
        m_bMovedOn = false;
        return;
    }
    MoveTo(m_nPart + 1);
}

void CDateTimeCtrl::EraseDigit() {
    m_bMovedOn = false;
    if (!m_strDigits.isEmpty()) {
        m_strDigits.chop(1);
        // With no digit left, the part shows again what it showed before them.
        WritePart(m_nPart, m_strDigits.isEmpty() ? m_strPartBefore : m_strDigits);
    }
    SelectPart(m_nPart);
}

void CDateTimeCtrl::Step(int nSteps) {
    const DatePart& p = m_parts[static_cast<std::size_t>(m_nPart)];
    int nMax = p.spec.nMax;
    if (p.spec.kind == DatePartKind::Day) {
        const int nMonth = Shown(DatePartKind::Month);
        if (nMonth >= 1 && nMonth <= 12)
            nMax = DaysInMonth(Shown(DatePartKind::Year), nMonth);
    }
    const int nValue = std::clamp(text().mid(p.nPos, p.nLength).toInt() + nSteps, p.spec.nMin, nMax);
    EndTyping();
    WritePart(m_nPart, QString::number(nValue));
    SelectPart(m_nPart);
}

void CDateTimeCtrl::MoveTo(int nPart) {
    EndTyping();
    m_nPart = std::clamp(nPart, 0, static_cast<int>(m_parts.size()) - 1);
    SelectPart(m_nPart);
}

void CDateTimeCtrl::SelectAllParts() {
    // Typing then starts in the first part.
    MoveTo(0);
    selectAll();
}

void CDateTimeCtrl::Paste(QClipboard::Mode mode) {
    const QString strText = QGuiApplication::clipboard()->text(mode);
    for (QChar ch : strText)
        TypeChar(ch);
}

void CDateTimeCtrl::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int nKey = event->key();
    if ((nKey == Qt::Key_F4 && !(modifiers & Qt::AltModifier)) ||
        (nKey == Qt::Key_Down && (modifiers & Qt::AltModifier))) {
        ShowCalendar();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAllParts();
        return;
    }
    switch (nKey) {
    case Qt::Key_Up:
        Step(1);
        return;
    case Qt::Key_Down:
        Step(-1);
        return;
    case Qt::Key_PageUp:
        Step(10);
        return;
    case Qt::Key_PageDown:
        Step(-10);
        return;
    case Qt::Key_Left:
        MoveTo(m_nPart - 1);
        return;
    case Qt::Key_Right:
        MoveTo(m_nPart + 1);
        return;
    case Qt::Key_Home:
        MoveTo(0);
        return;
    case Qt::Key_End:
        MoveTo(static_cast<int>(m_parts.size()) - 1);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        EraseDigit();
        return;
    default:
        break;
    }
    const QString strText = event->text();
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && strText.size() == 1 &&
        strText[0].isPrint()) {
        // Digits and separators are typed; any other character changes nothing.
        TypeChar(strText[0]);
        return;
    }
    // Return, Escape, function keys and shortcuts go on to the dialog.
    event->ignore();
}

void CDateTimeCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (ArrowRect().contains(event->position().toPoint()))
        ShowCalendar();
    else
        MoveTo(PartAt(event->position().toPoint()));
}

void CDateTimeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CDateTimeCtrl::mouseMoveEvent(QMouseEvent* event) {
    // A part is selected whole: dragging selects nothing else.
    event->accept();
}

void CDateTimeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection, as in every X program.
    if (event->button() == Qt::MiddleButton)
        Paste(QClipboard::Selection);
    event->accept();
}

void CDateTimeCtrl::wheelEvent(QWheelEvent* event) {
    // One step a notch; a fine wheel's small turns add up to one.
    m_nWheelDelta += event->angleDelta().y();
    const int nSteps = m_nWheelDelta / 120;
    m_nWheelDelta -= nSteps * 120;
    if (nSteps != 0)
        Step(nSteps);
    event->accept();
}

void CDateTimeCtrl::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    EndTyping();
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // The click picks its part.
    case Qt::PopupFocusReason:
        // Back from a menu or the calendar, which leave the selection as they
        // want it (the menu's Select All the whole text).
        return;
    case Qt::ActiveWindowFocusReason:
        // Back from another window: the part the keys were in.
        break;
    default:
        // By the keyboard: a whole date can be typed at once.
        m_nPart = 0;
        break;
    }
    SelectPart(m_nPart);
}

void CDateTimeCtrl::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    EndTyping();
}

void CDateTimeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Only what leaves the parts in place: the line edit's own menu would also
    // cut, delete and undo around them. Paste types the clipboard as the keys do.
    auto* pMenu = new QMenu(this);
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    const auto addEntry = [pMenu](const char* pszText, QKeySequence::StandardKey key) {
        return pMenu->addAction(QLineEdit::tr(pszText) + QLatin1Char('\t') +
                                QKeySequence(key).toString(QKeySequence::NativeText));
    };
    QAction* pCopy = addEntry("&Copy", QKeySequence::Copy);
    pCopy->setEnabled(hasSelectedText());
    connect(pCopy, &QAction::triggered, this, &QLineEdit::copy);
    QAction* pPaste = addEntry("&Paste", QKeySequence::Paste);
    pPaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    connect(pPaste, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    pMenu->addSeparator();
    connect(addEntry("Select All", QKeySequence::SelectAll), &QAction::triggered, this,
            [this] { SelectAllParts(); });
    pMenu->popup(event->globalPos());
}

void CDateTimeCtrl::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect rcArrow = ArrowRect();
    // A line parts the arrow from the text, as in a drop-down box.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rcArrow.topLeft(), rcArrow.bottomLeft());
    QStyleOption opt;
    opt.initFrom(this);
    opt.rect = rcArrow.adjusted(3, 0, -2, 0);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &painter, this);
}

void CDateTimeCtrl::ShowCalendar() {
    if (m_pPopup)
        return;
    EndTyping();
    m_strSavedText = text();
    m_pPopup = new CCalendarPopup(this, this);
    COleDateTime date;
    m_pPopup->GetMonthCalCtrl()->SetCurSel(
        GetTime(date) ? QDate(date.GetYear(), date.GetMonth(), date.GetDay()) : QDate::currentDate());
    m_pPopup->ShowBelow(mapToGlobal(QPoint(0, 0)).x());
}

void CDateTimeCtrl::CloseCalendar(BOOL bCancel) {
    if (!m_pPopup)
        return;
    CCalendarPopup* pPopup = m_pPopup;
    m_pPopup = nullptr;
    pPopup->DestroyWindow();
    if (bCancel)
        setText(m_strSavedText);
    setFocus(Qt::PopupFocusReason);
    SelectPart(m_nPart);
}

BOOL CDateTimeCtrl::OnMonthCalNotify(UINT nCode, const COleDateTime& date) {
    if (nCode != MCN_SELECT && nCode != MCN_SELCHANGE)
        return FALSE;
    EndTyping();
    setText(Written(date.GetYear(), date.GetMonth(), date.GetDay()));
    if (nCode == MCN_SELECT)
        CloseCalendar(FALSE);
    return TRUE;
}

LRESULT CDateTimeCtrl::OnClosePopup(WPARAM bCancel) {
    if (!m_pPopup)
        return FALSE;
    CloseCalendar(bCancel ? TRUE : FALSE);
    return TRUE;
}
