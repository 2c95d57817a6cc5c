#pragma once
// The erase-background pattern of the views and dialogs that carry a
// full-window bitmap: the bitmap is painted over the host's fill colour, copied
// to the screen in one block, and each of the host's image buttons is handed
// the piece that lies under it, in the order the host lists them.

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

#include "platform/win_types.h"

class CImageButton;
class QPainter;

class CBackgroundPainter {
public:
    CBackgroundPainter();

    // The host's bitmap, kept for the host's life. LoadBitmap reads the
    // "BITMAP" resource id; FALSE when it is missing (the fill colour shows).
    BOOL LoadBitmap(UINT id);
    void SetBitmap(const QImage& bitmap);
    // What shows where the bitmap does not reach: the window colour by
    // default; the start page uses the button face.
    void SetFillColor(const QColor& color);
    void SetButtons(const std::vector<CImageButton*>& buttons);

    // Called from the host's paintEvent with the host's painter and client
    // rectangle. The composed image is kept and only made again when the
    // bitmap, the fill colour or the client size changes.
    void OnEraseBkgnd(QPainter* pDC, const QRect& client);

    const QImage& GetImage() const { return m_image; }
    BOOL HasBitmap() const { return m_bitmap.isNull() ? FALSE : TRUE; }

private:
    QImage m_bitmap;
    QColor m_fill;
    std::vector<CImageButton*> m_buttons;
    QImage m_image;
    BOOL m_bStale;
};
