#pragma once

// Simple line pictures drawn in a 24 x 24 design box scaled to any rectangle.

#include <QColor>
#include <QRectF>

class QPainter;

namespace art {

enum class Glyph {
    Home,   // a house
    Meter,  // a hand-held meter with a down arrow on its screen
    Table,  // a table of readings
    Pencil, // a pencil on a sheet
    Gear,   // settings
    Search, // a magnifier
    Printer,
    Mail, // an envelope
    Csv,  // a sheet labelled CSV
    Check,
    Cross,
    Plus,
    UserPlus,
    UserMinus,
    Download, // an arrow into a tray
    Drop,     // a drop of blood
};

// ink: the strokes and fills; paper: the colour behind, for cut-outs.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, QColor ink, QColor paper);

} // namespace art
