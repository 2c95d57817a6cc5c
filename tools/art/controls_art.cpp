/*
 * Renders each button, tab, icon and small static picture into a new image from NewImage, with a
 * painter prepared by SetupPainter and drawn with the shared helpers for rounded shapes, glyphs
 * and fitted text. ButtonBody gives nav tiles, tool buttons and dialog buttons one face: a shadow,
 * a gradient face with a border, and a light inner outline. The highlighted and primary forms
 * differ only in the colours passed in. Captions go through FitFont against the box they are drawn
 * in. OverBackground makes an opaque picture by drawing a transparent one over a copy of the
 * background patch it will cover, so its x and y must be the picture's real position on that
 * background.
 */
#include "tools/art/controls_art.h"

#include "tools/art/art_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace art {
namespace {

// Every button keeps its right column and bottom row clear: the pressed look
// moves the picture one pixel right and down, and the shadow lives there.
void ButtonBody(QPainter& p, const QRectF& body, qreal radius, QColor top, QColor bottom, QColor border) {
    // The save and restore pair keeps the pen and brush changes here from leaking into the
    // caller's painter.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 60, 80, 45));
    // The shadow is the body's own shape moved 1.2 px down and drawn first, so the face covers it
    // except along the lower edge.
    p.drawPath(RoundedRect(body.translated(0, 1.2), radius));
    // The gradient runs down the body, so `top` is the colour at the upper edge and `bottom` at
    // the lower one.
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(border, 1));
    p.drawPath(RoundedRect(body, radius));
    // A faint light line just inside the top edge gives the face some depth.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.setBrush(Qt::NoBrush);
    // The outline is inset 1 px on every side and its radius is cut by 1, so it follows the outer
    // curve at an even distance. The brush is cleared first so only the outline is drawn.
    p.drawPath(RoundedRect(body.adjusted(1, 1, -1, -1), radius - 1));
    p.restore();
}

} // namespace

// NavCaptionFont fits captions to this width and NavPicture uses it for its caption box, so the
// shared font is measured against the same width the tiles draw in.
constexpr qreal kNavCaptionWidth = 78;

// Starts from the bold 14 label font and passes it through FitFont once per caption, each pass
// starting from the font the previous caption left, so the result has seen every caption. An empty
// list returns the starting font unchanged.
QFont NavCaptionFont(const QStringList& captions) {
    QFont font = LabelFont(14, true);
    for (const QString& c : captions)
        font = FitFont(font, c, kNavCaptionWidth, 9);
    return font;
}

// The 82 x 82 body at 2.5, 1.5 in an 88 x 88 image leaves the right column and bottom row clear
// for the shadow. Body, glyph and caption share the centre x 43.5: body 2.5 + 41, glyph 24.5 + 19,
// caption box 4.5 + 39.
QImage NavPicture(Glyph glyph, const QString& caption, const QFont& captionFont, bool highlighted) {
    QImage img = NewImage(88, 88, true);
    QPainter p(&img);
    SetupPainter(p);
    const QRectF body(2.5, 1.5, 82, 82);
    QColor ink, paper;
    if (highlighted) {
        ButtonBody(p, body, 14, QColor(0xFF4FAFC9), QColor(kTealDark), QColor(kTealDeep));
        ink = Qt::white;
        paper = QColor(kTeal);
    } else {
        ButtonBody(p, body, 14, QColor(kPanel), QColor(0xFFDDEEF4), QColor(0xFF93C1D2));
        ink = QColor(kTealDark);
        paper = QColor(0xFFF0F7FA);
    }
    DrawGlyph(p, glyph, QRectF(24.5, 9, 38, 38), ink, paper);
    const QRectF captionBox(43.5 - kNavCaptionWidth / 2, 53, kNavCaptionWidth, 24);
    // The shared font is run through FitFont again for this caption alone.
    DrawText(p, captionBox, caption, FitFont(captionFont, caption, kNavCaptionWidth, 9), ink,
             Qt::AlignCenter);
    return img;
}

// Only the top corners are rounded. The body runs from y 1.5 to the image's full height, so for
// height 35 the bottom edge sits at 35. For width 105 the body is 103 wide, the caption box is 95
// wide and the text is fitted to 93.
QImage TabPicture(const QString& caption, int width, int height, bool highlighted) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    const QRectF body(0.5, 1.5, width - 2, height - 1.5);
    const QPainterPath shape = TopRoundedRect(body, 9);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    QColor border, text;
    if (highlighted) {
        g.setColorAt(0, QColor(0xFF4FAFC9));
        g.setColorAt(1, QColor(kTealDark));
        border = QColor(kTealDeep);
        text = Qt::white;
    } else {
        g.setColorAt(0, QColor(kPanel));
        g.setColorAt(1, QColor(0xFFD9EBF2));
        border = QColor(0xFF93C1D2);
        text = QColor(kTealDark);
    }
    p.setBrush(g);
    p.setPen(QPen(border, 1));
    p.drawPath(shape);
    const QRectF captionBox = body.adjusted(4, 1, -4, 0);
    const QFont font = FitFont(LabelFont(14, true), caption, captionBox.width() - 2, 9);
    DrawText(p, captionBox, caption, font, text, Qt::AlignCenter);
    return img;
}

// For 40 x 30 the body is 38 x 27.5 with its centre at 19.5, 14.25. The glyph side is min(38,
// 27.5) - 6 = 21.5, centred on that point.
QImage ToolButton(Glyph glyph, int width, int height) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    const QRectF body(0.5, 0.5, width - 2, height - 2.5);
    ButtonBody(p, body, 6, QColor(kPanel), QColor(0xFFDDEEF4), QColor(0xFF93C1D2));
    const qreal s = qMin(body.width(), body.height()) - 6;
    DrawGlyph(p, glyph, QRectF(body.center().x() - s / 2, body.center().y() - s / 2, s, s), QColor(kTealDark),
              QColor(0xFFEEF6F9));
    return img;
}

// The glyph and caption are centred as one group, 16 + 6 + text width wide. For width 105 the body
// is 103 wide with its centre at x 52, and the text is fitted to 103 - 16 - 6 - 14 = 67. For a 40
// px caption, left = 52 - 31 = 21: the glyph covers 21..37 and the text starts at 43. The text box
// is textWidth + 2 wide so the measured text is not clipped. Warning differs from Secondary only
// in its coral glyph ink.
QImage DialogButton(const QString& caption, Glyph glyph, int width, int height, ButtonKind kind) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    const QRectF body(0.5, 0.5, width - 2, height - 2.5);
    QColor text, glyphInk, paper;
    if (kind == ButtonKind::Primary) {
        ButtonBody(p, body, 7, QColor(0xFF4FAFC9), QColor(kTealDark), QColor(kTealDeep));
        text = Qt::white;
        glyphInk = Qt::white;
        paper = QColor(kTeal);
    } else {
        ButtonBody(p, body, 7, QColor(kPanel), QColor(0xFFDCEDF3), QColor(0xFF8DBBCC));
        text = QColor(kInk);
        glyphInk = kind == ButtonKind::Warning ? QColor(kCoral) : QColor(kTealDark);
        paper = QColor(0xFFEEF6F9);
    }
    const qreal glyphSize = 16;
    const qreal gap = 6;
    const QFont font = FitFont(LabelFont(14, true), caption, body.width() - glyphSize - gap - 14, 9);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(caption);
    const qreal left = body.center().x() - (glyphSize + gap + textWidth) / 2;
    DrawGlyph(p, glyph, QRectF(left, body.center().y() - glyphSize / 2, glyphSize, glyphSize), glyphInk,
              paper);
    DrawText(p, QRectF(left + glyphSize + gap, body.top(), textWidth + 2, body.height()), caption, font, text,
             Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

// Drawn in a 64-unit design space scaled to `size`, so every coordinate below, the pulse line
// included, is in those units. At size 32 everything is drawn at half scale.
QImage AppIcon(int size) {
    QImage img = NewImage(size, size, true);
    QPainter p(&img);
    SetupPainter(p);
    p.scale(size / 64.0, size / 64.0);
    const QRectF body(2, 2, 60, 60);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(kTealLight));
    g.setColorAt(1, QColor(kTealDeep));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(RoundedRect(body, 14));
    DrawGlyph(p, Glyph::Drop, QRectF(11, 6, 42, 46), Qt::white, QColor(0xFFCFEFF5));
    // A pulse line across the drop: the glucose curve.
    p.setPen(QPen(QColor(kTeal), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(16, 38), QPointF(24, 38), QPointF(28, 30), QPointF(33, 45),
                              QPointF(37, 34), QPointF(40, 38), QPointF(48, 38)}));
    return img;
}

// Uses a 32-unit design space, so `size` 32 draws at 1:1.
QImage CloseIcon(int size) {
    QImage img = NewImage(size, size, true);
    QPainter p(&img);
    SetupPainter(p);
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient g(QPointF(0, 2), QPointF(0, 30));
    g.setColorAt(0, QColor(kTealLight));
    g.setColorAt(1, QColor(kTealDark));
    p.setPen(QPen(QColor(kTealDeep), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    DrawGlyph(p, Glyph::Cross, QRectF(8, 8, 16, 16), Qt::white, QColor(kTeal));
    return img;
}

// Copies a picture-sized patch at x, y from the background, makes it opaque RGB32, and sets 3780
// dots per metre on both axes. The picture is then painted over the patch with the default
// source-over mode, so its transparent pixels show the background. No SetupPainter call is made
// here; the picture is only composited.
QImage OverBackground(const QImage& background, int x, int y, const QImage& picture) {
    QImage img =
        background.copy(x, y, picture.width(), picture.height()).convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QPainter p(&img);
    p.drawImage(0, 0, picture);
    return img;
}

// The drop glyph is a square of side height - 14 at 7, 7. For 100 x 40 that is 26, so the text box
// starts at 7 + 26 + 4 = 37 and is 100 - 37 - 6 = 57 wide.
QImage Logo(int width, int height) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    const QRectF body(1, 1, width - 2, height - 2);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(kTeal));
    g.setColorAt(1, QColor(kTealDeep));
    p.setBrush(g);
    p.setPen(QPen(QColor(kTealDeep), 1));
    p.drawPath(RoundedRect(body, 9));
    const qreal d = height - 14;
    DrawGlyph(p, Glyph::Drop, QRectF(7, 7, d, d), Qt::white, QColor(kTeal));
    const QString name = QStringLiteral("Velmora");
    const QRectF textBox(7 + d + 4, 0, width - (7 + d + 4) - 6, height);
    DrawText(p, textBox, name, FitFont(TitleFont(16, true), name, textBox.width(), 9), Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

QImage PeriodLabel(int width, int height) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    // The combo beside it stands a few pixels lower than the label picture.
    DrawText(p, QRectF(0, 3, width - 2, height - 3), QStringLiteral("Period"), LabelFont(13), QColor(kInk),
             Qt::AlignRight | Qt::AlignVCenter);
    return img;
}

// The tilde is centred, and its span is 0.62 of the width, about 13 px for width 21.
QImage RangeTilde(int width, int height) {
    QImage img = NewImage(width, height, true);
    QPainter p(&img);
    SetupPainter(p);
    Tilde(p, QPointF(width / 2.0, height / 2.0), width * 0.62, QColor(kInkSoft));
    return img;
}

} // namespace art
