/*
 * Draws a flat button by hand: a face colour, an optional raised or sunken border, an icon and a
 * word-wrapped caption, using the in colours and icon while the pointer is on it or it is pressed
 * and the out ones otherwise. paintEvent copies pressed, focused and enabled state from the widget
 * on every paint. m_bMouseOnButton is kept by the event handlers: enterEvent sets it, and
 * CancelHover clears it on leave, on moving or releasing off the button, on focus loss,
 * deactivation and disabling.
 */
#include "controls/icon_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/qt/platform_qt.h"
#include "res/res_init.h"

CIconButton::CIconButton(QWidget* parent)
    : QAbstractButton(parent), m_bMouseOnButton(FALSE), m_bIsPressed(FALSE), m_bIsFocused(FALSE),
      m_bIsDisabled(FALSE), m_nAlign(0), m_bDrawBorder(TRUE), m_bIsFlat(TRUE), m_bDrawFlatFocus(FALSE),
      m_cxIconIn(0), m_cyIconIn(0), m_cxIconOut(0), m_cyIconOut(0) {
    // In and out colours start equal, so hovering looks the same until they are set apart.
    m_crInFace = m_crOutFace = palette().color(QPalette::Button);
    m_crInText = m_crOutText = palette().color(QPalette::ButtonText);
}

CIconButton::~CIconButton() = default;

QColor CIconButton::SysColorShadow() const {
    return palette().color(QPalette::Dark);
}
QColor CIconButton::SysColorFace() const {
    return palette().color(QPalette::Button);
}
QColor CIconButton::SysColorHighlight() const {
    return palette().color(QPalette::Light);
}

// An id of 0 leaves that icon empty; if either resource fails to load, both icons are cleared and
// 1 is returned, otherwise the pixmap overload returns 0.
int CIconButton::SetIcons(int idIn, int idOut) {
    QPixmap in, out;
    if (idIn != 0 && !in.load(ResourcePath("ICON", static_cast<unsigned>(idIn)))) {
        SetIcons(QPixmap(), QPixmap());
        return 1;
    }
    if (idOut != 0 && !out.load(ResourcePath("ICON", static_cast<unsigned>(idOut)))) {
        SetIcons(QPixmap(), QPixmap());
        return 1;
    }
    return SetIcons(in, out);
}

// Sizes are cached from the pixmaps, 0 for a null one, and repaint draws at once instead of
// queueing.
int CIconButton::SetIcons(const QPixmap& iconIn, const QPixmap& iconOut) {
    m_iconIn = iconIn;
    m_cxIconIn = iconIn.isNull() ? 0 : iconIn.width();
    m_cyIconIn = iconIn.isNull() ? 0 : iconIn.height();
    m_iconOut = iconOut;
    m_cxIconOut = iconOut.isNull() ? 0 : iconOut.width();
    m_cyIconOut = iconOut.isNull() ? 0 : iconOut.height();
    repaint();
    return 0;
}

void CIconButton::SetWindowText(const CString& text) {
    setText(QStr(text));
}

CString CIconButton::GetWindowText() const {
    return CStr(text());
}

QSize CIconButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The 9 px covers the 3 px gaps paintEvent leaves before and after the icon plus 3 more;
    // height is the taller of icon and text line plus 6, so a 16 px icon with 13 px text gives 22.
    return QSize(m_cxIconIn + 9 + fm.horizontalAdvance(text()), qMax(m_cyIconIn, fm.height()) + 6);
}

void CIconButton::Draw3dRect(QPainter* pDC, const QRect& r, const QColor& topLeft,
                             const QColor& bottomRight) {
    const int x = r.x(), y = r.y(), cx = r.width(), cy = r.height();
    // Top and left edges stop one pixel short, so the bottom and right edges, drawn at full
    // length, own the corners.
    pDC->fillRect(x, y, cx - 1, 1, topLeft);
    pDC->fillRect(x, y, 1, cy - 1, topLeft);
    pDC->fillRect(x + cx - 1, y, 1, cy, bottomRight);
    pDC->fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CIconButton::PaintBackground(QPainter* pDC, const QRect& rect) {
    const BOOL bIn = m_bMouseOnButton || m_bIsPressed;
    pDC->fillRect(rect, bIn ? m_crInFace : m_crOutFace);
}

void CIconButton::PaintFrame(QPainter* pDC, const QRect& rect) {
    // Pressed swaps the colours so the frame looks sunk rather than raised.
    if (m_bIsPressed)
        Draw3dRect(pDC, rect, SysColorShadow(), SysColorHighlight());
    else
        Draw3dRect(pDC, rect, SysColorHighlight(), SysColorShadow());
}

void CIconButton::paintEvent(QPaintEvent*) {
    m_bIsPressed = isDown() ? TRUE : FALSE;
    m_bIsFocused = hasFocus() ? TRUE : FALSE;
    m_bIsDisabled = isEnabled() ? FALSE : TRUE;

    QPainter p(this);
    const QRect item = rect();
    PaintBackground(&p, item);
    // The frame only shows on a flat button with borders while hot or pressed.
    if (m_bIsFlat && m_bDrawBorder && (m_bIsPressed || m_bMouseOnButton))
        PaintFrame(&p, item);

    QRect caption = item;
    const QString strText = text();
    // The in icon is used while hot or pressed, or whenever no out icon is set; the sizes are
    // picked by comparing the chosen pixmap's address with m_iconIn.
    const QPixmap& icon = (m_bMouseOnButton || m_bIsPressed || m_iconOut.isNull()) ? m_iconIn : m_iconOut;
    const int cx = (&icon == &m_iconIn) ? m_cxIconIn : m_cxIconOut;
    const int cy = (&icon == &m_iconIn) ? m_cyIconIn : m_cyIconOut;
    if (!icon.isNull()) {
        // Centred vertically, so a 24 px button and 16 px icon give top + 4; without text it is
        // centred across too, with text it sits 3 px in and the caption starts 3 px after it.
        int x, y = item.top() + (item.height() - cy) / 2;
        if (strText.isEmpty()) {
            x = item.left() + (item.width() - cx) / 2;
        } else {
            x = item.left() + 3;
            caption.setLeft(x + cx + 3);
        }
        // Icon and caption both shift one pixel while pressed.
        if (m_bIsPressed) {
            ++x;
            ++y;
        }
        if (m_bIsDisabled) {
            QStyleOption opt;
            opt.initFrom(this);
            p.drawPixmap(x, y, style()->generatedIconPixmap(QIcon::Disabled, icon, &opt));
        } else {
            p.drawPixmap(x, y, icon);
        }
    }

    if (!strText.isEmpty()) {
        if (m_bIsPressed)
            caption.translate(1, 1);
        const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
        // The wrapped text is measured inside caption, and that block is centred in it both ways.
        const QRect measured = p.fontMetrics().boundingRect(caption, flags, strText);
        QRect block(caption.left() + (caption.width() - measured.width()) / 2,
                    caption.top() + (caption.height() - measured.height()) / 2, measured.width(),
                    measured.height());
        // Disabled text is drawn twice, in the light colour shifted one pixel and in the dark
        // colour on top.
        if (m_bIsDisabled) {
            p.setPen(SysColorHighlight());
            p.drawText(block.translated(1, 1), flags, strText);
            p.setPen(SysColorShadow());
            p.drawText(block, flags, strText);
        } else {
            p.setPen((m_bMouseOnButton || m_bIsPressed) ? m_crInText : m_crOutText);
            p.drawText(block, flags, strText);
        }
    }
    if (m_bDrawFlatFocus && m_bIsFocused) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        // The focus rectangle is inset 3 px on each side and drawn only when m_bDrawFlatFocus is
        // set.
        opt.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

void CIconButton::CancelHover() {
    // Repaints only when the hot state actually changes.
    if (m_bMouseOnButton) {
        m_bMouseOnButton = FALSE;
        update();
    }
}

void CIconButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // Entering with the left button held over a button that is not hot
    // changes nothing.
    if (!m_bIsFlat || (QApplication::mouseButtons() & Qt::LeftButton))
        return;
    if (!m_bMouseOnButton) {
        m_bMouseOnButton = TRUE;
        update();
    }
}

void CIconButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    CancelHover();
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // While the left button is held the button keeps the mouse, but the hover
    // look goes as soon as the pointer is off it.
    if (!rect().contains(event->position().toPoint()))
        CancelHover();
}

void CIconButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    if (!rect().contains(event->position().toPoint()))
        CancelHover();
}

// A quick second click is a second press.
void CIconButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    CancelHover();
}

void CIconButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Losing activation or being disabled clears the hot look as well.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelHover();
    else if (event->type() == QEvent::EnabledChange && !isEnabled())
        CancelHover();
}
