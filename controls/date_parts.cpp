/*
 * Splits a date format into its letter runs, each with its kind, range and printed width, and
 * counts the days of a month. GetDateParts measures each run of one repeated character, skips the
 * runs that are not letters, and asks GetDateFieldSpec for the bounds of the rest.
 */
#include "controls/date_parts.h"

#include <cctype>

#include "platform/ole_date_time.h"

DateFieldSpec GetDateFieldSpec(const CString& strField) {
    if (strField.empty())
        return {DatePartKind::Other, 1, 12, 2};
    const int nLen = static_cast<int>(strField.size());
    // Only a two-letter run prints with a leading zero: "MM" gives 2, "M" or "ddd" give 0.
    const int nTwoOrAsIs = nLen == 2 ? 2 : 0;
    switch (strField[0]) {
    case 'd':
    case 'D':
        return {DatePartKind::Day, 1, 31, nTwoOrAsIs};
    case 'M':
    case 'm':
        return {DatePartKind::Month, 1, 12, nTwoOrAsIs};
    case 'y':
    case 'Y':
        if (nLen == 1)
            return {DatePartKind::Year, 0, 9, 0};
        if (nLen == 2)
            return {DatePartKind::Year, 0, 99, 2};
        // "yyy" shows the full year as "yyyy" does; longer runs too.
        return {DatePartKind::Year, 0, 9999, 4};
    default:
        return {DatePartKind::Other, 1, 12, nTwoOrAsIs};
    }
}

std::vector<DatePart> GetDateParts(const CString& strFormat) {
    std::vector<DatePart> parts;
    const int nSize = static_cast<int>(strFormat.size());
    for (int i = 0; i < nSize;) {
        const char c = strFormat[static_cast<std::size_t>(i)];
        int n = 1;
        // At i = 5 in "yyyy-MM-dd" this counts n = 2 for "MM".
        while (i + n < nSize && strFormat[static_cast<std::size_t>(i + n)] == c)
            ++n;
        // A separator run such as "-" or "//" is skipped whole.
        if (std::isalpha(static_cast<unsigned char>(c)))
            parts.push_back({i, n,
                             GetDateFieldSpec(strFormat.substr(static_cast<std::size_t>(i),
                                                               static_cast<std::size_t>(n)))});
        i += n;
    }
    return parts;
}

int DaysInMonth(int nYear, int nMonth) {
    // Leap years come back every 400 years: a year below the calendar's own
    // range is counted as the one 400 years on.
    const int nRuleYear = nYear < 100 ? nYear + 400 : nYear;
    int nDays = 28;
    // Counts up from 28 until the next day fails; year 50 is tested as year 450.
    while (nDays < 31 && IsValidCalendarDate(nRuleYear, nMonth, nDays + 1))
        ++nDays;
    return nDays;
}
