#pragma once
// A flat owner-drawn push button with an icon left of its caption; a raised
// frame shows while the pointer is over it, a sunken one while it is pressed.

#include <QAbstractButton>
#include <QPixmap>

#include "platform/win_types.h"

class CIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CIconButton(QWidget* parent = nullptr);
    ~CIconButton() override;

    // Icon resources (type "ICON"); idOut 0 for none. Returns 0 on success, 1
    // when an icon given cannot be read, in which case the button has none.
    int SetIcons(int idIn, int idOut);
    // The same with decoded icons; a null idle icon means none.
    int SetIcons(const QPixmap& iconIn, const QPixmap& iconOut = QPixmap());

    void SetWindowText(const CString& text);
    CString GetWindowText() const;

    BOOL IsHot() const { return m_bMouseOnButton; }
    QSize sizeHint() const override;

protected:
    // The face under the frame, icon and caption; the flat button fills it
    // with the face colour of its look.
    virtual void PaintBackground(QPainter* pDC, const QRect& rect);
    virtual void PaintFrame(QPainter* pDC, const QRect& rect);

    BOOL IsPressed() const { return m_bIsPressed; }
    QColor SysColorShadow() const;
    QColor SysColorFace() const;
    QColor SysColorHighlight() const;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CancelHover();
    void Draw3dRect(QPainter* pDC, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

    BOOL m_bMouseOnButton; // hot
    BOOL m_bIsPressed;
    BOOL m_bIsFocused;
    BOOL m_bIsDisabled;
    QColor m_crInFace, m_crInText;   // hot or pressed look
    QColor m_crOutFace, m_crOutText; // normal look
    int m_nAlign;                    // 0: icon left of the caption
    BOOL m_bDrawBorder;
    BOOL m_bIsFlat;
    BOOL m_bDrawFlatFocus;
    QPixmap m_iconIn;
    int m_cxIconIn, m_cyIconIn;
    QPixmap m_iconOut;
    int m_cxIconOut, m_cyIconOut;
};
