#pragma once
// The edit box of the date-time edit control: holds the date text, steps the
// field under the caret with the arrow keys, opens the calendar with F4 and
// Alt+Down, and reports every change to the control's host.

#include <QLineEdit>

#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class CDateTimeEditCtrl;
class QFocusEvent;
class QKeyEvent;

class CDateMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CDateMaskEdit(CDateTimeEditCtrl* pOwner);

    // The program's date settings: a calendar date is written "2011-05-31", the
    // year-month-day form that the date parser reads whatever the user's locale.
    static char GetDateSeparator();
    static const CString& GetShortDateFormat();
    static CString FormatShortDate(const COleDateTime& date);

    // Tells the host the date that the text now holds.
    void NotifyDateChange();
    // One arrow-key step of the field under the caret.
    void StepField(bool bUp);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    CDateTimeEditCtrl* m_pOwner;
    BOOL m_bArrowStep = TRUE;
};
