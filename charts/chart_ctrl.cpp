#include "charts/chart_ctrl.h"

#include <QPainter>

namespace {

// The screen keeps its fixed pixel layout whatever the desktop's resolution.
constexpr double kScreenDpi = 96.0;

} // namespace

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChartCtrl::Redraw() {
    // A screen reader reads the chart by its title, in the language drawn.
    setAccessibleName(m_model.Title(0));
    update();
}

// Drawn whole at every paint: a chart of three years' points takes a few
// milliseconds, which no one waits for.
void CChartCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_model.Render(p, QRectF(rect()), kScreenDpi);
}
