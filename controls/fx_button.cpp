/*
 * Draws a push button, check box or radio button entirely itself from a per-state skin (face,
 * edges, caption, font, image and regions), picking the state from the enabled, pressed, checked
 * and hover flags. The constructor resets the skins from the palette through PreSubclassWindow.
 * The caller then fills in the skins and calls ApplySkin, which derives edge colours, caption and
 * image rectangles, scaled images and clip and window regions, and sets m_bReady; until then
 * Repaint requests no update. Each paint composes background, face, image, caption, border and
 * focus off-screen, copies the result to the button and then updates the window mask for the drawn
 * state.
 */
#include "controls/fx_button.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// Side of the check or radio indicator, used for its rectangle and in sizeHint.
constexpr int kGlyphSize = 13;

COLORREF ToRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
QColor ToColor(COLORREF cr) {
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Single-precision arithmetic, truncated, as the skins were designed with.
int Scaled(int c, float f) {
    return static_cast<int>(static_cast<float>(c) * f);
}
// Moves 40% of the way to white: 100 gives 100 + 155*0.4 = 162, 0 gives 102, and 255 stays 255.
int Lightened(int c) {
    return static_cast<int>(static_cast<float>(c) + static_cast<float>(255 - c) * 0.4f);
}

COLORREF ScaleColor(COLORREF cr, float f) {
    return RGB(Scaled(GetRValue(cr), f), Scaled(GetGValue(cr), f), Scaled(GetBValue(cr), f));
}
COLORREF LightenColor(COLORREF cr) {
    return RGB(Lightened(GetRValue(cr)), Lightened(GetGValue(cr)), Lightened(GetBValue(cr)));
}

// Top and left in tl, right and bottom in br, one pixel wide; the corner at
// the top right and the one at the bottom left belong to br.
void Draw3dRect(QPainter* p, const QRect& r, const QColor& tl, const QColor& br) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p->fillRect(QRect(r.x(), r.y(), r.width() - 1, 1), tl);
    p->fillRect(QRect(r.x(), r.y(), 1, r.height() - 1), tl);
    p->fillRect(QRect(r.x() + r.width() - 1, r.y(), 1, r.height()), br);
    p->fillRect(QRect(r.x(), r.y() + r.height() - 1, r.width(), 1), br);
}

// Rows of pixels whose colour is neither of the two: one rectangle per run.
QRegion OpaqueRuns(const QImage& img, COLORREF c0, COLORREF c1) {
    QRegion region;
    // Alpha is masked off on both sides, so only the colour decides; the image must hold 32-bit
    // pixels, which BuildImageRegions ensures.
    const QRgb t0 = qRgb(GetRValue(c0), GetGValue(c0), GetBValue(c0)) & 0xFFFFFF;
    const QRgb t1 = qRgb(GetRValue(c1), GetGValue(c1), GetBValue(c1)) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            auto keep = [&](int i) {
                const QRgb c = line[i] & 0xFFFFFF;
                return c != t0 && c != t1;
            };
            if (!keep(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < img.width() && keep(x))
                ++x;
            // Each run adds a one-pixel-high rectangle, so the region is the union of all kept
            // runs.
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

Qt::Alignment AlignmentOf(UINT format) {
    Qt::Alignment a;
    // DT_CENTER wins over DT_RIGHT and DT_VCENTER over DT_BOTTOM; without either, the text sits
    // left and top.
    if (format & CFxButton::DT_CENTER)
        a |= Qt::AlignHCenter;
    else if (format & CFxButton::DT_RIGHT)
        a |= Qt::AlignRight;
    else
        a |= Qt::AlignLeft;
    if (format & CFxButton::DT_VCENTER)
        a |= Qt::AlignVCenter;
    else if (format & CFxButton::DT_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

} // namespace

CFxButton::CFxButton(QWidget* parent, DWORD dwStyle)
    : QAbstractButton(parent), m_bSharesNormalImage{FALSE, FALSE, FALSE, FALSE}, m_dwStyle(dwStyle),
      m_nKind(FXB_KIND_PUSH), m_bPushLike(FALSE), m_bLeftText(FALSE), m_bChecked(FALSE), m_bHot(FALSE),
      m_bTracking(FALSE), m_bOverTracking(FALSE), m_bFocus(FALSE), m_bHoverArmed(FALSE), m_bDrawBorder(TRUE),
      m_bDrawImage(FALSE), m_bDrawCaption(TRUE), m_bDrawFocus(TRUE), m_bShiftBackground(TRUE),
      m_bHoverAdjust(TRUE), m_facePct{0, 0, 0}, m_borderPct{0, 0, 0}, m_captionPct{0, 0, 0},
      m_nHoverFontStyle(0), m_nHoverFontSize(0), m_nHoverAlpha(0), m_nRoundW(0), m_nRoundH(0),
      m_bSoundFileMode(FALSE), m_bSoundOn(FALSE), m_bHaveCursor(FALSE), m_bReady(FALSE), m_nSkinParam(0),
      m_nRadioGroup(0), m_nMaskState(0) {
    // Strong focus lets both Tab and a click give the button focus, so the focus rectangle can
    // show.
    setFocusPolicy(Qt::StrongFocus);
    // Called here, so the skins take the palette, font and text the button has at construction;
    // ApplySkin later fills in any caption or font that is still empty.
    PreSubclassWindow();
    // Connected first, so every later slot sees the new check state.
    connect(this, &QAbstractButton::clicked, this, &CFxButton::OnClicked);
}

CFxButton::~CFxButton() = default;

int CFxButton::Index(int nState) {
    // A value outside the state range falls back to slot 0, the normal skin, so no array is
    // indexed out of bounds.
    if (nState < FXB_STATE_NORMAL || nState > FXB_STATE_DISABLED)
        return 0;
    return nState - FXB_STATE_NORMAL;
}

CFxButton::StateSkin& CFxButton::Skin(int nState) {
    return m_skin[Index(nState)];
}
const CFxButton::StateSkin& CFxButton::Skin(int nState) const {
    return m_skin[Index(nState)];
}

QColor CFxButton::SysColor(int nRole) const {
    return palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(nRole));
}

void CFxButton::PreSubclassWindow() {
    // Only the auto check box and auto radio styles change the kind; every other button type is
    // drawn as a push button.
    const DWORD type = m_dwStyle & BS_TYPEMASK;
    m_nKind = type == BS_AUTOCHECKBOX      ? FXB_KIND_CHECK
              : type == BS_AUTORADIOBUTTON ? FXB_KIND_RADIO
                                           : FXB_KIND_PUSH;
    m_bPushLike = (m_dwStyle & BS_PUSHLIKE) ? TRUE : FALSE;
    m_bLeftText = (m_dwStyle & BS_LEFTTEXT) ? TRUE : FALSE;

    // Push buttons and push-like check boxes or radios get 3D edges and a centred caption; the
    // rest are flat with a left-aligned caption.
    const BOOL pushLook = m_nKind == FXB_KIND_PUSH || m_bPushLike;
    const COLORREF face = ToRef(SysColor(QPalette::Button));
    const COLORREF crText = ToRef(SysColor(QPalette::ButtonText));
    const COLORREF grey = ToRef(palette().color(QPalette::Disabled, QPalette::ButtonText));
    const int pushEdges[FXB_STATE_COUNT] = {FXB_EDGE_RAISED, FXB_EDGE_SUNKEN, FXB_EDGE_RAISED,
                                            FXB_EDGE_RAISED};
    const QFontInfo info(font());
    for (int i = 0; i < FXB_STATE_COUNT; ++i) {
        StateSkin s;
        s.crFace = face;
        s.nEdgeStyle = pushLook ? pushEdges[i] : FXB_EDGE_FLAT;
        for (COLORREF& c : s.crEdge)
            c = face;
        s.crTransparent[0] = s.crTransparent[1] = face;
        s.crWindowRegion[0] = s.crWindowRegion[1] = face;
        s.strCaption = text().toStdString();
        s.strFontFace = font().family().toStdString();
        s.nFontHeight = info.pixelSize();
        // The disabled slot takes its text colour from the palette's disabled group.
        s.crCaption = i == Index(FXB_STATE_DISABLED) ? grey : crText;
        s.uCaptionFormat = pushLook ? (DT_CENTER | DT_VCENTER | DT_SINGLELINE) : (DT_VCENTER | DT_SINGLELINE);
        m_skin[i] = s;
        m_scaled[i] = QImage();
        m_imageRegion[i] = QRegion();
        m_windowRegion[i] = QRegion();
        m_bSharesNormalImage[i] = FALSE;
    }
    m_bDrawBorder = TRUE;
    m_bDrawImage = FALSE;
    m_bDrawCaption = TRUE;
    m_bDrawFocus = TRUE;
    m_bShiftBackground = TRUE;
    m_bHoverAdjust = TRUE;
    std::fill(std::begin(m_facePct), std::end(m_facePct), 0);
    std::fill(std::begin(m_borderPct), std::end(m_borderPct), 0);
    std::fill(std::begin(m_captionPct), std::end(m_captionPct), 0);
    m_nHoverFontStyle = m_nHoverFontSize = m_nHoverAlpha = 0;
    m_rcGlyph = QRect(0, 0, kGlyphSize, kGlyphSize);
    // The focus rectangle sits 3 px inside the button; resizeEvent keeps it so.
    m_rcFocus = rect().adjusted(3, 3, -3, -3);
    m_nRoundW = m_nRoundH = 0;
    m_roundRegion = QRegion();
    // Not ready until ApplySkin runs again.
    m_bReady = FALSE;
}

// Slots 0 and 2 are the outer top-left and bottom-right lines, 1 and 3 the inner ones, as
// DrawBorder uses them. For a face of (192,192,192), raised gives white, 217, 96 and 134 per
// channel; sunken swaps the two pairs.
void CFxButton::EdgeColors(COLORREF crFace, int nEdgeStyle, COLORREF out[4]) {
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF light = LightenColor(crFace);
    const COLORREF half = ScaleColor(crFace, 0.5f);
    const COLORREF dark = ScaleColor(crFace, 0.7f);
    if (nEdgeStyle == FXB_EDGE_RAISED) {
        out[0] = white;
        out[1] = light;
        out[2] = half;
        out[3] = dark;
    } else if (nEdgeStyle == FXB_EDGE_SUNKEN) {
        out[0] = half;
        out[1] = dark;
        out[2] = white;
        out[3] = light;
    } else {
        out[0] = out[1] = out[2] = out[3] = crFace;
    }
}

COLORREF CFxButton::HoverAdjust(COLORREF cr, const int pct[3]) {
    // Integer percent per channel, clamped: 200 with +10 gives 220, with +50 gives 255, and 15
    // with -10 gives 14 because the division truncates.
    auto adj = [](int c, int p) { return std::clamp(c + c * p / 100, 0, 255); };
    return RGB(adj(GetRValue(cr), pct[0]), adj(GetGValue(cr), pct[1]), adj(GetBValue(cr), pct[2]));
}

// The widest border over all states; captions and images are inset by it plus one, so they do not
// move when the state changes.
int CFxButton::LargestBorder() const {
    int b = 0;
    for (const StateSkin& s : m_skin)
        b = std::max(b, s.nBorderWidth);
    return b;
}

void CFxButton::ApplySkin(const QImage& parentBackground, int nParam, DWORD dwOffFlags, BOOL bCheck) {
    m_nSkinParam = nParam;
    // The check state is set first, so the first paint after ApplySkin already shows it.
    if (m_nKind != FXB_KIND_PUSH)
        SetCheck(bCheck ? 1 : 0);

    if (!parentBackground.isNull() && width() > 0 && height() > 0)
        m_background = parentBackground.copy(geometry()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
        m_background = QImage();

    // A caption or font left at its default follows the text and font the
    // button has now: in Qt they are usually set after construction.
    const CString caption = text().toStdString();
    const QFontInfo info(font());
    for (StateSkin& s : m_skin) {
        if (s.strCaption.empty())
            s.strCaption = caption;
        if (s.strFontFace.empty())
            s.strFontFace = font().family().toStdString();
        if (s.nFontHeight <= 0)
            s.nFontHeight = info.pixelSize();
    }

    const COLORREF sysFace = ToRef(SysColor(QPalette::Button));
    // Edge colours are always recomputed here from the face and edge style, replacing whatever
    // crEdge held.
    for (StateSkin& s : m_skin)
        EdgeColors(s.bUseFaceColor ? s.crFace : sysFace, s.nEdgeStyle, s.crEdge);

    const QRect client = rect();
    const BOOL pushLook = m_nKind == FXB_KIND_PUSH || m_bPushLike;
    if (!pushLook) {
        // Example: a 23-px-high button gives gy = (23 - 13) / 2 = 5.
        const int gy = (client.height() - kGlyphSize) / 2;
        if (m_bLeftText)
            m_rcGlyph = QRect(client.width() - 2 - kGlyphSize, gy, kGlyphSize, kGlyphSize);
        else
            m_rcGlyph = QRect(0, gy, kGlyphSize, kGlyphSize);
    }
    for (StateSkin& s : m_skin) {
        // A caption rectangle the caller already set is kept.
        if (!s.rcCaption.isEmpty())
            continue;
        if (pushLook)
            s.rcCaption = client;
        else if (m_bLeftText)
            s.rcCaption = QRect(4, 0, std::max(0, m_rcGlyph.left() - 4), client.height());
        else
            s.rcCaption = QRect(m_rcGlyph.right() + 1 + 6, 0,
                                std::max(0, client.width() - (m_rcGlyph.right() + 7)), client.height());
    }

    const int inset = LargestBorder() + 1;
    const QRect inner = client.adjusted(inset, inset, -inset, -inset);
    for (StateSkin& s : m_skin) {
        if (s.image.isNull() || !s.rcImage.isEmpty())
            continue;
        const QSize sz = s.image.size();
        // Codes 32 to 47 give 0 to 15, and any other value gives 5, centred both ways. Bits 0-1
        // choose left (0), right (2) or centre; bits 2-3 choose top (0), bottom (8) or centre.
        // Example: a 100x30 button, largest border 2, a 16x16 image and code 5 give x = 42, y = 7;
        // code 2 gives x = 96 + 1 - 16 = 81.
        const int code = (s.nImageAlign >= 32 && s.nImageAlign <= 47) ? s.nImageAlign - 32 : 5;
        const int h = code & 3;
        const int v = code & 12;
        int x = inner.left();
        if (h == 2)
            x = inner.right() + 1 - sz.width();
        else if (h != 0)
            x = client.left() + (client.width() - sz.width()) / 2;
        int y = inner.top();
        if (v == 8)
            y = inner.bottom() + 1 - sz.height();
        else if (v != 0)
            y = client.top() + (client.height() - sz.height()) / 2;
        s.rcImage = QRect(QPoint(x, y), sz);
    }

    // The disabled state drawn from the normal image is embossed.
    const StateSkin& normal = m_skin[Index(FXB_STATE_NORMAL)];
    for (int i = 0; i < FXB_STATE_COUNT; ++i)
        m_bSharesNormalImage[i] = (i != 0 && !m_skin[i].image.isNull() && !normal.image.isNull() &&
                                   m_skin[i].image.cacheKey() == normal.image.cacheKey())
                                      ? TRUE
                                      : FALSE;

    // Built after the image rectangles are final, so the scaling uses them.
    for (int state = FXB_STATE_NORMAL; state <= FXB_STATE_DISABLED; ++state)
        BuildImageRegions(state);

    if (m_nRoundW > 0 && m_nRoundH > 0 && client.width() > 0 && client.height() > 0) {
        // Radii are half the given size, capped by the button: SetRoundCorners(10, 10) gives 5-px
        // corners.
        const int rw = std::min(m_nRoundW, client.width());
        const int rh = std::min(m_nRoundH, client.height());
        QPainterPath path;
        path.addRoundedRect(QRectF(client), rw / 2.0, rh / 2.0);
        m_roundRegion = QRegion(path.toFillPolygon().toPolygon());
    } else {
        m_roundRegion = QRegion();
    }

    // An image given makes the images drawn, unless switched off below.
    BOOL anyImage = FALSE;
    for (const QImage& img : m_scaled)
        if (!img.isNull())
            anyImage = TRUE;
    if (anyImage)
        m_bDrawImage = TRUE;

    // The off flags come last, so they override anything switched on above.
    if (dwOffFlags != FXB_OFF_NONE) {
        if (dwOffFlags & FXB_OFF_FACE)
            for (StateSkin& s : m_skin)
                s.bFillFace = FALSE;
        if (dwOffFlags & FXB_OFF_CAPTION)
            m_bDrawCaption = FALSE;
        if (dwOffFlags & FXB_OFF_IMAGE)
            m_bDrawImage = FALSE;
        if (dwOffFlags & FXB_OFF_BORDER)
            m_bDrawBorder = FALSE;
        if (dwOffFlags & FXB_OFF_FOCUS)
            m_bDrawFocus = FALSE;
    }

    // Hot is taken from the pointer's current place, since the pointer may already be over the
    // button.
    m_bHot = underMouse() ? TRUE : FALSE;
    m_bReady = TRUE;
    update();
}

void CFxButton::BuildImageRegions(int nState) {
    const int i = Index(nState);
    StateSkin& s = m_skin[i];
    // Cleared first, so a state without an image keeps nothing from an earlier skin.
    m_scaled[i] = QImage();
    m_imageRegion[i] = QRegion();
    m_windowRegion[i] = QRegion();
    // An empty picture or target has nothing to scale: no size is divided by.
    if (s.image.isNull() || s.image.width() <= 0 || s.image.height() <= 0 || s.rcImage.width() <= 0 ||
        s.rcImage.height() <= 0)
        return;
    // Stretched to rcImage without keeping the aspect ratio, and converted to 32-bit ARGB so
    // OpaqueRuns can read each row as QRgb values.
    m_scaled[i] = s.image.scaled(s.rcImage.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    if (s.bUseTransparency)
        m_imageRegion[i] =
            OpaqueRuns(m_scaled[i], s.crTransparent[0], s.crTransparent[1]).translated(s.rcImage.topLeft());
    // Rounded corners give the shape by themselves, so no window region is built from the image
    // then.
    if (!s.bWantWindowRegion || (m_nRoundW > 0 && m_nRoundH > 0))
        return;
    if (s.bInvertWindowRegion)
        m_windowRegion[i] = QRegion(rect()).xored(m_imageRegion[i]);
    else if (s.crWindowRegion[0] == s.crTransparent[0] && s.crWindowRegion[1] == s.crTransparent[1] &&
             s.bUseTransparency)
        m_windowRegion[i] = m_imageRegion[i];
    else
        m_windowRegion[i] =
            OpaqueRuns(m_scaled[i], s.crWindowRegion[0], s.crWindowRegion[1]).translated(s.rcImage.topLeft());
}

QRegion CFxButton::GetImageRegion(int nState) const {
    return m_imageRegion[Index(nState)];
}
QRegion CFxButton::GetWindowRegion(int nState) const {
    return m_windowRegion[Index(nState)];
}

void CFxButton::SetCheck(int nCheck) {
    if (m_nKind == FXB_KIND_PUSH) {
        m_bChecked = FALSE;
        return;
    }
    const BOOL checked = nCheck ? TRUE : FALSE;
    const BOOL changed = checked != m_bChecked;
    m_bChecked = checked;
    if (m_nKind == FXB_KIND_RADIO && checked) {
        // Only the radio buttons of this button's own group.
        if (QWidget* host = parentWidget()) {
            // Only direct children of the same parent are searched, so radio buttons nested deeper
            // are not unchecked.
            const QList<CFxButton*> siblings =
                host->findChildren<CFxButton*>(QString(), Qt::FindDirectChildrenOnly);
            for (CFxButton* other : siblings)
                if (other != this && other->m_nRadioGroup == m_nRadioGroup)
                    other->OnUncheck();
        }
    }
    // The signal and repaint happen only on a real change, so a repeated SetCheck(1) is silent.
    if (changed) {
        emit checkChanged(checked != FALSE);
        Repaint();
    }
}

void CFxButton::OnUncheck() {
    // Only a checked radio is unchecked; other kinds are never touched.
    if (m_nKind != FXB_KIND_RADIO || !m_bChecked)
        return;
    m_bChecked = FALSE;
    emit checkChanged(false);
    Repaint();
}

void CFxButton::OnClicked() {
    // A check box toggles; a radio only checks, so clicking a checked radio leaves it checked.
    // Push buttons are left alone.
    if (m_nKind == FXB_KIND_CHECK)
        SetCheck(m_bChecked ? 0 : 1);
    else if (m_nKind == FXB_KIND_RADIO)
        SetCheck(1);
}

void CFxButton::SetSounds(const CString& strHover, const CString& strPress, BOOL bFileMode) {
    m_strSound[0] = strHover;
    m_strSound[1] = strPress;
    m_bSoundFileMode = bFileMode;
}

void CFxButton::PlaySound(int nState) {
    if (!m_bSoundOn)
        return;
    // HOT plays the hover sound; any other state plays the press sound.
    const CString& name = nState == FXB_STATE_HOT ? m_strSound[0] : m_strSound[1];
    // No sound without a name or without a hook to play it.
    if (name.empty() || !m_soundHook)
        return;
    m_soundHook(name, m_bSoundFileMode, nState);
}

void CFxButton::SetHoverAdjust(BOOL bOn, const int facePct[3], const int borderPct[3],
                               const int captionPct[3], int nFontStyleAdd, int nFontSizeDelta,
                               int nAlphaDelta) {
    m_bHoverAdjust = bOn;
    for (int i = 0; i < 3; ++i) {
        // A null array gives zeros for that part.
        m_facePct[i] = facePct ? facePct[i] : 0;
        m_borderPct[i] = borderPct ? borderPct[i] : 0;
        m_captionPct[i] = captionPct ? captionPct[i] : 0;
    }
    m_nHoverFontStyle = nFontStyleAdd;
    m_nHoverFontSize = nFontSizeDelta;
    m_nHoverAlpha = nAlphaDelta;
    Repaint();
}

void CFxButton::SetRoundCorners(int nWidth, int nHeight) {
    // Negative sizes become 0; the rounded region is built only at the next ApplySkin.
    m_nRoundW = std::max(0, nWidth);
    m_nRoundH = std::max(0, nHeight);
}

void CFxButton::SetCustomCursor(const QCursor& cursor) {
    m_bHaveCursor = TRUE;
    setCursor(cursor);
}

void CFxButton::SetTooltipText(const CString& text) {
    setToolTip(QString::fromStdString(text));
}

void CFxButton::Repaint() {
    // Before the skin is applied only the system's own repaints draw.
    if (m_bReady)
        update();
}

int CFxButton::GetDrawState() const {
    // Disabled wins over pressed, and pressed over hot; a checked check box or radio shows
    // pressed. While a press is tracked, hot shows only with the pointer still over the button, so
    // dragging off a pressed button shows normal.
    if (!isEnabled())
        return FXB_STATE_DISABLED;
    if (isDown() || (m_bChecked && m_nKind != FXB_KIND_PUSH))
        return FXB_STATE_PRESSED;
    if (m_bHot && (!m_bTracking || m_bOverTracking))
        return FXB_STATE_HOT;
    return FXB_STATE_NORMAL;
}

int CFxButton::ShiftFor(int nState) const {
    const int style = Skin(nState).nEdgeStyle;
    // Raised moves contents up-left by one pixel and sunken down-right, so they appear to sink
    // when pressed.
    return style == FXB_EDGE_RAISED ? -1 : style == FXB_EDGE_SUNKEN ? 1 : 0;
}

QSize CFxButton::sizeHint() const {
    const QFontMetrics fm(font());
    // Text width plus 16 px, plus the glyph and a gap for a check box or radio; e.g. a 40-px
    // caption on a push button gives 56 wide, at least height + 10 and 23 high.
    const int w =
        fm.horizontalAdvance(text()) + 16 + (m_nKind == FXB_KIND_PUSH || m_bPushLike ? 0 : kGlyphSize + 6);
    return QSize(std::max(w, 32), std::max(fm.height() + 10, 23));
}

void CFxButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawItem(&p);
}

void CFxButton::DrawItem(QPainter* pDC) {
    if (width() <= 0 || height() <= 0)
        return;
    const int state = GetDrawState();
    const StateSkin& s = Skin(state);
    m_bFocus = hasFocus() ? TRUE : FALSE;

    // One block to the screen, so no half-drawn look shows.
    QImage mem(size(), QImage::Format_ARGB32_Premultiplied);
    mem.fill(Qt::transparent);
    {
        QPainter m(&mem);
        const BOOL round = !m_roundRegion.isEmpty();
        // Clipping to the rounded region keeps the background, face and everything drawn later
        // inside the corners.
        if (round)
            m.setClipRegion(m_roundRegion);
        if (!m_background.isNull()) {
            // The background moves with the state's edge shift unless m_bShiftBackground is off.
            const int d = m_bShiftBackground ? ShiftFor(state) : 0;
            m.drawImage(d, d, m_background);
        }
        if (round) {
            const BOOL hot = m_bHot && m_bHoverAdjust;
            const COLORREF faceRef = s.bUseFaceColor ? s.crFace : ToRef(SysColor(QPalette::Button));
            // The half-pixel inset keeps the antialiased 1-px outline on pixel centres inside the
            // button.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            const qreal rx = std::min(m_nRoundW, width()) / 2.0;
            const qreal ry = std::min(m_nRoundH, height()) / 2.0;
            m.setRenderHint(QPainter::Antialiasing, true);
            if (s.bFillFace) {
                m.setPen(Qt::NoPen);
                m.setBrush(ToColor(hot ? HoverAdjust(faceRef, m_facePct) : faceRef));
                m.drawRoundedRect(r, rx, ry);
            }
            if (m_bDrawBorder) {
                auto edge = [&](int k) {
                    return ToColor(hot ? HoverAdjust(s.crEdge[k], m_borderPct) : s.crEdge[k]);
                };
                // The two triangles split the button along its diagonal from top right to bottom
                // left, so the top-left half of the outline takes the top-left edge colours and
                // the rest the bottom-right ones.
                const QPolygon upperLeft({QPoint(0, 0), QPoint(width(), 0), QPoint(0, height())});
                const QPolygon lowerRight(
                    {QPoint(width(), 0), QPoint(width(), height()), QPoint(0, height())});
                auto outline = [&](const QPolygon& half, const QColor& c, int penWidth) {
                    m.save();
                    m.setClipRegion(m_roundRegion.intersected(QRegion(half)));
                    m.setBrush(Qt::NoBrush);
                    m.setPen(QPen(c, penWidth));
                    m.drawRoundedRect(r, rx, ry);
                    m.restore();
                };
                // The wide inner pass comes first and the 1-px outer pass is drawn over it, so the
                // outer colour stays at the very edge.
                if (s.nBorderWidth > 1) {
                    outline(upperLeft, edge(1), 3);
                    outline(lowerRight, edge(3), 2);
                }
                if (s.nBorderWidth > 0) {
                    outline(upperLeft, edge(0), 1);
                    outline(lowerRight, edge(2), 1);
                }
            }
            m.setRenderHint(QPainter::Antialiasing, false);
        } else if (s.bFillFace) {
            FillFace(&m, state);
        }
        if (m_bDrawImage)
            DrawImage(&m, state);
        if (m_bDrawCaption)
            DrawCaption(&m, state);
        // The square border is drawn after image and caption so it lies on top; round buttons have
        // already drawn theirs.
        if (m_bDrawBorder && !round)
            DrawBorder(&m, state);
        if (m_bFocus && m_bDrawFocus)
            DrawFocus(&m, state);
    }
    pDC->drawImage(0, 0, mem);
    // The mask is updated after drawing, for the state just drawn.
    ApplyWindowRegion(state);
}

void CFxButton::ApplyWindowRegion(int nState) {
    const int i = Index(nState);
    const BOOL want = m_skin[i].bWantWindowRegion && !m_windowRegion[i].isEmpty();
    // m_nMaskState remembers which state's region is set, with 0 for none, so setMask or clearMask
    // runs only when that changes, not at every paint.
    const int maskState = want ? nState : 0;
    if (maskState == m_nMaskState)
        return;
    m_nMaskState = maskState;
    if (want)
        setMask(m_windowRegion[i]);
    else
        clearMask();
}

void CFxButton::FillFace(QPainter* pDC, int nState) {
    const StateSkin& s = Skin(nState);
    COLORREF face = s.bUseFaceColor ? s.crFace : ToRef(SysColor(QPalette::Button));
    // Hover tinting applies only with hover adjustment on.
    if (m_bHot && m_bHoverAdjust)
        face = HoverAdjust(face, m_facePct);
    pDC->fillRect(rect(), ToColor(face));
}

void CFxButton::DrawBorder(QPainter* pDC, int nState) {
    const StateSkin& s = Skin(nState);
    const BOOL hot = m_bHot && m_bHoverAdjust;
    auto edge = [&](int k) { return ToColor(hot ? HoverAdjust(s.crEdge[k], m_borderPct) : s.crEdge[k]); };
    // The outer pair is drawn on the edge, the inner pair one pixel inside it.
    if (s.nBorderWidth > 0)
        Draw3dRect(pDC, rect(), edge(0), edge(2));
    if (s.nBorderWidth > 1)
        Draw3dRect(pDC, rect().adjusted(1, 1, -1, -1), edge(1), edge(3));
}

void CFxButton::DrawImage(QPainter* pDC, int nState) {
    const int i = Index(nState);
    const StateSkin& s = m_skin[i];
    const BOOL shared = m_bSharesNormalImage[i];
    const QImage& img = m_scaled[i];
    if (img.isNull())
        return;
    const int d = s.bShiftImage ? ShiftFor(nState) : 0;
    const QRect target = s.rcImage.translated(d, d);
    const QRegion region = m_imageRegion[i];

    pDC->save();
    if (!region.isEmpty())
        pDC->setClipRegion(region.translated(d, d), Qt::IntersectClip);
    // A disabled state sharing the normal image shows only its shape: the highlight colour, then
    // the shadow colour one pixel up-left over it.
    if (nState == FXB_STATE_DISABLED && shared) {
        // A silhouette in the raised edge colours of the face.
        COLORREF raised[4];
        EdgeColors(s.bUseFaceColor ? s.crFace : ToRef(SysColor(QPalette::Button)), FXB_EDGE_RAISED, raised);
        const QRegion shape = region.isEmpty() ? QRegion(target) : region.translated(d, d);
        // Clipping is off for the silhouette; restore brings it back.
        pDC->setClipping(false);
        for (const QRect& r : shape)
            pDC->fillRect(r, ToColor(raised[0]));
        for (const QRect& r : shape)
            pDC->fillRect(r.translated(-1, -1), ToColor(raised[3]));
    } else {
        // Example: alpha 200 with a hover delta of +80 clamps to 255 and is drawn fully opaque.
        int alpha = s.nImageAlpha;
        if (m_bHot && m_bHoverAdjust)
            alpha += m_nHoverAlpha;
        alpha = std::clamp(alpha, 0, 255);
        pDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (alpha != 255)
            pDC->setOpacity(alpha / 255.0);
        pDC->drawImage(target, img);
    }
    pDC->restore();
}

QFont CFxButton::CaptionFont(int nState) const {
    const StateSkin& s = Skin(nState);
    const BOOL hot = m_bHot && m_bHoverAdjust;
    QFont f(QString::fromStdString(s.strFontFace));
    // A height left at 0 falls back to the widget font; the hover size delta can shrink it, but
    // never below 1 px.
    int px = s.nFontHeight > 0 ? s.nFontHeight : QFontInfo(font()).pixelSize();
    int style = s.nFontStyle;
    if (hot) {
        px += m_nHoverFontSize;
        style |= m_nHoverFontStyle;
    }
    f.setPixelSize(std::max(1, px));
    f.setBold((style & FXB_FONT_BOLD) != 0);
    f.setItalic((style & FXB_FONT_ITALIC) != 0);
    f.setUnderline((style & FXB_FONT_UNDERLINE) != 0);
    f.setStrikeOut((style & FXB_FONT_STRIKEOUT) != 0);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void CFxButton::DrawCaption(QPainter* pDC, int nState) {
    const StateSkin& s = Skin(nState);
    const BOOL hot = m_bHot && m_bHoverAdjust;
    QRect r = s.rcCaption;
    // A caption spanning the whole button is inset by the largest border plus one, keeping text
    // off every state's border.
    if (r == rect()) {
        const int inset = LargestBorder() + 1;
        r = r.adjusted(inset, inset, -inset, -inset);
    }
    if (s.bShiftCaption) {
        const int d = ShiftFor(nState);
        r.translate(d, d);
    }
    if (!s.strCaption.empty() && r.width() > 0 && r.height() > 0) {
        pDC->save();
        pDC->setFont(CaptionFont(nState));
        const QString text = QString::fromStdString(s.strCaption);
        int flags = static_cast<int>(AlignmentOf(s.uCaptionFormat));
        // Word wrap applies only to multi-line formats.
        if ((s.uCaptionFormat & DT_WORDBREAK) && !(s.uCaptionFormat & DT_SINGLELINE))
            flags |= Qt::TextWordWrap;
        // Disabled text is embossed: the highlight one pixel down-right, then the shadow colour at
        // the caption's own place.
        if (nState == FXB_STATE_DISABLED) {
            COLORREF raised[4];
            EdgeColors(s.bUseFaceColor ? s.crFace : ToRef(SysColor(QPalette::Button)), FXB_EDGE_RAISED,
                       raised);
            pDC->setPen(ToColor(raised[0]));
            pDC->drawText(r.translated(1, 1), flags, text);
            pDC->setPen(ToColor(raised[3]));
            pDC->drawText(r, flags, text);
        } else {
            pDC->setPen(ToColor(hot ? HoverAdjust(s.crCaption, m_captionPct) : s.crCaption));
            pDC->drawText(r, flags, text);
        }
        pDC->restore();
    }

    if (m_nKind != FXB_KIND_PUSH && !m_bPushLike) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = m_rcGlyph;
        // The style flags from initFrom are cleared so only the button's own check and enabled
        // state decide the indicator's look.
        opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus |
                       QStyle::State_MouseOver | QStyle::State_Sunken);
        if (!isEnabled()) {
            // Inactive whatever the check state.
            opt.state &= ~QStyle::State_Enabled;
            opt.state |= QStyle::State_Off;
        } else {
            opt.state |= QStyle::State_Enabled | (m_bChecked ? QStyle::State_On : QStyle::State_Off);
        }
        const QStyle::PrimitiveElement pe =
            m_nKind == FXB_KIND_RADIO ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
        style()->drawPrimitive(pe, &opt, pDC, this);
    }
}

void CFxButton::DrawFocus(QPainter* pDC, int nState) {
    QRect r;
    if (m_nKind == FXB_KIND_PUSH || m_bPushLike) {
        r = m_rcFocus;
    } else {
        const StateSkin& s = Skin(nState);
        const QFontMetrics fm(CaptionFont(nState));
        const int w = fm.horizontalAdvance(QString::fromStdString(s.strCaption)) +
                      fm.horizontalAdvance(QLatin1Char(' '));
        const int h = fm.height();
        // Surrounds the caption text plus one space width, vertically centred in the caption
        // rectangle.
        r = QRect(s.rcCaption.left(), s.rcCaption.top() + (s.rcCaption.height() - h) / 2, w, h);
    }
    if (r.width() <= 0 || r.height() <= 0)
        return;
    pDC->save();
    QPen pen(ToColor(Skin(nState).crCaption), 1, Qt::DotLine);
    pDC->setPen(pen);
    pDC->setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom lines fall inside r.
    pDC->drawRect(r.adjusted(0, 0, -1, -1));
    pDC->restore();
}

void CFxButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The hover sound belongs to the arrival, not to every move over the button.
    if (!m_bHoverArmed) {
        m_bHoverArmed = TRUE;
        PlaySound(FXB_STATE_HOT);
    }
    m_bHot = TRUE;
    Repaint();
}

void CFxButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_bHot = FALSE;
    // Leaving re-arms the hover sound for the next arrival.
    m_bHoverArmed = FALSE;
    Repaint();
}

void CFxButton::mousePressEvent(QMouseEvent* event) {
    // The press sound plays for every left press, even when the base does not put the button down.
    if (event->button() == Qt::LeftButton)
        PlaySound(FXB_STATE_PRESSED);
    QAbstractButton::mousePressEvent(event);
    // Tracking starts only when the base has actually put the button down.
    if (event->button() == Qt::LeftButton && isDown()) {
        m_bTracking = TRUE;
        m_bOverTracking = TRUE;
    }
}

void CFxButton::mouseMoveEvent(QMouseEvent* event) {
    // The base flips the pushed look as the pointer leaves and comes back.
    QAbstractButton::mouseMoveEvent(event);
    if (m_bTracking)
        m_bOverTracking = isDown() ? TRUE : FALSE;
}

void CFxButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_bTracking = FALSE;
        // Hot comes from the release position, so releasing outside the button shows it normal.
        m_bHot = rect().contains(event->position().toPoint()) ? TRUE : FALSE;
        update();
    }
}

// A quick second click is a second press.
void CFxButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click also plays the press sound and starts tracking again.
    mousePressEvent(event);
}

void CFxButton::focusInEvent(QFocusEvent* event) {
    m_bFocus = TRUE;
    QAbstractButton::focusInEvent(event);
}

void CFxButton::focusOutEvent(QFocusEvent* event) {
    m_bFocus = FALSE;
    // Losing focus in the middle of a press cancels it, so the button does not stay drawn down.
    if (m_bTracking) {
        m_bTracking = FALSE;
        setDown(false);
    }
    QAbstractButton::focusOutEvent(event);
}

void CFxButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Only the focus rectangle follows the size; caption, glyph and image rectangles keep their
    // values until the next ApplySkin.
    m_rcFocus = rect().adjusted(3, 3, -3, -3);
}
