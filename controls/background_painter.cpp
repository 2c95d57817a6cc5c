/*
 * Composes the host's bitmap over a fill colour into one cached image, draws it with the host's
 * painter, and hands every listed button that image with the client's top-left corner. The setters
 * only mark the cache stale; OnEraseBkgnd rebuilds it on the next paint that finds it stale or
 * sized unlike the client.
 */
#include "controls/background_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "controls/image_button.h"
#include "res/res_init.h"

CBackgroundPainter::CBackgroundPainter()
    : m_fill(QGuiApplication::palette().color(QPalette::Window)), m_bStale(TRUE) {}

BOOL CBackgroundPainter::LoadBitmap(UINT id) {
    const QImage bitmap = QvPicture("BITMAP", id);
    // A missing resource still sets the null image, so the fill colour shows alone.
    SetBitmap(bitmap);
    return bitmap.isNull() ? FALSE : TRUE;
}

void CBackgroundPainter::SetBitmap(const QImage& bitmap) {
    m_bitmap = bitmap;
    m_bStale = TRUE;
}

void CBackgroundPainter::SetFillColor(const QColor& color) {
    // An unchanged colour keeps the cache valid.
    if (color == m_fill)
        return;
    m_fill = color;
    m_bStale = TRUE;
}

void CBackgroundPainter::SetButtons(const std::vector<CImageButton*>& buttons) {
    // The pointers are held, not owned; null entries are skipped when painting.
    m_buttons = buttons;
}

void CBackgroundPainter::OnEraseBkgnd(QPainter* pDC, const QRect& client) {
    if (m_bStale || m_image.size() != client.size()) {
        if (m_bitmap.size() == client.size() && !m_bitmap.hasAlphaChannel()) {
            // An opaque bitmap that fills the client is the composed image as it
            // stands: it is shared, not copied (a full-window copy per screen).
            m_image = m_bitmap;
        } else {
            m_image = QImage(client.size(), QImage::Format_ARGB32_Premultiplied);
            m_image.fill(m_fill);
            if (!m_bitmap.isNull()) {
                QPainter p(&m_image);
                // Source mode copies the bitmap's pixels, alpha included, rather than blending
                // them over the fill, so the fill shows only beyond the bitmap's extent.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, m_bitmap);
            }
        }
        m_bStale = FALSE;
    }
    // A null painter still rebuilds the image and updates the buttons.
    if (pDC != nullptr)
        pDC->drawImage(client.topLeft(), m_image);
    for (CImageButton* pButton : m_buttons) {
        if (pButton != nullptr)
            pButton->SetBackground(m_image, client.topLeft());
    }
}
