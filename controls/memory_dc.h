#pragma once
// An off-screen stand-in for a painter during one drawing pass: everything is
// drawn into an image and copied onto the real target in one block when the
// object goes out of scope, so a half-drawn state never shows. Stack use only.

#include <QImage>
#include <QPainter>
#include <QRect>

#include "platform/win_types.h"

class CMemoryDC {
public:
    // rect is in the target's logical coordinates; an all-zero rect stands for
    // the target's clip box. Callers draw with the target's coordinates (and
    // its transform). On a printer or PDF device nothing is buffered: drawing
    // goes straight to the target.
    CMemoryDC(QPainter* pDC, const QRect& rect = QRect());
    ~CMemoryDC();

    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // The painter to draw with: the off-screen one, or the target itself.
    QPainter* GetPainter() { return m_bMemDC ? &m_memPainter : m_pDC; }
    QPainter* operator->() { return GetPainter(); }

    // The off-screen image (device pixels); null when drawing goes to the target.
    const QImage& GetImage() const { return m_bitmap; }
    const QRect& GetRect() const { return m_rect; }
    BOOL IsOffScreen() const { return m_bMemDC; }

private:
    QImage m_bitmap;
    QPainter m_memPainter;
    QPainter* m_pDC;
    QRect m_rect;       // logical, in the target's coordinates
    QRect m_deviceRect; // the same area after the target's transform
    BOOL m_bMemDC;
};
