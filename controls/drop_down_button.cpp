#include "controls/drop_down_button.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/date_time_edit_ctrl.h"

CDropDownButton::CDropDownButton(CDateTimeEditCtrl* pOwner) : QToolButton(pOwner), m_pOwner(pOwner) {
    // The keyboard stays in the edit: a click must not take the focus from it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this]() {
        m_pOwner->OnCommand(CDateTimeEditCtrl::IDC_DTE_DROPBUTTON, CDateTimeEditCtrl::BN_CLICKED);
    });
}

void CDropDownButton::mouseReleaseEvent(QMouseEvent* pEvent) {
    // The edit takes the keyboard before the click opens the calendar, so the
    // focus returns there when the calendar closes.
    if (pEvent->button() == Qt::LeftButton && isDown() && hitButton(pEvent->position().toPoint()))
        m_pOwner->setFocus(Qt::OtherFocusReason);
    QToolButton::mouseReleaseEvent(pEvent);
}

void CDropDownButton::keyPressEvent(QKeyEvent* pEvent) {
    if ((pEvent->key() == Qt::Key_Escape || pEvent->key() == Qt::Key_Return ||
         pEvent->key() == Qt::Key_Enter) &&
        m_pOwner->OnClosePopup(pEvent->key() == Qt::Key_Escape ? 1 : 0)) {
        pEvent->accept();
        return;
    }
    QToolButton::keyPressEvent(pEvent);
    if (pEvent->key() == Qt::Key_F4 && !(pEvent->modifiers() & Qt::AltModifier)) {
        m_pOwner->OnCommand(CDateTimeEditCtrl::IDC_DTE_DROPBUTTON, CDateTimeEditCtrl::BN_CLICKED);
        pEvent->accept();
    }
}

void CDropDownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &painter, this);

    // A solid down-pointing triangle in the middle, nudged when pressed.
    const QRect rc = rect();
    const int nHalf = std::max(2, std::min(rc.width(), rc.height()) / 5);
    QPoint ptCentre = rc.center();
    if (isDown())
        ptCentre += QPoint(1, 1);
    const int nTop = ptCentre.y() - nHalf / 2;
    QPolygon triangle;
    triangle << QPoint(ptCentre.x() - nHalf, nTop) << QPoint(ptCentre.x() + nHalf, nTop)
             << QPoint(ptCentre.x(), nTop + nHalf);
    const QColor clrArrow =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(clrArrow);
    painter.setBrush(clrArrow);
    painter.drawPolygon(triangle);
}
