#pragma once
// The parts of a date as a format writes it ("yyyy-MM-dd", "dd/MM/yyyy", "M/d/yy"):
// what each part is, where it stands in the format, how it is printed and the
// numbers it may hold. The period fields step their parts within these bounds,
// the dialogs' date field types, steps and reads its parts by them. Free of
// widgets, so that it is tested without a display.

#include <vector>

#include "platform/win_types.h"

enum class DatePartKind { Day, Month, Year, Other };

// Bounds and printing of one field of a date format ("dd", "M", "yyyy"...).
struct DateFieldSpec {
    DatePartKind kind;
    int nMin;
    int nMax;
    int nWidth; // printed with this many digits at least (leading zeros); 0 = as is
};

// The field's first letter and length decide; an empty or unknown field is
// bounded like a month.
DateFieldSpec GetDateFieldSpec(const CString& strField);

// One part of a format: a run of one letter, where it stands in the format.
struct DatePart {
    int nPos;
    int nLength;
    DateFieldSpec spec;
};

// The letter runs of a format, in the order it writes them, with their bounds;
// whatever lies between them separates them.
std::vector<DatePart> GetDateParts(const CString& strFormat);

// The number of days of a month (1 to 12) in a year from 0 to 9999, leap years
// by the Gregorian rule throughout.
int DaysInMonth(int nYear, int nMonth);
