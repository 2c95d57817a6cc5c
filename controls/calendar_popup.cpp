#include "controls/calendar_popup.h"

#include <QAccessible>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "controls/date_field_stepping.h"
#include "controls/popup_month_cal_ctrl.h"

namespace {

constexpr int kBorder = 1;

COleDateTime ToOleDate(const QDate& date) {
    return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

void Unheard(QAccessibleEvent*) {}

} // namespace

CCalendarPopup::CCalendarPopup(QWidget* pField, Owner* pOwner)
    : QWidget(pField, Qt::Popup | Qt::FramelessWindowHint), m_pField(pField), m_pOwner(pOwner) {
    // The click that closes the popup is used up, so a click on the drop button
    // closes the calendar instead of opening it again.
    setAttribute(Qt::WA_NoMouseReplay);

    {
        // The month grid tells a screen reader of its current day as focused
        // while it is being made, before anything shows: a day that is gone
        // before the reader can ask for it. Unheard, the first focus it hears
        // is the open calendar's.
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(Unheard);
        m_pCalendar = new CPopupMonthCalCtrl(this);
        QAccessible::installUpdateHandler(previous);
    }
    m_pCalendar->move(kBorder, kBorder);
    m_pCalendar->resize(m_pCalendar->sizeHint());
    resize(m_pCalendar->width() + 2 * kBorder, m_pCalendar->height() + 2 * kBorder);

    connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, [this]() {
        m_pOwner->OnMonthCalNotify(Owner::MCN_SELCHANGE, ToOleDate(m_pCalendar->selectedDate()));
    });
    connect(m_pCalendar, &QCalendarWidget::clicked, this,
            [this](const QDate& date) { m_pOwner->OnMonthCalNotify(Owner::MCN_SELECT, ToOleDate(date)); });
    // Enter in the calendar keeps the date that the selection wrote.
    connect(m_pCalendar, &QCalendarWidget::activated, this, [this]() { m_pOwner->OnClosePopup(0); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
}

void CCalendarPopup::ShowBelow(int nEditLeft) {
    const QPoint ptTopLeft = m_pField->mapToGlobal(QPoint(0, 0));
    const DtRect rcCtrl{ptTopLeft.x(), ptTopLeft.y(), ptTopLeft.x() + m_pField->width(),
                        ptTopLeft.y() + m_pField->height()};
    QScreen* pScreen = m_pField->screen() ? m_pField->screen() : QGuiApplication::primaryScreen();
    const QRect rcAvail = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const DtRect rcWork{rcAvail.left(), rcAvail.top(), rcAvail.left() + rcAvail.width(),
                        rcAvail.top() + rcAvail.height()};
    const DtPoint pt = PlaceCalendarPopup(rcCtrl, nEditLeft, width(), height(), rcWork);
    move(pt.x, pt.y);
    show();
    m_pCalendar->setFocus(Qt::PopupFocusReason);
}

void CCalendarPopup::PostClosePopup(bool bCancel) {
    // Dropped with the field, should it go first.
    Owner* pOwner = m_pOwner;
    QMetaObject::invokeMethod(
        m_pField, [pOwner, bCancel]() { pOwner->OnClosePopup(bCancel ? 1 : 0); }, Qt::QueuedConnection);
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
        // F4 opened the calendar and closes it, keeping what it wrote.
        if (!(pEvent->modifiers() & Qt::AltModifier)) {
            m_pOwner->OnClosePopup(0);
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
