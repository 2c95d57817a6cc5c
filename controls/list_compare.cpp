/*
 * Orders the texts of list cells: CompareListTexts picks one comparison by its compare type and
 * always returns -1, 0 or 1. The number readers skip leading blanks and one sign, then read the
 * number at the front, so trailing text is ignored and text without a number reads as 0. Integers
 * past the long long range saturate at its limits; reals past the double range become infinity or
 * zero. Text compares by unsigned bytes, and the no-case form folds only the ASCII letters A to Z.
 */
#include "controls/list_compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/ole_date_time.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

template <typename T> int Sign3(const T& a, const T& b) {
    return (a < b) ? -1 : (b < a) ? 1 : 0;
}

// Decimal exponent estimate of an out-of-range number text: positive for an
// overflow, zero or negative for an underflow.
long long MagnitudeOf(const char* p, const char* end) {
    long long intDigits = 0;
    long long leadingFractionZeros = 0;
    bool seenNonZero = false;
    for (; p < end && IsDigit(*p); ++p) {
        if (*p != '0' || seenNonZero) {
            seenNonZero = true;
            ++intDigits;
        }
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            if (seenNonZero)
                continue;
            if (*p == '0')
                ++leadingFractionZeros;
            else
                seenNonZero = true;
        }
    }
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        // Exponent digits stop accumulating once the value reaches a million, so a very long
        // exponent cannot overflow; the sign still applies.
        for (; p < end && IsDigit(*p); ++p)
            if (exponent < 1000000)
                exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    // Example: "12.5e3" gives 2 whole digits plus 3 = 5; "0.004e-320" gives -2 leading fraction
    // zeros minus 320 = -322.
    return (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
}

int CompareReal(const CString& a, const CString& b) {
    // Whole units decide, so values within one unit compare equal; not-a-number
    // texts sort before every number.
    const double x = ListTextToReal(a);
    const double y = ListTextToReal(b);
    const bool xNan = std::isnan(x);
    const bool yNan = std::isnan(y);
    if (xNan || yNan)
        return (xNan && yNan) ? 0 : (xNan ? -1 : 1);
    // Example: 1.2 and 1.9 both floor to 1 and compare equal; -0.5 floors to -1 and sorts before
    // 0.3.
    return Sign3(std::floor(x), std::floor(y));
}

int CompareNumberOrText(const CString& a, const CString& b, bool noCase) {
    // Texts that start with a number come first, ordered by that number; ties and
    // texts without a number are ordered by their text.
    bool aNumber = false;
    bool bNumber = false;
    const long long x = ListTextToInteger(a, &aNumber);
    const long long y = ListTextToInteger(b, &bNumber);
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    if (aNumber && x != y)
        return Sign3(x, y);
    return noCase ? CompareListBytesNoCase(a, b) : CompareListBytes(a, b);
}

int CompareDateTime(const CString& a, const CString& b) {
    COleDateTime x;
    COleDateTime y;
    const bool xValid = x.ParseDateTime(a);
    const bool yValid = y.ParseDateTime(b);
    // A text that does not parse as a date sorts before every valid one, and two such texts
    // compare equal.
    if (xValid != yValid)
        return xValid ? 1 : -1;
    if (!xValid)
        return 0;
    return Sign3(x.m_dt, y.m_dt);
}

} // namespace

long long ListTextToInteger(const CString& text, bool* hasDigits) {
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    long long value = 0; // accumulated as a negative number: its range is the larger one
    bool digits = false;
    bool saturated = false;
    for (; IsDigit(*p); ++p) {
        digits = true;
        const int d = *p - '0';
        // value * 10 - d stays at or above kMin exactly when value >= (kMin + d) / 10, because the
        // division truncates toward zero. With value -922337203685477580, d 8 still fits and gives
        // kMin, while d 9 saturates.
        if (!saturated && value >= (kMin + d) / 10)
            value = value * 10 - d;
        else
            saturated = true;
    }
    if (hasDigits)
        *hasDigits = digits;
    if (saturated)
        return negative ? kMin : kMax;
    if (negative)
        return value;
    // Without a minus sign, "9223372036854775808" accumulates exactly kMin, which cannot be
    // negated, so it reads as kMax.
    return value == kMin ? kMax : -value;
}

double ListTextToReal(const CString& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // A second sign is refused here, because from_chars would accept the '-' of a text such as
    // "+-5". Such a text, like an empty remainder, reads as 0.
    if (p >= end || *p == '+' || *p == '-')
        return 0.0;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return 0.0;
    if (r.ec == std::errc::result_out_of_range)
        value = MagnitudeOf(p, r.ptr) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

int CompareListBytes(const CString& first, const CString& second) {
    const int c = first.compare(second); // char_traits<char> compares as unsigned bytes
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareListBytesNoCase(const CString& first, const CString& second) {
    const std::size_t n = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(first[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(second[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter one sorts first.
    return Sign3(first.size(), second.size());
}

int CompareListTexts(const CString& first, const CString& second, int nCompareType) {
    switch (nCompareType) {
    case LCE_CMP_NONE:
        return 0;
    case LCE_CMP_INT:
        return Sign3(ListTextToInteger(first), ListTextToInteger(second));
    case LCE_CMP_REAL:
        return CompareReal(first, second);
    case LCE_CMP_NUMBER_OR_TEXT:
        return CompareNumberOrText(first, second, false);
    case LCE_CMP_TEXT_NOCASE:
        return CompareListBytesNoCase(first, second);
    case LCE_CMP_NUMBER_OR_TEXT_NOCASE:
        return CompareNumberOrText(first, second, true);
    case LCE_CMP_DATETIME:
        return CompareDateTime(first, second);
    case LCE_CMP_TEXT:
    // Unknown compare types fall back to the byte order of LCE_CMP_TEXT.
    default:
        return CompareListBytes(first, second);
    }
}
