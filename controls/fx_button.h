#pragma once
// A skinnable owner-drawn button: each of its four states (normal, pressed or
// checked, hot, disabled) is drawn from its own face colour, 3D border, image
// with transparency and alpha, caption font and colour and window region.
// It behaves as a push button, a check box or a radio button, tracks the
// pointer, and can play a sound on hover and press through a hook that plays
// nothing unless one is set.

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>

#include "platform/win_types.h"

class CFxButton : public QAbstractButton {
    Q_OBJECT
public:
    // States.
    static constexpr int FXB_STATE_NORMAL = 260;
    static constexpr int FXB_STATE_PRESSED = 261; // pressed or checked
    static constexpr int FXB_STATE_HOT = 262;
    static constexpr int FXB_STATE_DISABLED = 263;
    static constexpr int FXB_STATE_COUNT = 4;
    // Kinds.
    static constexpr int FXB_KIND_PUSH = 270;
    static constexpr int FXB_KIND_CHECK = 271;
    static constexpr int FXB_KIND_RADIO = 272;
    // Edge styles.
    static constexpr int FXB_EDGE_FLAT = 257;
    static constexpr int FXB_EDGE_RAISED = 258;
    static constexpr int FXB_EDGE_SUNKEN = 259;
    // Image alignment codes: 32 + horizontal (0 left, 1 centre, 2 right) +
    // vertical (0 top, 4 centre, 8 bottom).
    static constexpr int FXB_ALIGN_TOPLEFT = 32;
    static constexpr int FXB_ALIGN_TOP = 33;
    static constexpr int FXB_ALIGN_TOPRIGHT = 34;
    static constexpr int FXB_ALIGN_LEFT = 36;
    static constexpr int FXB_ALIGN_CENTER = 37;
    static constexpr int FXB_ALIGN_RIGHT = 38;
    static constexpr int FXB_ALIGN_BOTTOMLEFT = 40;
    static constexpr int FXB_ALIGN_BOTTOM = 41;
    static constexpr int FXB_ALIGN_BOTTOMRIGHT = 42;
    // ApplySkin switch-off flags.
    static constexpr DWORD FXB_OFF_FACE = 0x01;
    static constexpr DWORD FXB_OFF_CAPTION = 0x02;
    static constexpr DWORD FXB_OFF_IMAGE = 0x04;
    static constexpr DWORD FXB_OFF_BORDER = 0x08;
    static constexpr DWORD FXB_OFF_FOCUS = 0x10;
    static constexpr DWORD FXB_OFF_NONE = 0xFFFFFFFFu; // -1: switch nothing off
    // Caption style bits.
    static constexpr int FXB_FONT_BOLD = 0x20;
    static constexpr int FXB_FONT_ITALIC = 0x40;
    static constexpr int FXB_FONT_UNDERLINE = 0x80;
    static constexpr int FXB_FONT_STRIKEOUT = 0x100;
    // Button styles read when the button is set up.
    static constexpr DWORD BS_PUSHBUTTON = 0x0000;
    static constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
    static constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
    static constexpr DWORD BS_TYPEMASK = 0x000F;
    static constexpr DWORD BS_LEFTTEXT = 0x0020;
    static constexpr DWORD BS_PUSHLIKE = 0x1000;
    // Caption format (text drawing flags).
    static constexpr UINT DT_LEFT = 0x00;
    static constexpr UINT DT_CENTER = 0x01;
    static constexpr UINT DT_RIGHT = 0x02;
    static constexpr UINT DT_VCENTER = 0x04;
    static constexpr UINT DT_BOTTOM = 0x08;
    static constexpr UINT DT_WORDBREAK = 0x10;
    static constexpr UINT DT_SINGLELINE = 0x20;
    // Sent to the other buttons of a radio group: uncheck.
    static constexpr UINT WM_FXB_UNCHECK = WM_USER + 100;

    // What one state is drawn from. Colours are 0x00BBGGRR.
    struct StateSkin {
        COLORREF crFace = 0;
        BOOL bUseFaceColor = TRUE;
        BOOL bFillFace = TRUE;
        int nEdgeStyle = FXB_EDGE_RAISED;
        int nBorderWidth = 2;
        // Outer top-left, inner top-left, outer bottom-right, inner bottom-right;
        // derived from the face by ApplySkin.
        COLORREF crEdge[4] = {0, 0, 0, 0};
        QImage image;  // none when null
        QRect rcImage; // empty: placed by the alignment code
        int nImageAlign = FXB_ALIGN_CENTER;
        int nImageAlpha = 255; // 0..255
        COLORREF crTransparent[2] = {0, 0};
        BOOL bUseTransparency = FALSE;
        BOOL bWantWindowRegion = FALSE;
        BOOL bInvertWindowRegion = FALSE;
        COLORREF crWindowRegion[2] = {0, 0};
        BOOL bShiftImage = TRUE;
        BOOL bShiftCaption = TRUE;
        CString strCaption;
        CString strFontFace;
        int nFontHeight = 0; // pixels; 0 for the widget font's size
        int nFontStyle = 0;
        COLORREF crCaption = 0;
        QRect rcCaption; // empty: set by ApplySkin
        UINT uCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    };

    // Plays one sound: its name, TRUE for a file (FALSE for a resource name),
    // and the state it belongs to (hot or pressed).
    using SoundHook = std::function<void(const CString& name, BOOL bFromFile, int nState)>;

    // dwStyle carries the BS_ kind and BS_PUSHLIKE / BS_LEFTTEXT.
    explicit CFxButton(QWidget* parent = nullptr, DWORD dwStyle = BS_PUSHBUTTON);
    ~CFxButton() override;

    // Reads the kind from the style and sets every attribute to its default.
    void PreSubclassWindow();

    // Prepares the skin once its attributes are set. parentBackground is the
    // parent's client area (null for none); nParam is kept as it is;
    // dwOffFlags are FXB_OFF_ bits or FXB_OFF_NONE; bCheck is the initial check
    // state of a check box or radio button.
    virtual void ApplySkin(const QImage& parentBackground, int nParam, DWORD dwOffFlags, BOOL bCheck);

    // One state's attributes; an unknown state number gives the normal one.
    StateSkin& Skin(int nState);
    const StateSkin& Skin(int nState) const;

    // BM_SETCHECK / BM_GETCHECK. The check state is the button's own (the
    // base class's checkable state is not used), so that before the skin is
    // applied a change repaints nothing. A push button never stays checked.
    void SetCheck(int nCheck);
    int GetCheck() const { return m_bChecked ? 1 : 0; }
    // WM_USER+100: a checked radio button unchecks itself.
    void OnUncheck();

    // Radio buttons with the same parent and the same group number uncheck
    // each other. Every button starts in group 0.
    void SetRadioGroup(int nGroup) { m_nRadioGroup = nGroup; }
    int GetRadioGroup() const { return m_nRadioGroup; }

    // Sounds: names for hover and press, TRUE when they are files. They play
    // only while sounds are on, and only through the hook.
    void SetSounds(const CString& strHover, const CString& strPress, BOOL bFileMode);
    void EnableSounds(BOOL bOn) { m_bSoundOn = bOn; }
    BOOL SoundsEnabled() const { return m_bSoundOn; }
    void SetSoundHook(SoundHook hook) { m_soundHook = std::move(hook); }

    // Hover adjustment: percent per colour component (red, green, blue) of the
    // face, border and caption, plus a font style add-on, font size and alpha
    // deltas. Applied while the pointer rests on the button.
    void SetHoverAdjust(BOOL bOn, const int facePct[3], const int borderPct[3], const int captionPct[3],
                        int nFontStyleAdd, int nFontSizeDelta, int nAlphaDelta);
    // Rounded corners (ellipse width and height; 0 for none).
    void SetRoundCorners(int nWidth, int nHeight);
    void SetCustomCursor(const QCursor& cursor);
    void SetTooltipText(const CString& text);
    void SetShiftBackground(BOOL bShift) { m_bShiftBackground = bShift; }

    int GetKind() const { return m_nKind; }
    BOOL IsPushLike() const { return m_bPushLike; }
    BOOL IsLeftText() const { return m_bLeftText; }
    BOOL IsReady() const { return m_bReady; }
    BOOL IsHot() const { return m_bHot; }
    int GetSkinParam() const { return m_nSkinParam; }
    BOOL DrawsFace(int nState) const { return Skin(nState).bFillFace; }
    BOOL DrawsBorder() const { return m_bDrawBorder; }
    BOOL DrawsImage() const { return m_bDrawImage; }
    BOOL DrawsCaption() const { return m_bDrawCaption; }
    BOOL DrawsFocus() const { return m_bDrawFocus; }
    QRect GetGlyphRect() const { return m_rcGlyph; }
    QRegion GetImageRegion(int nState) const;
    QRegion GetWindowRegion(int nState) const;
    // The state the next paint draws.
    int GetDrawState() const;

    // The edge colours of one face colour and edge style.
    static void EdgeColors(COLORREF crFace, int nEdgeStyle, COLORREF out[4]);
    // c + c x percent / 100 per component, held within 0..255.
    static COLORREF HoverAdjust(COLORREF cr, const int pct[3]);

    QSize sizeHint() const override;

signals:
    void checkChanged(bool checked);

protected:
    virtual void FillFace(QPainter* pDC, int nState);
    virtual void DrawBorder(QPainter* pDC, int nState);
    virtual void DrawImage(QPainter* pDC, int nState);
    virtual void DrawCaption(QPainter* pDC, int nState);
    virtual void DrawFocus(QPainter* pDC, int nState);
    virtual void BuildImageRegions(int nState);

    // Draws the whole button for its present state into pDC.
    void DrawItem(QPainter* pDC);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int Index(int nState);
    void OnClicked();
    void PlaySound(int nState);
    void Repaint();
    QColor SysColor(int nRole) const;
    int ShiftFor(int nState) const; // -1 raised, +1 sunken, 0 flat
    int LargestBorder() const;
    QFont CaptionFont(int nState) const;
    void ApplyWindowRegion(int nState);

    StateSkin m_skin[FXB_STATE_COUNT];
    // Built by ApplySkin.
    QImage m_scaled[FXB_STATE_COUNT];
    QRegion m_imageRegion[FXB_STATE_COUNT];
    QRegion m_windowRegion[FXB_STATE_COUNT];
    BOOL m_bSharesNormalImage[FXB_STATE_COUNT];

    DWORD m_dwStyle;
    int m_nKind;
    BOOL m_bPushLike;
    BOOL m_bLeftText;
    BOOL m_bChecked;
    BOOL m_bHot;
    BOOL m_bTracking;     // pressed-tracking
    BOOL m_bOverTracking; // pointer over the button while tracking
    BOOL m_bFocus;
    BOOL m_bHoverArmed;
    BOOL m_bDrawBorder;
    BOOL m_bDrawImage;
    BOOL m_bDrawCaption;
    BOOL m_bDrawFocus;
    BOOL m_bShiftBackground;
    BOOL m_bHoverAdjust;
    int m_facePct[3];
    int m_borderPct[3];
    int m_captionPct[3];
    int m_nHoverFontStyle;
    int m_nHoverFontSize;
    int m_nHoverAlpha;
    QRect m_rcGlyph;
    QRect m_rcFocus;
    int m_nRoundW;
    int m_nRoundH;
    QRegion m_roundRegion;
    QImage m_background;   // the parent's background under the button
    CString m_strSound[2]; // hover, press
    BOOL m_bSoundFileMode;
    BOOL m_bSoundOn;
    SoundHook m_soundHook;
    BOOL m_bHaveCursor;
    BOOL m_bReady;
    int m_nSkinParam;
    int m_nRadioGroup;
    int m_nMaskState; // state whose window region is set; 0 for none
};
