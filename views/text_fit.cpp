/*
 * Measures language texts against fixed widths. WrapHeading breaks a heading into lines at allowed
 * places, and WidthNeeded gives the padded width of the widest line. FontToFit shrinks a font one
 * pixel at a time until texts fit, and WidenColumnsToFit applies WidthNeeded to a list's headings
 * and cells. Every width includes the same 12-pixel padding, so a width from WidthNeeded passes
 * WrapHeading's test.
 */
#include "views/text_fit.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QFontInfo>

#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "platform/qt/platform_qt.h"

namespace {

// Room for the cell's or section's margins and the grid line.
constexpr int kPadding = 12;

// The words of one line: a break is allowed after a blank and before "(".
QStringList Pieces(const QString& line) {
    // Example: "AC(Morning) before" yields "AC", "(Morning) " and "before". A "(" right after a
    // blank adds no extra break, because the blank already ended the piece before it.
    QStringList pieces;
    QString current;
    for (QChar c : line) {
        if (c == QLatin1Char('(') && !current.trimmed().isEmpty()) {
            pieces << current;
            current.clear();
        }
        current += c;
        if (c == QLatin1Char(' ')) {
            pieces << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        pieces << current;
    return pieces;
}

} // namespace

QString WrapHeading(const QString& text, const QFontMetrics& metrics, int width) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList out;
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        QString current;
        for (const QString& piece : Pieces(line)) {
            QString joined = current + piece;
            // A piece always joins an empty line, so a piece wider than width stays whole on a
            // line of its own rather than being split.
            if (!current.isEmpty() && metrics.horizontalAdvance(joined.trimmed()) + kPadding > width) {
                out << current.trimmed();
                current = piece;
            } else {
                current = joined;
            }
        }
        // Each source line adds at least one output line, even when it is empty.
        out << current.trimmed();
    }
    return out.join(QLatin1Char('\n'));
}

int WidthNeeded(const QStringList& texts, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& text : texts)
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    // An empty list, or only empty texts, gives just the padding, 12.
    return widest + kPadding;
}

QFont FontToFit(QFont font, const QStringList& texts, int width, int minPixels) {
    // A font set in points reports a pixel size of -1, so its actual pixel size is taken from
    // QFontInfo before shrinking.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    // Stops at minPixels even when the texts still do not fit; the font returned always has a
    // pixel size set.
    while (pixels > minPixels) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QString& text : texts)
            fits = fits && metrics.horizontalAdvance(text) <= width;
        if (fits)
            break;
        font.setPixelSize(--pixels);
    }
    return font;
}

void WidenColumnsToFit(CListCtrlExt* list) {
    CHeaderCtrlExt* header = list->GetHeaderCtrl();
    const QFontMetrics headingMetrics(header->font());
    const QFontMetrics cellMetrics(list->font());
    // Only widens: hidden columns, and columns already as wide as needed, keep their width.
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        if (!header->IsColumnVisible(c))
            continue;
        QStringList cells;
        for (int row = 0; row < list->GetItemCount(); ++row)
            cells << QStr(list->GetItemText(row, c));
        const QString heading =
            header->model() ? header->model()->headerData(c, Qt::Horizontal).toString() : QString();
        const int needed = std::max(WidthNeeded({heading}, headingMetrics), WidthNeeded(cells, cellMetrics));
        if (list->GetColumnWidth(c) < needed)
            list->SetColumnWidth(c, needed);
    }
}
