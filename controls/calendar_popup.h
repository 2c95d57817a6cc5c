#pragma once
// The popup window that holds a date field's month calendar while it is open.
// It keeps the mouse and the keyboard: a click outside closes it keeping the
// date, Esc cancels, Enter keeps, and so does switching away from the program
// (cancel).

#include <QWidget>

#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class CPopupMonthCalCtrl;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

class CCalendarPopup : public QWidget {
    Q_OBJECT

public:
    // The field the calendar drops from: told of the day the calendar stands
    // on and of a click on one, and asked to close the calendar.
    class Owner {
    public:
        // Notifications of the month calendar to its field.
        static constexpr UINT MCN_SELECT = 0U - 746U;
        static constexpr UINT MCN_SELCHANGE = 0U - 749U;

        // MCN_SELECT / MCN_SELCHANGE with the calendar's selected date.
        virtual BOOL OnMonthCalNotify(UINT nCode, const COleDateTime& date) = 0;
        // Closes the calendar, putting the text back when bCancel is nonzero;
        // returns whether a calendar was open.
        virtual LRESULT OnClosePopup(WPARAM bCancel) = 0;

    protected:
        ~Owner() = default;
    };

    // A popup of pField, which is its owner.
    CCalendarPopup(QWidget* pField, Owner* pOwner);

    CPopupMonthCalCtrl* GetMonthCalCtrl() const { return m_pCalendar; }

    // Shows the popup below the field, left-aligned with nEditLeft (screen
    // coordinates), kept on the screen, and gives its calendar the keyboard.
    void ShowBelow(int nEditLeft);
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

    QWidget* m_pField;
    Owner* m_pOwner;
    CPopupMonthCalCtrl* m_pCalendar;
    bool m_bDestroying = false;
};
