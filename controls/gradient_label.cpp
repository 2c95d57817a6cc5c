/*
 * Paints a label's background as a flat colour, a two-colour linear gradient or a stretched bitmap
 * dropped onto it, then draws its text line by line over it in its own font, colour and
 * static-style flags. Setters store state and call update, so all drawing happens in paintEvent,
 * which runs DrawItem on a CMemoryDC painter over the contents rect and then draws the frame.
 * DrawLabelText asks the static SplitLines to break the text against the rect width, measuring
 * with the font's advance, and places one line per font height. A drop goes from dropEvent to
 * OnDropFiles to SetBackgroundBitmap, and the background only changes when the image loaded.
 */
#include "controls/gradient_label.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include "controls/memory_dc.h"
#include "platform/file_io.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"

namespace {

// The result is always fully opaque, since only the red, green and blue parts are taken.
QColor FromColorRef(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A dropped file is outside input: it is read whole only up to this size.
constexpr std::size_t kMaxDroppedBitmapBytes = 64u * 1024u * 1024u;

// Only these two-character pairs count as a break, which is why a lone CR or LF must be stripped
// by Visible before measuring and drawing.
bool IsLineBreak(QChar a, QChar b) {
    return (a == QLatin1Char('\r') && b == QLatin1Char('\n')) ||
           (a == QLatin1Char('\n') && b == QLatin1Char('\r'));
}

// A lone CR or LF is kept in the line but takes no room and is not drawn.
QString Visible(const QString& line) {
    QString out = line;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

} // namespace

// Text and back colours start from the palette's WindowText and Button roles, both gradient ends
// equal the back colour, and fill mode 0 means solid; drops are accepted from construction on.
CGradientLabel::CGradientLabel(QWidget* parent, DWORD dwStyle)
    : QFrame(parent), m_bWordWrap(TRUE), m_crText(palette().color(QPalette::WindowText)), m_nFillMode(0),
      m_crBack(palette().color(QPalette::Button)), m_crGradientEnd(m_crBack), m_crGradientStart(m_crBack),
      m_dwStyle(dwStyle), m_bDroppedBitmap(FALSE), m_font(font()) {
    setAcceptDrops(true);
}

CGradientLabel::~CGradientLabel() = default;

void CGradientLabel::SetStaticStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    update();
}

// start becomes the solid colour, which DrawItem always paints first, and the gradient's start;
// end only matters when nFillMode is not 0.
void CGradientLabel::SetBackColors(COLORREF start, COLORREF end, int nFillMode) {
    m_crBack = FromColorRef(start);
    m_crGradientStart = m_crBack;
    m_crGradientEnd = FromColorRef(end);
    m_nFillMode = nFillMode;
    update();
}

void CGradientLabel::SetTextColor(COLORREF color) {
    m_crText = FromColorRef(color);
    update();
}

void CGradientLabel::SetLabelFont(const char* faceName, int height, int weight, BOOL bRedraw) {
    QFont f(FontFamilyForFace(faceName));
    if (weight > 0)
        f.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    // A negative height is the character height in pixels, so -12 gives pixel size 12; zero keeps
    // the family's default size.
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the whole cell, leading included.
        f.setPixelSize(height);
        // When the measured line height exceeds the requested cell, the pixel size is scaled by
        // height/cell: height 20 measuring 24 gives 20*20/24 = 16 by integer division, never below
        // 1.
        const int cell = QFontMetrics(f).height();
        if (cell > height)
            f.setPixelSize(qMax(1, height * height / cell));
    }
    m_font = f;
    if (bRedraw)
        update();
}

void CGradientLabel::SetWindowText(const CString& text) {
    m_strText = QStr(text);
    update();
}

CString CGradientLabel::GetWindowText() const {
    return CStr(m_strText);
}

// Keeps m_font following a font set on the widget, so setFont and SetLabelFont both feed the font
// DrawLabelText uses, and whichever came last wins.
void CGradientLabel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_font = font();
        update();
    }
}

// A null image is ignored, so a failed load never clears an earlier background; once set, the
// bitmap wins over both fill modes in DrawItem.
void CGradientLabel::SetBackgroundBitmap(const QImage& bitmap, const CString& path) {
    if (bitmap.isNull())
        return;
    m_bDroppedBitmap = TRUE;
    m_bitmap = bitmap;
    m_strBitmapPath = path;
    update();
}

BOOL CGradientLabel::OnDropFiles(const QStringList& files) {
    // Exactly one name is taken; the extension test uses the name's last dot, so a.BMP passes
    // while a.bmp.txt and a name with no dot fail.
    if (files.size() != 1)
        return FALSE;
    const QString name = QFileInfo(files.front()).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) != 0)
        return FALSE;
    const CString path = CStr(files.front());
    std::string bytes;
    // Any result other than Ok, including a file over the size cap, refuses the drop before
    // decoding; the bytes are then decoded as BMP whatever they hold.
    if (platform::ReadFileBounded(path, kMaxDroppedBitmapBytes, bytes) != platform::ReadResult::Ok)
        return FALSE;
    QImage bitmap;
    if (!bitmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                             "BMP"))
        return FALSE;
    SetBackgroundBitmap(bitmap, path);
    return TRUE;
}

void CGradientLabel::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL list is accepted here; the one-local-bitmap test waits for the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CGradientLabel::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files; anything else makes the drop one that is ignored.
        files << (url.isLocalFile() ? url.toLocalFile() : QString());
    }
    // A single non-local URL ends here without OnDropFiles; several URLs go on and are refused
    // there by the count check.
    if (files.size() == 1 && files.front().isEmpty())
        return;
    if (OnDropFiles(files))
        event->acceptProposedAction();
}

// Each step measures the whole growing prefix. With one unit per character and width 4 on "ab cd":
// "ab c" fits, "ab cd" does not, the next character is no space and the last space lies inside the
// fit, so "ab" is emitted and "cd" becomes the last line. A surrogate pair is measured and cut as
// one step.
QStringList CGradientLabel::SplitLines(const QString& text, int width,
                                       const std::function<int(const QString&)>& textWidth) {
    // An empty text never enters the loop and comes back as one empty line.
    QStringList lines;
    QString rest = text;
    bool endedByLineBreak = false;
    int n = 0;
    while (n < rest.size()) {
        // A break pair is checked before measuring, so the line ends there even with room left,
        // and the pair is consumed.
        if (n + 1 < rest.size() && IsLineBreak(rest[n], rest[n + 1])) {
            lines << rest.left(n);
            rest = rest.mid(n + 2);
            endedByLineBreak = true;
            n = 0;
            continue;
        }
        int step = 1;
        if (rest[n].isHighSurrogate() && n + 1 < rest.size() && rest[n + 1].isLowSurrogate())
            step = 2;
        const QString prefix = rest.left(n + step);
        if (textWidth(prefix) <= width) {
            n += step;
            continue;
        }
        const QString fit = rest.left(n);
        const int lastSpace = fit.lastIndexOf(QLatin1Char(' '));
        if (fit.isEmpty()) {
            // Narrower than this one character: it goes on a line of its own,
            // so the splitting always moves on.
            lines << prefix;
            rest = rest.mid(n + step);
        } else if (rest[n] == QLatin1Char(' ')) {
            // The space that does not fit ends the line; carried over it
            // would start the next line with a blank or make an empty line.
            lines << fit;
            rest = rest.mid(n + 1);
        } else if (lastSpace < 0 || lastSpace == fit.size() - 1) {
            lines << fit;
            rest = rest.mid(n);
        } else {
            // The fit is cut before its last space, that space is dropped, and the partial word
            // after it starts the next line.
            lines << fit.left(lastSpace);
            rest = rest.mid(lastSpace + 1);
        }
        endedByLineBreak = false;
        n = 0;
    }
    // A text that ends with CR LF has an empty last line; one that was used
    // up by wrapping has none.
    if (!rest.isEmpty() || lines.isEmpty() || endedByLineBreak)
        lines << rest;
    return lines;
}

// The inner block ends mem before drawFrame, so the frame is drawn on p after the contents.
void CGradientLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect item = contentsRect();
    {
        CMemoryDC mem(&p, item);
        DrawItem(mem.GetPainter(), item);
    }
    drawFrame(&p);
}

void CGradientLabel::DrawItem(QPainter* pDC, const QRect& rect) {
    pDC->fillRect(rect, m_crBack);
    // The bitmap is stretched over the whole rect; an image one pixel wide or high gives an empty
    // source, and only the solid back shows.
    if (m_bDroppedBitmap && !m_bitmap.isNull()) {
        const QRect source(0, 0, m_bitmap.width() - 1, m_bitmap.height() - 1);
        if (!source.isEmpty())
            pDC->drawImage(rect, m_bitmap, source);
    } else if (m_nFillMode == 0) {
        pDC->fillRect(rect, m_crBack);
    } else {
        // Mode 1 runs to one past the right edge and any other nonzero mode to one past the
        // bottom, so the end colour falls just outside the rect.
        const QPointF from = rect.topLeft();
        const QPointF to = m_nFillMode == 1 ? QPointF(rect.right() + 1, rect.top())
                                            : QPointF(rect.left(), rect.bottom() + 1);
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0.0, m_crGradientStart);
        gradient.setColorAt(1.0, m_crGradientEnd);
        pDC->fillRect(rect, gradient);
    }

    // save and restore keep this font and pen from leaking into later painting.
    pDC->save();
    pDC->setFont(m_font);
    pDC->setPen(m_crText);
    DrawLabelText(pDC, rect);
    pDC->restore();
}

void CGradientLabel::DrawLabelText(QPainter* pDC, const QRect& rect) {
    // Each line is drawn as a single line, since SplitLines has already done the wrapping.
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    if (m_dwStyle & SS_RIGHT)
        flags |= Qt::AlignRight;
    else if (m_dwStyle & SS_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    // Without SS_NOPREFIX an ampersand marks a mnemonic instead of being drawn.
    if (!(m_dwStyle & SS_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    if (m_strText.contains(QLatin1Char('\t')))
        flags |= Qt::TextExpandTabs;

    const QFontMetrics fm(m_font);
    // Lone CR and LF are left out of the measure, matching what is drawn.
    const auto measure = [&fm](const QString& s) { return fm.horizontalAdvance(Visible(s)); };
    const QStringList lines = SplitLines(m_strText, rect.width(), measure);
    const int lineHeight = fm.height();
    int top = rect.top();
    if (m_dwStyle & SS_CENTERIMAGE)
        top = rect.top() + (rect.height() - static_cast<int>(lines.size()) * lineHeight) / 2;

    const DWORD ellipsis = m_dwStyle & SS_ELLIPSISMASK;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = Visible(lines[i]);
        // SS_PATHELLIPSIS elides in the middle, the other ellipsis styles at the right, and only
        // lines measured wider than the rect.
        if (ellipsis != 0 && fm.horizontalAdvance(line) > rect.width())
            line = fm.elidedText(line, ellipsis == SS_PATHELLIPSIS ? Qt::ElideMiddle : Qt::ElideRight,
                                 rect.width());
        const int y = top + i * lineHeight;
        // Lines that would start below the rect are skipped; the last drawn one is clipped to the
        // remaining height.
        if (y > rect.bottom())
            break;
        pDC->drawText(QRect(rect.left(), y, rect.width(), rect.bottom() + 1 - y), flags, line);
    }
}
