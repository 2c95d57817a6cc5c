#pragma once

// Shared look of the generated art: palette, fonts and the small drawing
// helpers that every picture is made from.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace art {

// Calm blue/teal palette.
constexpr QRgb kInk = 0xFF1E3A4C;      // body text
constexpr QRgb kInkSoft = 0xFF4A6878;  // secondary text
constexpr QRgb kTealDeep = 0xFF135468; // darkest accent, borders of accents
constexpr QRgb kTealDark = 0xFF17667F;
constexpr QRgb kTeal = 0xFF238AA6;
constexpr QRgb kTealLight = 0xFF5DB7CF;
constexpr QRgb kAqua = 0xFFA8DDE8;
constexpr QRgb kSky = 0xFFEEF6FA;  // window background, top
constexpr QRgb kMist = 0xFFD7E9F1; // window background, bottom
constexpr QRgb kLine = 0xFFA9CEDC; // panel and field borders
constexpr QRgb kPanel = 0xFFFFFFFF;
constexpr QRgb kPanelTint = 0xFFF4FAFC;
constexpr QRgb kStrip = 0xFFE4F1F6; // flat tool strip; small bitmaps sit on it
constexpr QRgb kCoral = 0xFFC2604C; // the one warm accent (delete)
constexpr QRgb kLeaf = 0xFF3E9B6E;  // in-range green of the illustrations

// Registers the bundled font files and returns false when one is missing;
// every text of the art is drawn with these, never with a system default.
bool LoadFonts(QString* error);

// Liberation Sans (labels, captions) and DejaVu Sans (titles), in pixels.
QFont LabelFont(int pixelSize, bool bold = false);
QFont TitleFont(int pixelSize, bool bold = true);

// The font shrunk, one pixel at a time down to minPixels, until text fits
// within maxWidth.
QFont FitFont(QFont font, const QString& text, qreal maxWidth, int minPixels = 8);

// A fresh image: transparent (alpha) or white (opaque).
QImage NewImage(int width, int height, bool alpha);

// Antialiased painting of shapes, text and scaled images.
void SetupPainter(QPainter& p);

void FillVertical(QPainter& p, const QRectF& r, QColor top, QColor bottom);
void FillHorizontal(QPainter& p, const QRectF& r, QColor left, QColor right);

QPainterPath RoundedRect(const QRectF& r, qreal radius);
// Rounded top corners, square bottom (tabs standing on a base line).
QPainterPath TopRoundedRect(const QRectF& r, qreal radius);

// A raised panel: soft shadow, fill and a one-pixel border.
void Panel(QPainter& p, const QRectF& r, qreal radius, QColor fillTop, QColor fillBottom,
           QColor border = QColor(kLine));

// Text in a rectangle with Qt alignment flags.
void DrawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color, int align);

// A field label right-aligned left of a control rectangle, vertically centred
// on it; the label may use the room from minLeft to 8 pixels before the field.
void FieldLabel(QPainter& p, const QRect& field, const QString& text, qreal minLeft,
                QColor color = QColor(kInk));

// A white well a few pixels larger than a value field, so a transparent static
// text reads as a box.
void FieldWell(QPainter& p, const QRect& field);

// The range sign between two date pickers, centred on a point.
void Tilde(QPainter& p, QPointF centre, qreal width, QColor color);

} // namespace art
