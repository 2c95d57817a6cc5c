#include "controls/date_time_edit_ctrl.h"

#include <algorithm>
#include <cctype>

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/calendar_popup.h"
#include "controls/date_mask_edit.h"
#include "controls/drop_down_button.h"
#include "controls/popup_month_cal_ctrl.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"

namespace {

COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace

CDateTimeEditCtrl::CDateTimeEditCtrl(QWidget* pParent, int nId) : QWidget(pParent), m_nId(nId) {
    // The system colours of the moment, as the calendar defaults.
    const QPalette pal = QApplication::palette();
    m_clrCalendar[MCSC_BACKGROUND] = CLR_CALENDAR_OWN;
    m_clrCalendar[MCSC_TEXT] = ToColorRef(pal.color(QPalette::Active, QPalette::ButtonText));
    m_clrCalendar[MCSC_TITLEBK] = ToColorRef(pal.color(QPalette::Active, QPalette::Highlight));
    m_clrCalendar[MCSC_TITLETEXT] = CLR_CALENDAR_OWN;
    m_clrCalendar[MCSC_MONTHBK] = CLR_CALENDAR_OWN;
    m_clrCalendar[MCSC_TRAILINGTEXT] = ToColorRef(pal.color(QPalette::Active, QPalette::Dark));

    const int nFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setContentsMargins(nFrame, nFrame, nFrame, nFrame);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_pEdit = new CDateMaskEdit(this);
    m_pDropButton = new CDropDownButton(this);
    // Focus given to the control lands in the edit, with its whole text selected.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_pEdit);
}

CDateTimeEditCtrl::~CDateTimeEditCtrl() {
    // The children go first, while this control is still whole, so that nothing
    // they do on the way out (a focused edit losing its focus) reaches a control
    // that is half destroyed.
    delete m_pPopup;
    m_pPopup = nullptr;
    setFocusProxy(nullptr);
    delete m_pEdit;
    m_pEdit = nullptr;
    delete m_pDropButton;
    m_pDropButton = nullptr;
}

void CDateTimeEditCtrl::SetWindowText(const CString& strText) {
    m_pEdit->setText(QStr(strText));
}

CString CDateTimeEditCtrl::GetWindowText() const {
    return CStr(m_pEdit->text());
}

DWORD CDateTimeEditCtrl::ParseDateText(const CString& strText, COleDateTime& date) {
    date = COleDateTime();
    if (strText.empty()) {
        date.SetStatus(COleDateTime::null);
        return GDT_NONE;
    }
    // The field holds a day: a time alone names none (it would read as the
    // epoch's day), and a time after the date is dropped so that spans between
    // two fields count whole days.
    if (!date.ParseDateTime(strText, COleDateTime::VAR_DATEVALUEONLY) &&
        !ParseYearLastDate(strText, YearLastMonthFirst(), date)) {
        date = COleDateTime();
        date.SetStatus(COleDateTime::invalid);
        return GDT_NONE;
    }
    return GDT_VALID;
}

bool CDateTimeEditCtrl::YearLastMonthFirst() {
    // The lists show the user's own order; a user who reads year first has
    // none with the year last, and the program's language decides.
    switch (g_dataManager.m_profile.m_nDateFormat) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return g_nCurrentLang != 2 && g_nCurrentLang != 3 && g_nCurrentLang != 4;
    }
}

bool CDateTimeEditCtrl::ParseYearLastDate(const CString& strText, bool bMonthFirst, COleDateTime& date) {
    // "11-01-2026", "01.11.2026", "1/11/2026": two numbers of one or two digits
    // and a four-digit year, one separator throughout, a time after it dropped.
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < strText.size() && std::isspace(static_cast<unsigned char>(strText[i])))
            ++i;
    };
    const auto number = [&](int nMinDigits, int nMaxDigits, int& nValue) {
        const std::size_t nStart = i;
        nValue = 0;
        while (i < strText.size() && i - nStart < static_cast<std::size_t>(nMaxDigits) &&
               std::isdigit(static_cast<unsigned char>(strText[i])))
            nValue = nValue * 10 + (strText[i++] - '0');
        return i - nStart >= static_cast<std::size_t>(nMinDigits) &&
               !(i < strText.size() && std::isdigit(static_cast<unsigned char>(strText[i])));
    };
    blanks();
    int nFirst = 0, nSecond = 0, nYear = 0;
    if (!number(1, 2, nFirst) || i >= strText.size())
        return false;
    const char chSep = strText[i];
    if (chSep != '-' && chSep != '/' && chSep != '.')
        return false;
    ++i;
    if (!number(1, 2, nSecond) || i >= strText.size() || strText[i] != chSep)
        return false;
    ++i;
    if (!number(4, 4, nYear))
        return false;
    const int nMonth = bMonthFirst ? nFirst : nSecond;
    const int nDay = bMonthFirst ? nSecond : nFirst;
    const CString strRest = strText.substr(i);
    COleDateTime parsed;
    // The year-first parser checks the day and reads (and drops) a time after it.
    if (!parsed.ParseDateTime(platform::Format("%04d-%02d-%02d", nYear, nMonth, nDay) + strRest,
                              COleDateTime::VAR_DATEVALUEONLY))
        return false;
    date = parsed;
    return true;
}

BOOL CDateTimeEditCtrl::GetTime(COleDateTime& timeDest) const {
    return ParseDateText(GetWindowText(), timeDest) == GDT_VALID ? TRUE : FALSE;
}

BOOL CDateTimeEditCtrl::SetTime(const COleDateTime& time) {
    if (time.GetStatus() != COleDateTime::valid) {
        // A null date clears the field; an invalid one does too, and is refused.
        SetWindowText(CString());
        return time.GetStatus() == COleDateTime::null ? TRUE : FALSE;
    }
    SetWindowText(platform::Format("%d-%d-%d", time.GetYear(), time.GetMonth(), time.GetDay()));
    return TRUE;
}

COLORREF CDateTimeEditCtrl::SetMonthCalColor(int nRegion, COLORREF ref) {
    if (nRegion < 0 || nRegion >= CALENDAR_COLOR_COUNT)
        return CLR_CALENDAR_OWN;
    const COLORREF old = m_clrCalendar[nRegion];
    m_clrCalendar[nRegion] = ref;
    return old;
}

COLORREF CDateTimeEditCtrl::GetMonthCalColor(int nRegion) const {
    if (nRegion < 0 || nRegion >= CALENDAR_COLOR_COUNT)
        return CLR_CALENDAR_OWN;
    return m_clrCalendar[nRegion];
}

CPopupMonthCalCtrl* CDateTimeEditCtrl::GetMonthCalCtrl() const {
    return m_pPopup ? m_pPopup->GetMonthCalCtrl() : nullptr;
}

void CDateTimeEditCtrl::ShowCalendar() {
    if (m_pPopup)
        return;
    m_pPopup = new CCalendarPopup(this, this);
    m_strSavedText = GetWindowText();
    COleDateTime date;
    QDate qdate;
    if (ParseDateText(m_strSavedText, date) == GDT_VALID)
        qdate = QDate(date.GetYear(), date.GetMonth(), date.GetDay());
    else
        qdate = QDate::currentDate();
    CPopupMonthCalCtrl* pCal = m_pPopup->GetMonthCalCtrl();
    pCal->SetCurSel(qdate);
    for (int i = 0; i < CALENDAR_COLOR_COUNT; ++i) {
        if (m_clrCalendar[i] != CLR_CALENDAR_OWN)
            pCal->SetColor(i, m_clrCalendar[i]);
    }

    // Below the control, left-aligned with the edit.
    m_pPopup->ShowBelow(m_pEdit->mapToGlobal(QPoint(0, 0)).x());
    emit DtnDropDown();
}

void CDateTimeEditCtrl::CloseCalendar(BOOL bCancel) {
    if (!m_pPopup)
        return;
    CCalendarPopup* pPopup = m_pPopup;
    m_pPopup = nullptr;
    pPopup->DestroyWindow();

    m_pEdit->setFocus(Qt::PopupFocusReason);
    if (bCancel) {
        SetWindowText(m_strSavedText);
        COleDateTime date;
        const DWORD dwFlags = ParseDateText(m_strSavedText, date);
        emit DtnDateTimeChange(dwFlags, date);
    }
    emit DtnCloseUp();
}

LRESULT CDateTimeEditCtrl::OnClosePopup(WPARAM bCancel) {
    if (!m_pPopup)
        return FALSE;
    CloseCalendar(bCancel ? TRUE : FALSE);
    return TRUE;
}

void CDateTimeEditCtrl::OnCommand(int nId, UINT nCode) {
    if (nId == IDC_DTE_DROPBUTTON) {
        if (nCode != BN_CLICKED)
            return;
        if (m_pPopup)
            CloseCalendar(FALSE);
        else
            ShowCalendar();
        return;
    }
    emit WmCommand(m_nId, nCode);
}

BOOL CDateTimeEditCtrl::OnMonthCalNotify(UINT nCode, const COleDateTime& date) {
    if (nCode != MCN_SELECT && nCode != MCN_SELCHANGE)
        return FALSE;
    SetWindowText(CDateMaskEdit::FormatShortDate(date));
    emit DtnDateTimeChange(GDT_VALID, date);
    if (nCode == MCN_SELECT)
        CloseCalendar(FALSE);
    return TRUE;
}

void CDateTimeEditCtrl::SendDateTimeChange(DWORD dwFlags, const COleDateTime& date) {
    emit DtnDateTimeChange(dwFlags, date);
}

void CDateTimeEditCtrl::SendKillFocus() {
    emit NmKillFocus();
}

QSize CDateTimeEditCtrl::sizeHint() const {
    const QMargins m = contentsMargins();
    const int nHeight = fontMetrics().height() + 6;
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + nHeight + 12 + m.left() +
                     m.right(),
                 nHeight + m.top() + m.bottom());
}

void CDateTimeEditCtrl::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    LayoutChildren();
}

void CDateTimeEditCtrl::LayoutChildren() {
    const QRect rcClient = contentsRect();
    const int w = rcClient.width();
    const int h = rcClient.height();
    if (w <= 0 || h <= 0)
        return;
    // The drop button is a themed picker's: 16 pixels wide at the right, full
    // height (a square as high as the 30-pixel fields would leave too little of
    // a 96-pixel field for a whole date); the edit takes the rest, one line of
    // digits high, centred.
    const int nButton = std::min(h, kDropButtonWidth);
    const QRect rcButton(rcClient.left() + w - nButton, rcClient.top(), nButton, h);
    // The line edit keeps a pixel above and below its text.
    const int nTextHeight =
        QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("0123456789:/")).height();
    const int nEditHeight = std::min(h, nTextHeight + 2);
    const int nOffset = (h - nEditHeight - 1) / 2;
    const QRect rcEdit(rcClient.left() + 1, rcClient.top() + std::max(0, nOffset),
                       std::max(0, w - nButton - 1), nEditHeight);
    m_pEdit->setGeometry(rcEdit);
    m_pDropButton->setGeometry(rcButton);
}

void CDateTimeEditCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.fillRect(rect(), palette().brush(group, QPalette::Base));
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (m_pEdit->hasFocus())
        opt.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &opt, &painter, this);
}
