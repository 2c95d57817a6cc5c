// The table of a date format's parts that both kinds of date field go by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/date_parts.h"

namespace {

struct PartCase {
    int nPos, nLength;
    DatePartKind kind;
    int nMin, nMax, nWidth;
};

void ExpectParts(const char* pszFormat, const std::vector<PartCase>& expected) {
    SCOPED_TRACE(pszFormat);
    const std::vector<DatePart> parts = GetDateParts(pszFormat);
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(parts[i].nPos, expected[i].nPos);
        EXPECT_EQ(parts[i].nLength, expected[i].nLength);
        EXPECT_EQ(parts[i].spec.kind, expected[i].kind);
        EXPECT_EQ(parts[i].spec.nMin, expected[i].nMin);
        EXPECT_EQ(parts[i].spec.nMax, expected[i].nMax);
        EXPECT_EQ(parts[i].spec.nWidth, expected[i].nWidth);
    }
}

} // namespace

// Each run of one letter is a part, wherever it stands and whatever parts it
// from the next; its letter and length give its kind, bounds and width.
TEST(DateParts, EachLetterRunOfAFormatIsAPartWithItsBounds) {
    const DatePartKind D = DatePartKind::Day, M = DatePartKind::Month, Y = DatePartKind::Year;
    ExpectParts("yyyy-MM-dd", {{0, 4, Y, 0, 9999, 4}, {5, 2, M, 1, 12, 2}, {8, 2, D, 1, 31, 2}});
    ExpectParts("MM/dd/yyyy", {{0, 2, M, 1, 12, 2}, {3, 2, D, 1, 31, 2}, {6, 4, Y, 0, 9999, 4}});
    ExpectParts("dd/MM/yyyy", {{0, 2, D, 1, 31, 2}, {3, 2, M, 1, 12, 2}, {6, 4, Y, 0, 9999, 4}});
    ExpectParts("d.M.yy", {{0, 1, D, 1, 31, 0}, {2, 1, M, 1, 12, 0}, {4, 2, Y, 0, 99, 2}});
    ExpectParts("dd. MM. yyyy", {{0, 2, D, 1, 31, 2}, {4, 2, M, 1, 12, 2}, {8, 4, Y, 0, 9999, 4}});
    ExpectParts("", {});
}

// The months' lengths, leap years by the Gregorian rule, also for the years
// below 100 that a year part can show.
TEST(DateParts, DaysInMonthFollowsTheMonthAndTheLeapYears) {
    const struct {
        int nYear, nMonth, nDays;
    } cases[] = {
        {2026, 1, 31},  {2026, 4, 30}, {2026, 12, 31}, {2027, 2, 28}, {2028, 2, 29},
        {1900, 2, 28},  {2000, 2, 29}, {1700, 2, 28},  {2096, 2, 29}, {2100, 2, 28},
        {9999, 12, 31}, {100, 2, 28},  {4, 2, 29},     {1, 2, 28},    {0, 2, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.nYear, c.nMonth), c.nDays) << c.nYear << "-" << c.nMonth;
}
