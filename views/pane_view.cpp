#include "views/pane_view.h"

#include <QFocusEvent>
#include <QPainter>

#include "res/res_init.h"
#include "views/keyboard_access.h"
#include "views/view_buttons.h"

CPaneView::CPaneView(unsigned backgroundBitmapId, QWidget* parent)
    : QWidget(parent), m_backgroundId(backgroundBitmapId) {
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(false);
}

void CPaneView::LoadBackground() {
    if (m_background.isNull() && m_backgroundId != 0)
        m_background = QvPicture("BITMAP", m_backgroundId);
}

void CPaneView::OnInitialUpdate() {
    LoadBackground();
}

void CPaneView::OnActivateView(BOOL, CPaneView*, CPaneView*) {}

void CPaneView::Refresh() {}

void CPaneView::OnFrameClosing() {}

void CPaneView::paintEvent(QPaintEvent*) {
    LoadBackground();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_background.isNull())
        p.drawImage(0, 0, m_background);
}

namespace {

// Where the focus given to a screen goes: shown by a button pressed from the
// keyboard, to this screen's control for the same command; else its first.
QWidget* ArrivalControl(QWidget* screen) {
    if (QWidget* place = KeyboardArrivalControl(screen))
        return place;
    return FirstInTabOrder(screen);
}

} // namespace

void CPaneView::FocusFirstControl() {
    if (QWidget* w = ArrivalControl(this))
        w->setFocus(Qt::OtherFocusReason);
    else
        setFocus();
}

// As a form view does: the focus given to the view goes on to its first control.
void CPaneView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        return;
    if (QWidget* w = ArrivalControl(this))
        w->setFocus(Qt::OtherFocusReason);
    else
        focusNextChild();
}
