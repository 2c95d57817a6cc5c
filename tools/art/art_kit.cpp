/*
 * Builds the shared drawing kit for the generated art. LoadFonts registers four font files from
 * fixed system paths and keeps the family names of the two regular faces in file-level globals,
 * which LabelFont and TitleFont then read. LoadFonts must therefore run before any font is made,
 * or the fonts are built with an empty family. The other helpers keep no state: they fill, outline
 * and label shapes through a QPainter, and those that set a pen or brush wrap their work in save
 * and restore, so the caller's painter is left as it was.
 */
#include "tools/art/art_kit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace art {
namespace {

// Empty until LoadFonts has loaded the label face; written only by LoadFonts.
QString g_labelFamily;
QString g_titleFamily;

// Gives the first family the file registers, or an empty string when the file fails to load or
// names no family; only a load failure writes to error.
QString AddFont(const QString& path, QString* error) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        if (error)
            *error = QStringLiteral("cannot load font file %1").arg(path);
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QFont MakeFont(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Hinting and sub-pixel rendering depend on the desktop's settings; without
    // them the same build draws the same pixels everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    // NoFontMerging stops glyphs missing from the family from being drawn with some other
    // installed font.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::NoFontMerging));
    f.setKerning(true);
    return f;
}

} // namespace

bool LoadFonts(QString* error) {
    const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    g_labelFamily = AddFont(liberation + QStringLiteral("LiberationSans-Regular.ttf"), error);
    if (g_labelFamily.isEmpty())
        return false;
    // The bold file's family name is only checked here, not stored; MakeFont asks for bold on the
    // regular face's family.
    if (AddFont(liberation + QStringLiteral("LiberationSans-Bold.ttf"), error).isEmpty())
        return false;
    g_titleFamily = AddFont(dejavu + QStringLiteral("DejaVuSans.ttf"), error);
    if (g_titleFamily.isEmpty())
        return false;
    if (AddFont(dejavu + QStringLiteral("DejaVuSans-Bold.ttf"), error).isEmpty())
        return false;
    return true;
}

QFont LabelFont(int pixelSize, bool bold) {
    return MakeFont(g_labelFamily, pixelSize, bold);
}

QFont TitleFont(int pixelSize, bool bold) {
    return MakeFont(g_titleFamily, pixelSize, bold);
}

QFont FitFont(QFont font, const QString& text, qreal maxWidth, int minPixels) {
    // Shrinks one pixel at a time and measures again. At minPixels it stops even if the text is
    // still wider than maxWidth.
    while (font.pixelSize() > minPixels && QFontMetricsF(font).horizontalAdvance(text) > maxWidth) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

QImage NewImage(int width, int height, bool alpha) {
    QImage img(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? Qt::transparent : Qt::white);
    img.setDotsPerMeterX(3780); // 96 dpi, written into every file alike
    img.setDotsPerMeterY(3780);
    return img;
}

void SetupPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void FillVertical(QPainter& p, const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void FillHorizontal(QPainter& p, const QRectF& r, QColor left, QColor right) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    p.fillRect(r, g);
}

QPainterPath RoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Starts at the bottom-left and goes up. Each top corner is a quadratic curve whose control point
// is the square corner. closeSubpath draws the bottom edge as a straight line.
QPainterPath TopRoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

void Panel(QPainter& p, const QRectF& r, qreal radius, QColor fillTop, QColor fillBottom, QColor border) {
    p.save();
    p.setPen(Qt::NoPen);
    // A shadow of a few faint layers, offset downwards.
    for (int i = 3; i >= 1; --i) {
        // Layer i grows by i−1 px at the sides and i+1 px downward, but its top moves by only 2−i
        // px, so most of the shadow shows below the panel. The alphas are 10, 16 and 22 for i = 3,
        // 2 and 1, and the layers overlap, so the shadow darkens towards the panel.
        p.setBrush(QColor(20, 70, 90, 10 + 6 * (3 - i)));
        p.drawPath(RoundedRect(r.adjusted(-i + 1, -i + 2, i - 1, i + 1), radius + i));
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, fillTop);
    g.setColorAt(1, fillBottom);
    p.setBrush(g);
    // The fill and border are drawn after the shadow layers, so they cover them.
    p.setPen(QPen(border, 1));
    p.drawPath(RoundedRect(r, radius));
    p.restore();
}

void DrawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color, int align) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, align | Qt::TextSingleLine, text);
    p.restore();
}

void FieldLabel(QPainter& p, const QRect& field, const QString& text, qreal minLeft, QColor color) {
    const qreal right = field.left() - 8;
    // The label starts at 13 px and may shrink to 9 px to fit between minLeft and the point 8 px
    // left of the field.
    const QFont font = FitFont(LabelFont(13), text, right - minLeft, 9);
    // The box reaches 4 px above and below the field, so tall glyphs are not clipped, while the
    // vertical centre stays on the field's middle.
    DrawText(p, QRectF(minLeft, field.top() - 4, right - minLeft, field.height() + 8), text, font, color,
             Qt::AlignRight | Qt::AlignVCenter);
}

void FieldWell(QPainter& p, const QRect& field) {
    p.save();
    p.setPen(QPen(QColor(kLine), 1));
    p.setBrush(QColor(kPanel));
    // The half-pixel offsets put the 1 px border on pixel centres, so it covers single pixel rows
    // and columns.
    p.drawPath(RoundedRect(QRectF(field).adjusted(-3.5, -2.5, 3.5, 2.5), 4));
    p.restore();
}

void Tilde(QPainter& p, QPointF centre, qreal width, QColor color) {
    p.save();
    const qreal w = width / 2;
    const qreal h = width / 5;
    QPainterPath path;
    path.moveTo(centre.x() - w, centre.y() + h * 0.4);
    path.cubicTo(centre.x() - w * 0.55, centre.y() - h * 1.4, centre.x() - w * 0.1, centre.y() - h,
                 centre.x(), centre.y());
    path.cubicTo(centre.x() + w * 0.1, centre.y() + h, centre.x() + w * 0.55, centre.y() + h * 1.4,
                 centre.x() + w, centre.y() - h * 0.4);
    // For example, a width of 10 gives ends 5 px either side of the centre and a pen of max(1.6,
    // 10/7 ≈ 1.43) = 1.6.
    p.setPen(QPen(color, qMax<qreal>(1.6, width / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

} // namespace art
