#pragma once
// Text comparisons of the extended list's column sort, as pure functions.
//
// Every compare type is a strict weak ordering over all byte strings, so a sort
// with it is well defined on any data: numbers are compared as numbers (never by
// subtraction), unparseable or not-a-number texts have a fixed place, and ties
// compare equal (the list sorts stably, so equal rows keep their order).

#include "platform/win_types.h"

// Sort flags of a column.
constexpr int LCE_SORT_ASCENDING = 1;
constexpr int LCE_SORT_DESCENDING = 2;
constexpr int LCE_SORT_TOGGLE = 4;
constexpr int LCE_SORT_FLAGS = LCE_SORT_ASCENDING | LCE_SORT_DESCENDING | LCE_SORT_TOGGLE;

// Compare types of a column.
constexpr int LCE_CMP_NONE = 0;                  // all equal
constexpr int LCE_CMP_INT = 1;                   // leading integers
constexpr int LCE_CMP_REAL = 2;                  // leading reals, by whole units
constexpr int LCE_CMP_TEXT = 3;                  // bytes
constexpr int LCE_CMP_NUMBER_OR_TEXT = 4;        // numbers first by value, then bytes
constexpr int LCE_CMP_TEXT_NOCASE = 5;           // bytes, ASCII case folded
constexpr int LCE_CMP_NUMBER_OR_TEXT_NOCASE = 6; // as 4, ties without case
constexpr int LCE_CMP_DATETIME = 7;              // parsed dates; unparseable first

// -1, 0 or 1 as the first text sorts before, with or after the second. An
// unknown compare type compares as LCE_CMP_TEXT.
int CompareListTexts(const CString& first, const CString& second, int nCompareType);

// The leading integer of a text the way atol reads it (blanks, a sign, digits),
// saturated at the 64-bit range instead of overflowing; 0 without digits.
// hasDigits (optional) tells whether any digit was read.
long long ListTextToInteger(const CString& text, bool* hasDigits = nullptr);

// The leading real number of a text the way atof reads it (blanks, a sign, a
// decimal number with an exponent, "inf", "infinity", "nan"), read without the
// locale; out-of-range values become infinity or 0. 0 when nothing parses.
double ListTextToReal(const CString& text);

// Byte comparison, and the same with ASCII letters folded to lower case.
int CompareListBytes(const CString& first, const CString& second);
int CompareListBytesNoCase(const CString& first, const CString& second);
