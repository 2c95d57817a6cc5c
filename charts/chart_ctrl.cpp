#include "charts/chart_ctrl.h"

#include <QPainter>

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChartCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The screen keeps its fixed pixel layout whatever the desktop's resolution.
    m_model.Render(p, QRectF(rect()), 96.0);
}
