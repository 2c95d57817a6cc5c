#include "controls/image_button.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <algorithm>

#include "res/res_init.h"

namespace {

QImage Decode(UINT id, const char* type) {
    if (type == nullptr)
        return QImage();
    return QvPicture(type, id);
}

QImage Straight(const QImage& picture) {
    if (picture.isNull())
        return QImage();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// c in 0..255; rounds half up, as the arithmetic is done on 0..1 components.
int HotChannel(int c) {
    return std::min(255, (c * 105 + 1275 + 50) / 100);
}

} // namespace

CImageButton::CImageButton(QWidget* parent)
    : QAbstractButton(parent), m_bRendered(FALSE), m_bDisabled(FALSE), m_bHot(FALSE), m_bTracking(FALSE),
      m_bHaveBackground(FALSE), m_nRenderCount(0), m_composed(0) {
    setFocusPolicy(Qt::StrongFocus);
}

CImageButton::~CImageButton() = default;

QRgb CImageButton::HotPixel(QRgb argb) {
    return qRgba(HotChannel(qRed(argb)), HotChannel(qGreen(argb)), HotChannel(qBlue(argb)), qAlpha(argb));
}

QRgb CImageButton::GreyPixel(QRgb argb) {
    const int y = (30 * qRed(argb) + 59 * qGreen(argb) + 11 * qBlue(argb) + 50) / 100;
    return qRgba(y, y, y, qAlpha(argb));
}

BOOL CImageButton::LoadNormalImage(UINT id, const char* type) {
    return LoadNormalImage(Decode(id, type));
}

BOOL CImageButton::LoadAlternateImage(UINT id, const char* type) {
    return LoadAlternateImage(Decode(id, type));
}

BOOL CImageButton::LoadNormalImage(const QImage& picture) {
    m_normalImage = Straight(picture);
    return m_normalImage.isNull() ? FALSE : TRUE;
}

BOOL CImageButton::LoadAlternateImage(const QImage& picture) {
    m_alternateImage = Straight(picture);
    return m_alternateImage.isNull() ? FALSE : TRUE;
}

void CImageButton::SetDisabled(BOOL bDisabled) {
    if (m_bDisabled == bDisabled)
        return;
    m_bDisabled = bDisabled;
    update();
}

void CImageButton::SetBackground(const QImage& hostBackground, const QPoint& origin) {
    const QRect under(geometry().topLeft() - origin, size());
    QImage piece = hostBackground.copy(under).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Hosts hand the background on every erase; the same pixels again must not
    // cost a new composition.
    if (m_bHaveBackground && piece == m_background)
        return;
    m_background = piece;
    m_bHaveBackground = TRUE;
    Invalidate();
}

void CImageButton::Invalidate() {
    // Looks not rendered since the last change are due to be painted already:
    // the host's first erase, which hands every button its background, would
    // otherwise paint the screen a second time.
    if (!m_bRendered)
        return;
    m_bRendered = FALSE;
    update();
}

QSize CImageButton::sizeHint() const {
    return m_normalImage.isNull() ? QSize(88, 88) : m_normalImage.size();
}

QImage CImageButton::Compose(const QImage& picture, const QPoint& at, QRgb (*filter)(QRgb)) const {
    QImage out = m_background;
    if (picture.isNull())
        return out;
    QImage src = picture;
    if (filter != nullptr) {
        for (int y = 0; y < src.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                line[x] = filter(line[x]);
        }
    }
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(at, src);
    return out;
}

void CImageButton::RenderStates() {
    // Without a background from the host the looks stay transparent where the
    // picture is, and the parent's own painting shows through: the screen is
    // never read back.
    if (!m_bHaveBackground || m_background.size() != size()) {
        QImage bg(size(), QImage::Format_ARGB32_Premultiplied);
        bg.fill(Qt::transparent);
        if (m_bHaveBackground) {
            QPainter p(&bg);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, m_background);
        }
        m_background = bg;
    }

    // Each look is composed when first shown: most buttons only ever show one or two.
    for (QImage& look : m_states)
        look = QImage();
    m_composed = 0;
    m_bRendered = TRUE;
    ++m_nRenderCount;
}

const QImage& CImageButton::Look(StateImage which) {
    QImage& look = m_states[which];
    if (m_composed & (1u << which))
        return look;
    // The second set has normal, pressed and hot looks, in that order.
    const bool second = which >= IMG_ALT_NORMAL;
    const int kind = second ? which - IMG_ALT_NORMAL : which;
    look =
        Compose(second ? m_alternateImage : m_normalImage, kind == IMG_PRESSED ? QPoint(1, 1) : QPoint(0, 0),
                kind == IMG_HOT    ? &CImageButton::HotPixel
                : kind == IMG_GREY ? &CImageButton::GreyPixel
                                   : nullptr);
    m_composed |= 1u << which;
    return look;
}

void CImageButton::paintEvent(QPaintEvent*) {
    if (!m_bRendered)
        RenderStates();
    const StateImage shown = m_bDisabled ? IMG_GREY : isDown() ? IMG_PRESSED : m_bHot ? IMG_HOT : IMG_NORMAL;
    QPainter p(this);
    p.drawImage(0, 0, Look(shown));
    // The prepared looks carry no focus: the frame is drawn over whichever is shown.
    if (hasFocus())
        DrawFocusFrame(p, *this);
}

void CImageButton::DrawFocusFrame(QPainter& p, const QWidget& w) {
    p.setPen(QPen(w.palette().color(QPalette::Highlight), kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap,
                  Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const int half = kFocusFrameWidth / 2;
    p.drawRect(w.rect().adjusted(half, half, -half, -half));
}

void CImageButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (event->size() != event->oldSize())
        Invalidate();
}

void CImageButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (!m_bTracking) {
        m_bTracking = TRUE;
        OnMouseHover();
    }
}

void CImageButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    OnMouseLeave();
}

void CImageButton::OnMouseHover() {
    m_bHot = TRUE;
    update();
}

void CImageButton::OnMouseLeave() {
    m_bTracking = FALSE;
    m_bHot = FALSE;
    update();
}

// A quick second click is a second press, so it gives a second click signal.
void CImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

bool CImageButton::IsEnterKey(const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter presses the focused button, as Space does.
void CImageButton::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CImageButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void CImageButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}
