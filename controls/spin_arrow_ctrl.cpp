/*
 * Keeps a clamped position in a min..max range and paints two arrow buttons into an off-screen
 * image, greying or sinking them by limit and press state. A left click in either half calls
 * OnDeltaPos with one step, which clamps, updates the limit state, arms the pressed flag and emits
 * the signals. The next paint draws that half shifted and sunken and disarms the flag. Registered
 * controls sit in a process-wide key map. While the hook exists, an application event filter
 * records the latest global pointer position, which paint uses to find the pressed half.
 */
#include "controls/spin_arrow_ctrl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <algorithm>
#include <map>

namespace {

enum Direction { DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT };

// Remembers where the pointer was at the last mouse message of the program.
class CSpinHook : public QObject {
public:
    // Installed on the application, it sees press, release, double-click and move events for every
    // object, records the global point and never consumes the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            m_ptGlobal = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_bValid = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    QPoint m_ptGlobal;
    bool m_bValid = false;
};

std::map<unsigned int, CSpinArrowCtrl*>& Registry() {
    static std::map<unsigned int, CSpinArrowCtrl*> map;
    return map;
}

// Created by the first Register that finds an application object; deleted by Unregister when the
// map empties.
CSpinHook* g_pHook = nullptr;

// The arrow glyph of a scroll button, centred in r: a triangle t pixels
// deep with a base of 2t - 1 pixels.
QPolygon ArrowGlyph(const QRect& r, int nDirection) {
    // Example: a 14 by 18 rect gives side 14 and t = 4, a 4-row up arrow with a 7-pixel base; any
    // side of 7 or less gives t = 1, a single point.
    const int side = std::min(r.width(), r.height());
    const int t = std::max(1, (side - 2) / 3);
    const int cx = r.left() + (r.width() - 1) / 2;
    const int cy = r.top() + (r.height() - 1) / 2;
    const int top = cy - t / 2;
    const int left = cx - t / 2;
    QPolygon poly;
    switch (nDirection) {
    case DIR_UP:
        poly << QPoint(cx, top) << QPoint(cx + t - 1, top + t - 1) << QPoint(cx - t + 1, top + t - 1);
        break;
    case DIR_DOWN:
        poly << QPoint(cx - t + 1, top) << QPoint(cx + t - 1, top) << QPoint(cx, top + t - 1);
        break;
    case DIR_LEFT:
        poly << QPoint(left, cy) << QPoint(left + t - 1, cy - t + 1) << QPoint(left + t - 1, cy + t - 1);
        break;
    default:
        poly << QPoint(left, cy - t + 1) << QPoint(left + t - 1, cy) << QPoint(left, cy + t - 1);
        break;
    }
    return poly;
}

void FillGlyph(QPainter* p, const QPolygon& poly, const QColor& c) {
    p->setPen(c);
    p->setBrush(c);
    p->drawPolygon(poly);
}

} // namespace

CSpinArrowCtrl::CSpinArrowCtrl(QWidget* parent, BOOL bVertical)
    : QWidget(parent), m_nKey(0), m_bOwnerPaint(TRUE), m_bRegistered(FALSE), m_bReversed(FALSE),
      m_bPressedArrow(FALSE), m_bVertical(bVertical), m_nPos(0), m_nMin(0), m_nMax(100),
      m_nBuddySide(BUDDY_NONE), m_nLimitState(LIMIT_MIN) {
    // m_pen is filled only here, from the palette at construction. DrawSunken and DrawBuddyBorder
    // use these stored colours, while DrawArrowButton reads the palette on every paint.
    const QPalette pal = palette();
    m_pen[0] = pal.color(QPalette::Midlight); // inner right and bottom of the sunken arrow
    m_pen[1] = pal.color(QPalette::Shadow);   // inner top and left
    m_pen[2] = pal.color(QPalette::Dark);     // outer top and left
    m_pen[3] = pal.color(QPalette::Light);    // outer right and bottom
    m_pen[4] = pal.color(QPalette::Mid);      // two pixels inside the sunken arrow
}

CSpinArrowCtrl::~CSpinArrowCtrl() {
    Unregister();
}

QSize CSpinArrowCtrl::sizeHint() const {
    return m_bVertical ? QSize(16, 22) : QSize(32, 16);
}

void CSpinArrowCtrl::SetRange(int nLower, int nUpper) {
    // A reversed range is held the right way round, so clamping stays sound.
    m_bReversed = nLower > nUpper ? TRUE : FALSE;
    m_nMin = std::min(nLower, nUpper);
    m_nMax = std::max(nLower, nUpper);
    // Example: SetRange(10, 0) stores 0..10 with m_bReversed set, and a position of 15 becomes 10;
    // nothing is emitted.
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    UpdateLimitState();
    update();
}

void CSpinArrowCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = m_nMin;
    nMax = m_nMax;
}

void CSpinArrowCtrl::SetPos(int nPos) {
    // Clamps without emitting; only OnDeltaPos sends deltaPos and positionChanged.
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    UpdateLimitState();
    update();
}

void CSpinArrowCtrl::SetOwnerPaint(BOOL bOn) {
    m_bOwnerPaint = bOn;
    update();
}

void CSpinArrowCtrl::SetBuddySide(int nSide) {
    m_nBuddySide = (nSide == BUDDY_LEFT || nSide == BUDDY_RIGHT) ? nSide : BUDDY_NONE;
    update();
}

void CSpinArrowCtrl::UpdateLimitState() {
    // Every writer of m_nPos clamps it, so a position that is not strictly inside lies at a bound.
    // With min equal to max it gets LIMIT_BOTH. In range 0..10, 0 gives LIMIT_MIN and 10 gives
    // LIMIT_MAX.
    if (m_nPos > m_nMin && m_nPos < m_nMax)
        m_nLimitState = LIMIT_NONE;
    else if (m_nPos == m_nMax)
        m_nLimitState = m_nMax == m_nMin ? LIMIT_BOTH : LIMIT_MAX;
    else
        m_nLimitState = LIMIT_MIN;
}

// iPos is the caller's base and need not equal m_nPos; the clamped target is compared with m_nPos.
// Example: in range 0..10 at 10, OnDeltaPos(10, 1) clamps to 10 and returns 1 with no signal,
// while OnDeltaPos(9, -3) moves to 6.
LRESULT CSpinArrowCtrl::OnDeltaPos(int iPos, int iDelta) {
    // Widened, so a step from the far end of int does not overflow.
    const long long wanted = static_cast<long long>(iPos) + iDelta;
    const int newPos = static_cast<int>(std::clamp<long long>(wanted, m_nMin, m_nMax));
    if (!m_bOwnerPaint) {
        // The plain control: clamp and pass on.
        if (newPos == m_nPos)
            return 1;
        m_nPos = newPos;
        UpdateLimitState();
        update();
        emit deltaPos(iPos, iDelta);
        emit positionChanged(m_nPos);
        return 0;
    }
    if (newPos == m_nPos)
        return 1;
    if (iDelta != 0)
        m_bPressedArrow = TRUE;
    m_nPos = newPos;
    UpdateLimitState();
    // Reaching a bound disarms the press, so that arrow is painted greyed, not sunken.
    if (m_nLimitState != LIMIT_NONE)
        m_bPressedArrow = FALSE;
    update();
    // deltaPos carries the requested base and step; positionChanged carries the clamped result.
    emit deltaPos(iPos, iDelta);
    emit positionChanged(m_nPos);
    return 0;
}

QRect CSpinArrowCtrl::ArrowArea() const {
    // Next to a buddy, two pixels are taken from the top, the bottom and the side away from the
    // buddy, leaving the room DrawBuddyBorder draws in.
    QRect area = rect();
    if (m_nBuddySide == BUDDY_LEFT)
        area.adjust(0, 2, -2, -2);
    else if (m_nBuddySide == BUDDY_RIGHT)
        area.adjust(2, 2, 0, -2);
    return area;
}

void CSpinArrowCtrl::ArrowRects(QRect& rcFirst, QRect& rcSecond) const {
    const QRect area = ArrowArea();
    rcFirst = rcSecond = QRect();
    // Nothing to split: no arithmetic on an empty size.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    if (m_bVertical) {
        // On an odd size the second half gets the spare pixel: a height of 21 splits into 10 and
        // 11.
        const int half = area.height() / 2;
        rcFirst = QRect(area.left(), area.top(), area.width(), half);
        rcSecond = QRect(area.left(), area.top() + half, area.width(), area.height() - half);
    } else {
        const int half = area.width() / 2;
        rcFirst = QRect(area.left(), area.top(), half, area.height());
        rcSecond = QRect(area.left() + half, area.top(), area.width() - half, area.height());
    }
}

void CSpinArrowCtrl::DrawArrowButton(QPainter* p, const QRect& r, int nDirection, BOOL bGrey) const {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPalette pal = palette();
    // A raised scroll button: light and highlight at the top left, dark
    // shadow and shadow at the bottom right.
    auto ring = [&](const QRect& q, const QColor& tl, const QColor& br) {
        if (q.width() <= 0 || q.height() <= 0)
            return;
        p->fillRect(QRect(q.left(), q.top(), q.width() - 1, 1), tl);
        p->fillRect(QRect(q.left(), q.top(), 1, q.height() - 1), tl);
        p->fillRect(QRect(q.right(), q.top(), 1, q.height()), br);
        p->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), br);
    };
    ring(r, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    ring(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));

    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const QPolygon glyph = ArrowGlyph(inner, nDirection);
    p->save();
    p->setClipRect(inner);
    // A greyed arrow is etched: a light copy one pixel down and right, under the dark glyph, both
    // clipped to the inner area.
    if (bGrey) {
        FillGlyph(p, glyph.translated(1, 1), pal.color(QPalette::Light));
        FillGlyph(p, glyph, pal.color(QPalette::Dark));
    } else {
        FillGlyph(p, glyph, pal.color(QPalette::ButtonText));
    }
    p->restore();
}

void CSpinArrowCtrl::DrawSunken(QPainter* p, const QRect& r) const {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    auto hline = [&](int x0, int x1, int y, const QColor& c) {
        if (x1 >= x0)
            p->fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
    };
    auto vline = [&](int x, int y0, int y1, const QColor& c) {
        if (y1 >= y0)
            p->fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
    };
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    // Bottom and right are drawn after top and left, so m_pen[3] owns two corners; the inner ring
    // needs more than 2 pixels each way, and the third line needs more than 4.
    hline(l, rr, t, m_pen[2]);
    vline(l, t, b, m_pen[2]);
    hline(l, rr, b, m_pen[3]);
    vline(rr, t, b, m_pen[3]);
    if (r.width() > 2 && r.height() > 2) {
        hline(l + 1, rr - 1, t + 1, m_pen[1]);
        vline(l + 1, t + 1, b - 1, m_pen[1]);
        hline(l + 1, rr - 1, b - 1, m_pen[0]);
        vline(rr - 1, t + 1, b - 1, m_pen[0]);
    }
    if (r.width() > 4 && r.height() > 4) {
        hline(l + 2, rr - 2, t + 2, m_pen[4]);
        vline(l + 2, t + 2, b - 2, m_pen[4]);
    }
}

void CSpinArrowCtrl::DrawBuddyBorder(QPainter* p) const {
    const int w = width(), h = height();
    // Lines outside the widget are dropped; the edge facing the buddy gets no line, so the buddy's
    // own border runs on across the join.
    auto hline = [&](int x0, int x1, int y, const QColor& c) {
        if (x1 >= x0 && y >= 0 && y < h)
            p->fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
    };
    auto vline = [&](int x, int y0, int y1, const QColor& c) {
        if (y1 >= y0 && x >= 0 && x < w)
            p->fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
    };
    if (m_nBuddySide == BUDDY_LEFT) {
        hline(0, w - 1, 0, m_pen[2]);
        hline(0, w - 2, 1, m_pen[1]);
        vline(w - 2, 1, h - 2, m_pen[3]);
        hline(0, w - 2, h - 2, m_pen[3]);
    } else if (m_nBuddySide == BUDDY_RIGHT) {
        hline(0, w - 1, 0, m_pen[2]);
        vline(0, 0, h - 1, m_pen[2]);
        hline(1, w - 1, 1, m_pen[1]);
        vline(1, 1, h - 2, m_pen[1]);
        hline(1, w - 1, h - 2, m_pen[3]);
    }
}

void CSpinArrowCtrl::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    // Painting goes to an image first, so the pressed half can be copied out of the finished
    // picture and drawn back shifted before one drawImage puts it on screen.
    QImage mem(size(), QImage::Format_ARGB32_Premultiplied);
    mem.fill(palette().color(QPalette::Button));
    {
        QPainter m(&mem);
        QRect first, second;
        ArrowRects(first, second);
        const int dirFirst = m_bVertical ? DIR_UP : DIR_LEFT;
        const int dirSecond = m_bVertical ? DIR_DOWN : DIR_RIGHT;
        if (!m_bOwnerPaint) {
            DrawArrowButton(&m, first, dirFirst, FALSE);
            DrawArrowButton(&m, second, dirSecond, FALSE);
        } else {
            // The arrow that moves toward the limit reached is greyed: up or
            // right at the maximum, down or left at the minimum, swapped when
            // the range is reversed.
            BOOL greyFirst = FALSE, greySecond = FALSE;
            const BOOL atMax = m_nLimitState == LIMIT_MAX;
            const BOOL atMin = m_nLimitState == LIMIT_MIN;
            // The first half is up (vertical) or left (horizontal).
            BOOL firstIsIncrease = m_bVertical ? TRUE : FALSE;
            if (m_bReversed)
                firstIsIncrease = !firstIsIncrease;
            // Example: vertical and not reversed at the maximum, firstIsIncrease is TRUE and the
            // up arrow greys; when reversed, the down arrow greys instead. LIMIT_BOTH matches
            // neither branch, so no arrow greys.
            if (atMax) {
                greyFirst = firstIsIncrease;
                greySecond = !firstIsIncrease;
            } else if (atMin) {
                greyFirst = !firstIsIncrease;
                greySecond = firstIsIncrease;
            }
            DrawArrowButton(&m, first, dirFirst, greyFirst);
            DrawArrowButton(&m, second, dirSecond, greySecond);
            if (m_nBuddySide != BUDDY_NONE)
                DrawBuddyBorder(&m);

            // The flag lasts one paint: OnDeltaPos sets it and this clears it, so the repaint on
            // release draws both arrows plain.
            if (m_bPressedArrow) {
                if (m_rcPressed.isEmpty()) {
                    // The half is found once per click: from the hook's last global pointer
                    // position while registered with a valid hook, otherwise from the local press
                    // point. A point in neither half sinks nothing.
                    QPoint pt = m_ptLastMouse;
                    if (m_bRegistered && g_pHook != nullptr && g_pHook->m_bValid)
                        pt = mapFromGlobal(g_pHook->m_ptGlobal);
                    m_rcPressed = first.contains(pt) ? first : second.contains(pt) ? second : QRect();
                }
                if (!m_rcPressed.isEmpty()) {
                    // The half is copied before it is cleared, then drawn one pixel down and right
                    // inside its own clip, cutting off the far edge, and framed sunken.
                    const QImage picture = mem.copy(m_rcPressed);
                    m.save();
                    m.setClipRect(m_rcPressed);
                    m.fillRect(m_rcPressed, palette().color(QPalette::Button));
                    m.drawImage(m_rcPressed.topLeft() + QPoint(1, 1), picture);
                    m.restore();
                    DrawSunken(&m, m_rcPressed);
                }
                m_bPressedArrow = FALSE;
            }
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, mem);
}

void CSpinArrowCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_rcPressed = QRect();
    m_ptLastMouse = event->position().toPoint();
    QRect first, second;
    ArrowRects(first, second);
    int direction = 0; // +1 toward the maximum
    // Example: vertical, range 0..10 at 5, a click in the top half gives +1 and moves to 6; when
    // reversed, the same click moves to 4. A click outside both halves does not step.
    if (first.contains(m_ptLastMouse))
        direction = m_bVertical ? 1 : -1;
    else if (second.contains(m_ptLastMouse))
        direction = m_bVertical ? -1 : 1;
    if (m_bReversed)
        direction = -direction;
    if (direction != 0)
        OnDeltaPos(m_nPos, direction);
    event->accept();
}

void CSpinArrowCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CSpinArrowCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // repaint paints at once, so the sunken look ends as the button is released.
    repaint();
    QWidget::mouseReleaseEvent(event);
}

void CSpinArrowCtrl::Register(unsigned int nKey) {
    // Re-registering first leaves the old key. A key held by another control is overwritten; that
    // control keeps m_bRegistered set, and its Unregister then leaves the entry alone.
    if (m_bRegistered)
        Unregister();
    Registry()[nKey] = this;
    m_nKey = nKey;
    m_bRegistered = TRUE;
    if (g_pHook == nullptr && QCoreApplication::instance() != nullptr) {
        g_pHook = new CSpinHook;
        QCoreApplication::instance()->installEventFilter(g_pHook);
    }
}

void CSpinArrowCtrl::Unregister() {
    if (!m_bRegistered)
        return;
    m_bRegistered = FALSE;
    auto& map = Registry();
    const auto it = map.find(m_nKey);
    // A key taken over by another control stays with it.
    if (it != map.end() && it->second == this)
        map.erase(it);
    // The hook goes only when no key remains, whichever control leaves last.
    if (map.empty() && g_pHook != nullptr) {
        delete g_pHook; // leaves the application's filters with it
        g_pHook = nullptr;
    }
}

CSpinArrowCtrl* CSpinArrowCtrl::Lookup(unsigned int nKey) {
    const auto& map = Registry();
    const auto it = map.find(nKey);
    return it == map.end() ? nullptr : it->second;
}

size_t CSpinArrowCtrl::RegisteredCount() {
    return Registry().size();
}

BOOL CSpinArrowCtrl::IsHookInstalled() {
    return g_pHook != nullptr ? TRUE : FALSE;
}
