#include "controls/popup_month_cal_ctrl.h"

#include <QColor>
#include <QDate>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCharFormat>

#include "controls/date_time_edit_ctrl.h"

CPopupMonthCalCtrl::CPopupMonthCalCtrl(QWidget* pParent) : QCalendarWidget(pParent) {
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The dates a COleDateTime can hold.
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    // Enter in the calendar's own year field ends the year's editing only; it
    // must not reach the popup, where Enter closes the calendar.
    m_pYearEdit = findChild<QSpinBox*>();
    if (m_pYearEdit)
        m_pYearEdit->installEventFilter(this);
}

bool CPopupMonthCalCtrl::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pYearEdit && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            auto* pSpin = static_cast<QSpinBox*>(m_pYearEdit);
            pSpin->interpretText();
            emit pSpin->editingFinished();
            return true;
        }
    }
    return QCalendarWidget::eventFilter(pWatched, pEvent);
}

void CPopupMonthCalCtrl::SetCurSel(const QDate& date) {
    const QSignalBlocker blocker(this);
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
}

void CPopupMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
    const QColor clr(GetRValue(ref), GetGValue(ref), GetBValue(ref));
    QPalette pal = palette();
    switch (nRegion) {
    case CDateTimeEditCtrl::MCSC_BACKGROUND:
        pal.setColor(QPalette::Window, clr);
        break;
    case CDateTimeEditCtrl::MCSC_TEXT: {
        const QColor clrTrailing = pal.color(QPalette::Disabled, QPalette::Text);
        pal.setColor(QPalette::Text, clr);
        pal.setColor(QPalette::Disabled, QPalette::Text, clrTrailing);
        // Every day in the one text colour, weekends included: the weekday formats
        // would also override the day names' colour, so they are left plain.
        for (int nDay = Qt::Monday; nDay <= Qt::Sunday; ++nDay)
            setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(nDay), QTextCharFormat());
        break;
    }
    case CDateTimeEditCtrl::MCSC_TITLEBK: {
        // The title bar and the selected day; the day names are written in it too.
        pal.setColor(QPalette::Highlight, clr);
        QTextCharFormat format = headerTextFormat();
        format.setForeground(clr);
        setHeaderTextFormat(format);
        break;
    }
    case CDateTimeEditCtrl::MCSC_TITLETEXT:
        pal.setColor(QPalette::HighlightedText, clr);
        break;
    case CDateTimeEditCtrl::MCSC_MONTHBK:
        pal.setColor(QPalette::Base, clr);
        pal.setColor(QPalette::AlternateBase, clr);
        break;
    case CDateTimeEditCtrl::MCSC_TRAILINGTEXT:
        // Days of the neighbouring months are drawn with the disabled text colour.
        pal.setColor(QPalette::Disabled, QPalette::Text, clr);
        break;
    default:
        return;
    }
    setPalette(pal);
}
