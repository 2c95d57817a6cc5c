/*
 * Draws each Glyph as vector shapes in a 24 x 24 design box. DrawGlyph saves the painter, maps the
 * target box onto 0..24 with a translate and then a per-axis scale, sets a default 2-unit round
 * stroke with no brush, draws the chosen case and restores. Coordinates and stroke widths are
 * design units, so both scale with the box, and a box that is not square stretches the glyph.
 * `ink` draws strokes and fills. `paper` draws details laid over ink fills, such as the meter's
 * arrow, the printer's light, the pencil's edges, the CSV label and the drop's highlight. DropPath
 * and Person build the shapes for the drop and user glyphs.
 */
#include "tools/art/glyphs.h"

#include "tools/art/art_kit.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QtMath>

namespace art {
namespace {

// Round caps and joins; the default width of 2 is in design units.
QPen Stroke(QColor ink, qreal width = 2.0) {
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath DropPath(qreal cx, qreal top, qreal radius) {
    // A point at the top, a round belly at the bottom.
    const qreal cy = top + radius * 2.1;
    QPainterPath path;
    path.moveTo(cx, top);
    path.cubicTo(cx + radius * 0.35, top + radius * 0.9, cx + radius, cy - radius * 0.75, cx + radius, cy);
    path.arcTo(QRectF(cx - radius, cy - radius, radius * 2, radius * 2), 0, -180);
    path.cubicTo(cx - radius, cy - radius * 0.75, cx - radius * 0.35, top + radius * 0.9, cx, top);
    path.closeSubpath();
    return path;
}

// A filled head and shoulders in x 1.8..16.2, bottom at 20.5. This leaves x 16.5..22.5 at y 9
// clear for the sign the caller draws.
void Person(QPainter& p, QColor ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(9, 7.5), 3.8, 3.8);
    QPainterPath body;
    body.moveTo(1.8, 20.5);
    body.cubicTo(1.8, 15.0, 4.8, 12.8, 9, 12.8);
    body.cubicTo(13.2, 12.8, 16.2, 15.0, 16.2, 20.5);
    body.closeSubpath();
    p.drawPath(body);
}

} // namespace

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, QColor ink, QColor paper) {
    p.save();
    p.translate(box.topLeft());
    // For a 38 x 38 box the factor is 38 / 24 ≈ 1.58 on each axis, and for a 16 px box about 0.67.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(ink));
    switch (glyph) {
    // The walls are an open path with no top edge. The thicker roof is drawn after them so it
    // covers the wall ends. The door and chimney are filled with the pen off.
    case Glyph::Home: {
        QPainterPath body;
        body.moveTo(5.5, 11);
        body.lineTo(5.5, 20.5);
        body.lineTo(18.5, 20.5);
        body.lineTo(18.5, 11);
        p.drawPath(body);
        p.setPen(Stroke(ink, 2.4));
        p.drawPolyline(QPolygonF({QPointF(2.5, 12.5), QPointF(12, 3.5), QPointF(21.5, 12.5)}));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(10, 14, 4, 6.5), 0.8, 0.8);
        p.drawRect(QRectF(15.5, 4.5, 2.2, 4.5)); // chimney
        break;
    }
    // The arrow is stroked in `paper` over the ink-filled screen, so it looks cut out of it.
    case Glyph::Meter: {
        p.drawRoundedRect(QRectF(6, 4, 12, 18), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(10.5, 0.8, 3, 3.2));                   // test strip
        p.drawRoundedRect(QRectF(8.3, 6.4, 7.4, 7.2), 1.2, 1.2); // screen
        p.drawEllipse(QPointF(12, 17.6), 1.6, 1.6);
        p.setPen(Stroke(paper, 1.3));
        p.drawLine(QPointF(12, 7.6), QPointF(12, 12.0));
        p.drawPolyline(QPolygonF({QPointF(10.2, 10.3), QPointF(12, 12.2), QPointF(13.8, 10.3)}));
        break;
    }
    // The header is filled with TopRoundedRect at the outline's width, so its corners match the
    // outline's rounded top. The grid lines stop 0.5 inside the outline's edges.
    case Glyph::Table: {
        const QRectF r(3, 4, 18, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(TopRoundedRect(QRectF(3, 4, 18, 4.6), 2));
        p.setBrush(Qt::NoBrush);
        p.setPen(Stroke(ink, 1.8));
        p.drawRoundedRect(r, 2, 2);
        p.setPen(Stroke(ink, 1.3));
        p.drawLine(QPointF(3.5, 12.4), QPointF(20.5, 12.4));
        p.drawLine(QPointF(3.5, 16.2), QPointF(20.5, 16.2));
        p.drawLine(QPointF(9, 8.6), QPointF(9, 19.5));
        p.drawLine(QPointF(15, 8.6), QPointF(15, 19.5));
        break;
    }
    case Glyph::Pencil: {
        p.setPen(Stroke(ink, 1.8));
        p.drawRoundedRect(QRectF(3.5, 3, 12, 18), 1.5, 1.5);
        p.setPen(Stroke(ink, 1.3));
        p.drawLine(QPointF(6.5, 7.5), QPointF(12.5, 7.5));
        p.drawLine(QPointF(6.5, 10.8), QPointF(11, 10.8));
        p.drawLine(QPointF(6.5, 14.1), QPointF(9, 14.1));
        // The pencil lies diagonally over the sheet's right edge.
        p.translate(15.5, 13);
        p.rotate(45);
        // The `paper` outline separates the pencil from the sheet lines it crosses.
        p.setPen(QPen(paper, 1.4));
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(-2, -10, 4, 13), 0.8, 0.8);
        QPolygonF tip({QPointF(-2, 3), QPointF(2, 3), QPointF(0, 7)});
        p.drawPolygon(tip);
        p.setPen(QPen(paper, 1.0));
        p.drawLine(QPointF(-2, -7.5), QPointF(2, -7.5));
        break;
    }
    // The ring is the union of a radius-6.6 circle and eight teeth, each rotated a further 45°
    // about 12, 12. A tooth spans -10.4..-5.4 from the centre, so it reaches radius 10.4 and
    // overlaps the circle by 1.2. The hole is subtracted from the path rather than painted, so it
    // is transparent and `paper` is not used.
    case Glyph::Gear: {
        QPainterPath gear;
        gear.addEllipse(QPointF(12, 12), 6.6, 6.6);
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-1.9, -10.4, 3.8, 5), 0.8, 0.8);
            QTransform t;
            t.translate(12, 12);
            t.rotate(i * 45.0);
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 12), 2.8, 2.8);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case Glyph::Search: {
        p.setPen(Stroke(ink, 2.3));
        p.drawEllipse(QPointF(10, 10), 6.2, 6.2);
        p.setPen(Stroke(ink, 3.2));
        p.drawLine(QPointF(14.8, 14.8), QPointF(20.5, 20.5));
        break;
    }
    case Glyph::Printer: {
        p.setPen(Stroke(ink, 1.8));
        p.drawRect(QRectF(7, 2.8, 10, 5.2));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(2.5, 8, 19, 9.5), 2, 2);
        p.setBrush(paper);
        p.drawEllipse(QPointF(18.2, 10.8), 1.1, 1.1);
        p.setPen(Stroke(ink, 1.6));
        p.drawRect(QRectF(7, 13.5, 10, 7.5));
        p.setPen(Stroke(ink, 1.1));
        p.drawLine(QPointF(9, 16.3), QPointF(15, 16.3));
        p.drawLine(QPointF(9, 18.6), QPointF(13.5, 18.6));
        break;
    }
    case Glyph::Mail: {
        p.setPen(Stroke(ink, 1.9));
        p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 1.6, 1.6);
        p.drawPolyline(QPolygonF({QPointF(3.2, 6.5), QPointF(12, 13.2), QPointF(20.8, 6.5)}));
        break;
    }
    // The sheet is filled with `paper`, so it hides what lies behind it. The label band runs from
    // x 1 to 23, wider than the sheet (5..19.5), so it sticks out on both sides. The 8-point font
    // is scaled with the rest of the glyph.
    case Glyph::Csv: {
        QPainterPath sheet;
        sheet.moveTo(5, 1.5);
        sheet.lineTo(14.5, 1.5);
        sheet.lineTo(19.5, 6.5);
        sheet.lineTo(19.5, 22.5);
        sheet.lineTo(5, 22.5);
        sheet.closeSubpath();
        p.setPen(Stroke(ink, 1.6));
        p.setBrush(paper);
        p.drawPath(sheet);
        p.drawPolyline(QPolygonF({QPointF(14.5, 1.5), QPointF(14.5, 6.5), QPointF(19.5, 6.5)}));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(1.0, 10.0, 22.0, 9.0), 1.5, 1.5);
        QFont f = LabelFont(8, true);
        p.setFont(f);
        p.setPen(paper);
        p.drawText(QRectF(1.0, 10.0, 22.0, 9.0), Qt::AlignCenter, QStringLiteral("CSV"));
        break;
    }
    case Glyph::Check:
        p.setPen(Stroke(ink, 3.0));
        p.drawPolyline(QPolygonF({QPointF(4.5, 12.5), QPointF(9.8, 17.8), QPointF(19.5, 6.5)}));
        break;
    case Glyph::Cross:
        p.setPen(Stroke(ink, 3.0));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Plus:
        p.setPen(Stroke(ink, 3.0));
        p.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
        p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
        break;
    // Both user glyphs draw the same person and horizontal bar. Only UserPlus adds the vertical
    // stroke.
    case Glyph::UserPlus:
    case Glyph::UserMinus: {
        Person(p, ink);
        p.setPen(Stroke(ink, 2.4));
        p.drawLine(QPointF(16.5, 9), QPointF(22.5, 9));
        if (glyph == Glyph::UserPlus)
            p.drawLine(QPointF(19.5, 6), QPointF(19.5, 12));
        break;
    }
    case Glyph::Download:
        p.setPen(Stroke(ink, 2.4));
        p.drawLine(QPointF(12, 3), QPointF(12, 14.5));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        p.drawPolyline(QPolygonF({QPointF(4, 15.5), QPointF(4, 20.5), QPointF(20, 20.5), QPointF(20, 15.5)}));
        break;
    case Glyph::Drop:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(DropPath(12, 1.5, 7.2));
        p.setBrush(paper);
        // The highlight is a `paper` ellipse on the left of the belly.
        p.drawEllipse(QRectF(8.0, 12.2, 2.6, 4.2)); // highlight
        break;
    }
    // Every enum value has a case; a value without one would draw nothing. The restore undoes the
    // box mapping and any transform, pen, brush or font a case set.
    p.restore();
}

} // namespace art
