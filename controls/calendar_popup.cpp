#include "controls/calendar_popup.h"

#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "controls/date_time_edit_ctrl.h"
#include "controls/popup_month_cal_ctrl.h"

namespace {

constexpr int kBorder = 1;

COleDateTime ToOleDate(const QDate& date) {
    return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

} // namespace

CCalendarPopup::CCalendarPopup(CDateTimeEditCtrl* pOwner)
    : QWidget(pOwner, Qt::Popup | Qt::FramelessWindowHint), m_pOwner(pOwner) {
    // The click that closes the popup is used up, so a click on the drop button
    // closes the calendar instead of opening it again.
    setAttribute(Qt::WA_NoMouseReplay);

    m_pCalendar = new CPopupMonthCalCtrl(this);
    m_pCalendar->move(kBorder, kBorder);
    m_pCalendar->resize(m_pCalendar->sizeHint());
    resize(m_pCalendar->width() + 2 * kBorder, m_pCalendar->height() + 2 * kBorder);

    connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, [this]() {
        m_pOwner->OnMonthCalNotify(CDateTimeEditCtrl::MCN_SELCHANGE, ToOleDate(m_pCalendar->selectedDate()));
    });
    connect(m_pCalendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
        m_pOwner->OnMonthCalNotify(CDateTimeEditCtrl::MCN_SELECT, ToOleDate(date));
    });
    // Enter in the calendar keeps the date that the selection wrote.
    connect(m_pCalendar, &QCalendarWidget::activated, this, [this]() { m_pOwner->OnClosePopup(0); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
}

void CCalendarPopup::PostClosePopup(bool bCancel) {
    QPointer<CDateTimeEditCtrl> pOwner(m_pOwner);
    QMetaObject::invokeMethod(
        m_pOwner,
        [pOwner, bCancel]() {
            if (pOwner)
                pOwner->OnClosePopup(bCancel ? 1 : 0);
        },
        Qt::QueuedConnection);
}

void CCalendarPopup::OnActivateApp(bool bActive) {
    if (!bActive && !m_bDestroying)
        PostClosePopup(true);
}

void CCalendarPopup::DestroyWindow() {
    m_bDestroying = true;
    hide();
    deleteLater();
}

void CCalendarPopup::mousePressEvent(QMouseEvent* pEvent) {
    if (!rect().contains(pEvent->position().toPoint())) {
        // Outside: close, keeping what the calendar wrote.
        m_pOwner->OnClosePopup(0);
        pEvent->accept();
        return;
    }
    QWidget::mousePressEvent(pEvent);
}

void CCalendarPopup::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Escape:
        m_pOwner->OnClosePopup(1);
        pEvent->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pOwner->OnClosePopup(0);
        pEvent->accept();
        return;
    case Qt::Key_F4:
        if (!(pEvent->modifiers() & Qt::AltModifier)) {
            m_pOwner->OnCommand(CDateTimeEditCtrl::IDC_DTE_DROPBUTTON, CDateTimeEditCtrl::BN_CLICKED);
            pEvent->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(pEvent);
}

void CCalendarPopup::hideEvent(QHideEvent* pEvent) {
    QWidget::hideEvent(pEvent);
    // Closed by the window system rather than by the control: tell the control,
    // which cancels when the program is no longer the active one.
    if (!m_bDestroying)
        PostClosePopup(QGuiApplication::applicationState() != Qt::ApplicationActive);
}

void CCalendarPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
