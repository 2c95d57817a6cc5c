#pragma once
// The date-time edit control's pure logic, free of widgets so that it is tested
// without a display: arrow-key stepping of the date field under the caret, and
// where the drop-down calendar goes on the screen.

#include "controls/date_parts.h"
#include "platform/win_types.h"

struct DateStepResult {
    CString strText; // the text after the step
    int nSelStart;   // the stepped field, selected
    int nSelLength;
};

// One arrow-key step of the field that holds the caret (nSelEnd = the end of the
// selection). The text is cut at chSeparator and each part takes the matching
// field of strShortDateFormat (cut at the same separator). A text that holds none
// of the locale's separator but is written year-month-day with '-', '/' or '.'
// (the form the hosts write) is cut at that character and stepped as year, month
// and day. The value wraps within the field's bounds; the day is not checked
// against the month.
DateStepResult StepDateField(const CString& strText, int nSelEnd, bool bUp, char chSeparator,
                             const CString& strShortDateFormat);

// Rectangles as the window system gives them: right and bottom exclusive.
struct DtRect {
    int left, top, right, bottom;
};
struct DtPoint {
    int x, y;
};

// Top-left corner of the calendar popup of size (cx, cy) for a control at rcCtrl
// (screen coordinates) whose edit starts at nEditLeft: below the control and
// left-aligned with the edit; above the control when it would pass the bottom of
// the work area; always kept inside the work area.
DtPoint PlaceCalendarPopup(const DtRect& rcCtrl, int nEditLeft, int cx, int cy, const DtRect& rcWork);
