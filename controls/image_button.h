#pragma once
// The push button of every screen: a PNG picture over a copy of the host's
// background under the button. Each of its looks (normal, pressed, hot, grey and
// an optional second set) is composed when first shown and then only copied;
// they are made again only when the background handed in or the button's size
// changes.

#include <QAbstractButton>
#include <QImage>
#include <QPoint>

#include "platform/win_types.h"

class QPainter;

class CImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CImageButton(QWidget* parent = nullptr);
    ~CImageButton() override;

    // Loads the picture from the program's resources (type "PNG"). FALSE when
    // the resource is missing or does not decode; the button then shows its
    // background alone.
    BOOL LoadNormalImage(UINT id, const char* type);
    BOOL LoadAlternateImage(UINT id, const char* type);
    // The same from a decoded picture.
    BOOL LoadNormalImage(const QImage& picture);
    BOOL LoadAlternateImage(const QImage& picture);

    // When set, the grey look is drawn whatever the state.
    void SetDisabled(BOOL bDisabled);

    // hostBackground is the host's background image whose pixel (0, 0) lies at
    // origin in the parent's coordinates; the button keeps the piece under its
    // own geometry. A piece equal to the one held changes nothing.
    void SetBackground(const QImage& hostBackground, const QPoint& origin = QPoint(0, 0));

    enum StateImage {
        IMG_NORMAL,
        IMG_PRESSED,
        IMG_HOT,
        IMG_GREY,
        IMG_ALT_NORMAL,
        IMG_ALT_PRESSED,
        IMG_ALT_HOT,
        IMG_COUNT
    };

    // Read access for hosts and tests.
    const QImage& GetBackground() const { return m_background; }
    BOOL IsHot() const { return m_bHot; }
    // How many times the looks were made anew (each composed when first shown).
    int GetRenderCount() const { return m_nRenderCount; }

    QSize sizeHint() const override;

    // The colour arithmetic of the hot and grey looks, on one straight-alpha
    // pixel: hot lifts each channel to 1.05 c + 0.05 (capped), grey takes the
    // luminance 0.3 R + 0.59 G + 0.11 B; alpha is kept.
    static QRgb HotPixel(QRgb argb);
    static QRgb GreyPixel(QRgb argb);

    // Return or keypad Enter without other modifiers: the key that presses a
    // focused button and, elsewhere in a dialog, the dialog's OK.
    static bool IsEnterKey(const QKeyEvent* event);

    // The frame in the highlight colour along the edge of a focused button.
    static constexpr int kFocusFrameWidth = 2;
    // Draws that frame along the edge of w (any picture that shows its focus so).
    static void DrawFocusFrame(QPainter& p, const QWidget& w);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void OnMouseHover();
    void OnMouseLeave();

private:
    void RenderStates();
    // The look, composed now when it is not yet.
    const QImage& Look(StateImage which);
    QImage Compose(const QImage& picture, const QPoint& at, QRgb (*filter)(QRgb)) const;
    void Invalidate();

    BOOL m_bRendered;
    BOOL m_bDisabled;
    BOOL m_bHot;
    BOOL m_bTracking;
    BOOL m_bHaveBackground;
    QImage m_alternateImage; // null when missing
    QImage m_normalImage;    // null when missing
    QImage m_background;     // the piece under the button; transparent until handed in
    QImage m_states[IMG_COUNT];
    int m_nRenderCount;
    unsigned m_composed; // one bit per look in m_states
};
