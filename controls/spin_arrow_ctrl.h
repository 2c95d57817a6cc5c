#pragma once
// An up-down (spin) control that paints its own two arrows: the arrow that
// has reached its limit is greyed, the arrow being pressed is drawn sunken,
// the position is kept inside the range, and the control can continue its
// buddy's 3D border. Controls may be registered in a process-wide map under a
// key; they leave it when they are destroyed.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "platform/win_types.h"

class CSpinArrowCtrl : public QWidget {
    Q_OBJECT
public:
    // Buddy sides.
    static constexpr int BUDDY_NONE = 0;
    static constexpr int BUDDY_LEFT = 1;  // the buddy lies to the left
    static constexpr int BUDDY_RIGHT = 2; // the buddy lies to the right
    // Limit states.
    static constexpr int LIMIT_NONE = 0;
    static constexpr int LIMIT_MAX = 1;
    static constexpr int LIMIT_MIN = 2;
    static constexpr int LIMIT_BOTH = 3; // minimum and maximum equal

    explicit CSpinArrowCtrl(QWidget* parent = nullptr, BOOL bVertical = TRUE);
    ~CSpinArrowCtrl() override;

    // A minimum above the maximum is swapped, and the arrows then step the
    // other way (the up or right arrow moves toward the minimum). The position
    // is held within the new range.
    void SetRange(int nLower, int nUpper);
    void GetRange(int& nMin, int& nMax) const;
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }

    void SetOwnerPaint(BOOL bOn);
    BOOL IsOwnerPaint() const { return m_bOwnerPaint; }
    void SetBuddySide(int nSide);
    int GetBuddySide() const { return m_nBuddySide; }
    BOOL IsVertical() const { return m_bVertical; }
    BOOL IsReversed() const { return m_bReversed; }
    int GetLimitState() const { return m_nLimitState; }
    BOOL IsPressedArmed() const { return m_bPressedArrow; }

    // The position-change notification: the control's answer to a step of
    // iDelta from iPos. Returns 1 when the step is refused (it would not move
    // the position), 0 when it goes through; then deltaPos is emitted.
    LRESULT OnDeltaPos(int iPos, int iDelta);

    // The two halves of the arrow area for the control's present size (empty
    // when the control is too small). First is the up or left arrow.
    void ArrowRects(QRect& rcFirst, QRect& rcSecond) const;

    // The process-wide map: key -> control. A key already held by another
    // control is taken over.
    void Register(unsigned int nKey);
    BOOL IsRegistered() const { return m_bRegistered; }
    static CSpinArrowCtrl* Lookup(unsigned int nKey);
    static size_t RegisteredCount();
    // The process-wide hook is present while any control is registered.
    static BOOL IsHookInstalled();

    QSize sizeHint() const override;

signals:
    // The step went through (the parent's view of the notification).
    void deltaPos(int iPos, int iDelta);
    void positionChanged(int nPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateLimitState();
    void Unregister();
    QRect ArrowArea() const;
    void DrawArrowButton(QPainter* p, const QRect& r, int nDirection, BOOL bGrey) const;
    void DrawSunken(QPainter* p, const QRect& r) const;
    void DrawBuddyBorder(QPainter* p) const;

    unsigned int m_nKey;
    BOOL m_bOwnerPaint;
    BOOL m_bRegistered;
    BOOL m_bReversed;
    BOOL m_bPressedArrow;
    BOOL m_bVertical;
    QRect m_rcPressed;
    int m_nPos;
    int m_nMin;
    int m_nMax;
    int m_nBuddySide;
    int m_nLimitState;
    QPoint m_ptLastMouse;
    QColor m_pen[5];
};
