#pragma once
// The date field of the dialogs: a line edit that shows a date in one of the
// profile's three date formats, with a calendar that drops down from the arrow
// at its right. Its text changes only by the user's own typing and stepping and
// by a day picked in the calendar, and the date read from it is the one it
// shows: a text naming no real day (30 February) reads as no date, so that the
// dialog refuses it with its own message.
//
// A click picks the part under the pointer; digits fill that part and a full
// part moves on to the next; a separator ends a part, and right after a part
// that moved on by itself it is that same move; Backspace and Delete take back
// the last digit typed; Up and Down (with or without Ctrl, Shift or Alt), Page
// Up, Page Down and the wheel step the part from the number shown, within its
// limits (a day within the month shown); Left, Right, Home and End select
// another part. F4, Alt+Down and the arrow open the calendar. Tab, Return,
// Escape and the dialog's shortcuts are the dialog's.

#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include <vector>

#include "controls/calendar_popup.h"
#include "controls/date_parts.h"
#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

class CDateTimeCtrl : public QLineEdit, public CCalendarPopup::Owner {
    Q_OBJECT
public:
    explicit CDateTimeCtrl(QWidget* parent = nullptr);
    ~CDateTimeCtrl() override;

    // 0 year-month-day ("1980-05-17"), 1 month/day/year ("05/17/1980"),
    // 2 day/month/year ("17/05/1980"); any other value falls back to 0. The
    // numbers shown stay and are written in the new order.
    void SetDateFormat(int nDateFormat);

    // An invalid date leaves the shown date unchanged and returns FALSE.
    BOOL SetTime(const COleDateTime& time);
    // TRUE with the shown text's date (midnight); FALSE, status invalid, when the
    // text names no day.
    BOOL GetTime(COleDateTime& timeDest) const;

    CString GetWindowText() const;

    // The calendar opens on the date shown, or on today when the text names none.
    void ShowCalendar();
    // On cancel the text goes back to what it was when the calendar opened.
    void CloseCalendar(BOOL bCancel);
    // The open calendar's popup, or null while it is closed.
    CCalendarPopup* GetPopup() const { return m_pPopup; }

    // The calendar's day written into the text; a click on a day closes it.
    BOOL OnMonthCalNotify(UINT nCode, const COleDateTime& date) override;
    LRESULT OnClosePopup(WPARAM bCancel) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text of a year, month and day in the format, also where they name no day.
    QString Written(int nYear, int nMonth, int nDay) const;
    // The number shown in the part of that kind.
    int Shown(DatePartKind kind) const;
    void WritePart(int nPart, const QString& strDigits);
    void SelectPart(int nPart);
    // The part under a point of the field.
    int PartAt(const QPoint& pt);
    // Where the arrow that opens the calendar is.
    QRect ArrowRect() const;

    // A digit or a separator typed into the part selected.
    void TypeChar(QChar ch);
    void TypeDigit(int nDigit);
    void TypeSeparator();
    // Backspace and Delete: the last digit typed into the part goes again.
    void EraseDigit();
    void Step(int nSteps);
    void MoveTo(int nPart);
    // The whole text selected, as Ctrl+A selects it.
    void SelectAllParts();
    // Typed as the clipboard's characters would be, one by one.
    void Paste(QClipboard::Mode mode);
    // The next digit starts its part afresh.
    void EndTyping();

    CString m_strFormat;
    std::vector<DatePart> m_parts;
    // The part the keys act on.
    int m_nPart = 0;
    // The digits typed into it so far, and what it showed before them.
    QString m_strDigits;
    QString m_strPartBefore;
    // The last digit filled its part, which moved on by itself: a separator
    // typed now is that same move.
    bool m_bMovedOn = false;
    int m_nWheelDelta = 0;
    CCalendarPopup* m_pPopup = nullptr;
    QString m_strSavedText;
};
