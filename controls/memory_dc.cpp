#include "controls/memory_dc.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QTransform>

namespace {

bool IsPrinting(QPainter* pDC) {
    return dynamic_cast<QPagedPaintDevice*>(pDC->device()) != nullptr;
}

QRect ClipBox(QPainter* pDC) {
    if (pDC->hasClipping())
        return pDC->clipBoundingRect().toAlignedRect();
    const QPaintDevice* dev = pDC->device();
    const QRect whole(0, 0, dev->width(), dev->height());
    return pDC->transform().inverted().mapRect(whole);
}

} // namespace

CMemoryDC::CMemoryDC(QPainter* pDC, const QRect& rect) : m_pDC(pDC), m_rect(rect), m_bMemDC(FALSE) {
    if (m_pDC == nullptr || !m_pDC->isActive())
        return;
    if (m_rect.topLeft() == QPoint(0, 0) && m_rect.size() == QSize(0, 0))
        m_rect = ClipBox(m_pDC);
    if (IsPrinting(m_pDC) || m_rect.isEmpty())
        return;

    // The image is sized in device units so a scaled target still gets a
    // sharp copy; the memory painter takes the target's transform, shifted so
    // that the rectangle's corner lands on the image's origin.
    const QTransform xf = m_pDC->transform();
    m_deviceRect = xf.mapRect(m_rect);
    const qreal dpr = m_pDC->device()->devicePixelRatioF();
    m_bitmap = QImage(m_deviceRect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    if (m_bitmap.isNull())
        return;
    m_bitmap.setDevicePixelRatio(dpr);
    // What is not drawn keeps what the target held.
    m_bitmap.fill(Qt::transparent);
    if (!m_memPainter.begin(&m_bitmap)) {
        m_bitmap = QImage();
        return;
    }
    m_memPainter.setTransform(xf * QTransform::fromTranslate(-m_deviceRect.x(), -m_deviceRect.y()));
    m_memPainter.setFont(m_pDC->font());
    m_memPainter.setPen(m_pDC->pen());
    m_memPainter.setBrush(m_pDC->brush());
    m_memPainter.setRenderHints(m_pDC->renderHints());
    m_bMemDC = TRUE;
}

CMemoryDC::~CMemoryDC() {
    if (!m_bMemDC)
        return;
    m_memPainter.end();
    m_pDC->save();
    m_pDC->resetTransform();
    m_pDC->drawImage(m_deviceRect.topLeft(), m_bitmap);
    m_pDC->restore();
}
