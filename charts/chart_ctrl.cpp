#include "charts/chart_ctrl.h"

#include <QBackingStore>
#include <QPainter>

#include <cmath>
#include <system_error>

namespace {

// The screen keeps its fixed pixel layout whatever the desktop's resolution.
constexpr double kScreenDpi = 96.0;

} // namespace

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A drawing still running has its own copy of the model; it is waited for here.
CChartCtrl::~CChartCtrl() = default;

CChartModel& CChartCtrl::Model() {
    m_bAheadCurrent = false;
    return m_model;
}

// The format the window's pixels are kept in, so that the picture is copied onto
// them as it was drawn.
QImage::Format CChartCtrl::PictureFormat() const {
    if (QBackingStore* store = backingStore())
        if (const auto* pixels = dynamic_cast<const QImage*>(store->paintDevice()))
            if (pixels->format() == QImage::Format_RGB32)
                return QImage::Format_RGB32;
    return QImage::Format_ARGB32_Premultiplied;
}

void CChartCtrl::Redraw() {
    // A screen reader reads the chart by its title, in the language drawn.
    setAccessibleName(m_model.Title(0));
    update();
    if (m_ahead.valid())
        m_ahead.wait(); // an earlier picture, no longer wanted
    m_ahead = {};
    m_bAheadCurrent = false;
    if (width() < 1 || height() < 1)
        return;
    m_aheadSize = size();
    m_aheadRatio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * m_aheadRatio)),
                       static_cast<int>(std::ceil(height() * m_aheadRatio)));
    const QImage::Format format = PictureFormat();
    const int dpmX = static_cast<int>(std::lround(logicalDpiX() / 0.0254));
    const int dpmY = static_cast<int>(std::lround(logicalDpiY() / 0.0254));
    const qreal ratio = m_aheadRatio;
    const QRectF target(QPointF(0, 0), QSizeF(size()));
    try {
        m_ahead =
            std::async(std::launch::async, [model = m_model, pixels, format, dpmX, dpmY, ratio, target] {
                QImage image(pixels, format);
                if (image.isNull())
                    return image; // no memory for it: the paint draws the chart itself
                image.setDevicePixelRatio(ratio);
                image.setDotsPerMeterX(dpmX);
                image.setDotsPerMeterY(dpmY);
                // Render leaves alone what lies outside its target (a chart too small to draw).
                image.fill(Qt::white);
                QPainter p(&image);
                model.Render(p, target, kScreenDpi);
                return image;
            });
    } catch (const std::system_error&) {
        return; // no thread to be had: the paint draws the chart itself
    }
    m_bAheadCurrent = true;
}

void CChartCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_ahead.valid()) {
        // Only the first paint shows it: keeping it would hold a screen's worth
        // of pixels per chart for the rare repaint.
        const bool fits = m_bAheadCurrent && m_aheadSize == size() && m_aheadRatio == devicePixelRatioF();
        const QImage picture = m_ahead.get();
        m_bAheadCurrent = false;
        if (fits && !picture.isNull()) {
            p.drawImage(QPointF(0, 0), picture);
            return;
        }
    }
    m_model.Render(p, QRectF(rect()), kScreenDpi);
}
