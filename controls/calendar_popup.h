#pragma once
// The popup window that holds the date-time edit control's month calendar while
// it is open. It keeps the mouse and the keyboard: a click outside closes it
// keeping the date, Esc cancels, Enter keeps, and so does switching away from
// the program (cancel).

#include <QWidget>

class CDateTimeEditCtrl;
class CPopupMonthCalCtrl;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

class CCalendarPopup : public QWidget {
    Q_OBJECT

public:
    explicit CCalendarPopup(CDateTimeEditCtrl* pOwner);

    CPopupMonthCalCtrl* GetMonthCalCtrl() const { return m_pCalendar; }

    // The application was activated or deactivated; deactivation cancels.
    void OnActivateApp(bool bActive);
    // Hides the popup and lets it go; called by the owning control only.
    void DestroyWindow();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void PostClosePopup(bool bCancel);

    CDateTimeEditCtrl* m_pOwner;
    CPopupMonthCalCtrl* m_pCalendar;
    bool m_bDestroying = false;
};
