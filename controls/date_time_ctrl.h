#pragma once
// The standard date picker of the dialogs: a date edit with a calendar drop-down,
// showing and taking its date in one of the profile's three date formats. A text
// that names no real day (30 February) reads back as no date, so the host can
// give its own date message. Digits typed after a click fill the date one part
// at a time (CDatePartTyping).

#include <QDateEdit>
#include <QRect>

#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class CDateTimeCtrl : public QDateEdit {
    Q_OBJECT
public:
    explicit CDateTimeCtrl(QWidget* parent = nullptr);

    // 0 year-month-day ("1980-05-17"), 1 month/day/year ("05/17/1980"),
    // 2 day/month/year ("17/05/1980"); any other value falls back to 0.
    void SetDateFormat(int nDateFormat);
    static QString DisplayFormat(int nDateFormat);

    // An invalid date leaves the shown date unchanged and returns FALSE.
    BOOL SetTime(const COleDateTime& time);
    // TRUE with the shown text's date (midnight); FALSE, status invalid, when the
    // text names no day.
    BOOL GetTime(COleDateTime& timeDest) const;

    CString GetWindowText() const;

protected:
    // The date edit would quietly make 30 February the 29th (and may keep the
    // old day of a whole pasted date): a text naming no real day is kept as
    // typed (intermediate), so that reading it gives no date.
    // A whole date typed or pasted is taken as it stands.
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    // Leaving the field with a year, a month and a day typed keeps them on
    // screen, not the last date, also where they name none (a month "00").
    void focusOutEvent(QFocusEvent* event) override;
    // F4 and Alt+Down open the calendar, as the screens' date fields do.
    void keyPressEvent(QKeyEvent* event) override;
    // A press on the arrow opens the calendar.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The text's three numbers in the order of the display format.
    bool DateFields(const QString& text, int& year, int& month, int& day) const;
    // The text names a year, a month and a day, but no real day.
    bool IsImpossibleDate(const QString& text) const;
    // The date of a whole text in the display format; invalid otherwise.
    QDate WholeDate(const QString& text) const;
    void ShowCalendar();
    // Where the arrow that opens the calendar is; empty without one.
    QRect ArrowRect() const;
    bool m_bOwnCalendar = false;
};
