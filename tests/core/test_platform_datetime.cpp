/*
 * Checks COleDateTime and COleDateTimeSpan: building a date from parts or from a day count,
 * checking the calendar, formatting with strftime-like codes, parsing text under the time-only and
 * date-only flags, and adding or subtracting spans. The stored m_dt counts days from 1899-12-30.
 * It keeps the time of day as a fraction read forward from the day, even when the day is negative,
 * so arithmetic and rounding around that epoch get their own cases.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/ole_date_time.h"

namespace {

// Made while the program's statics are being initialised, before any of the
// platform library's own: a date must not depend on the order of the two.
const COleDateTime kStaticDay(2012, 1, 2, 9, 41, 0);

// One fixed layout, so dates compare as plain strings in the table-driven tests.
std::string Ymd(const COleDateTime& t) {
    return t.Format("%Y-%m-%d %H:%M:%S");
}

TEST(OleDateTime, FormatCodes) {
    const COleDateTime t(2011, 3, 5, 7, 8, 9); // a Saturday
    struct Case {
        const char* fmt;
        const char* expected;
    };
    // %j counts from 1 January, so 5 March 2011 is 31 + 28 + 5 = 64. %# drops leading zeros. An
    // unknown code such as %q and a lone trailing % are copied unchanged, and an empty format
    // gives an empty string.
    const Case cases[] = {
        {"%Y", "2011"}, {"%y", "11"},       {"%m", "03"},  {"%d", "05"},           {"%H", "07"},
        {"%M", "08"},   {"%S", "09"},       {"%I", "07"},  {"%p", "AM"},           {"%j", "064"},
        {"%a", "Sat"},  {"%A", "Saturday"}, {"%b", "Mar"}, {"%B", "March"},        {"%%", "%"},
        {"%#d", "5"},   {"%#m", "3"},       {"%#j", "64"}, {"%Y%m%d", "20110305"}, {"%d.%m.%Y", "05.03.2011"},
        {"%q", "%q"},   {"100%", "100%"},   {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Format(c.fmt), c.expected) << c.fmt;

    struct Clock {
        int h, m;
        const char* expected;
    };
    const Clock clocks[] = {
        {0, 30, "12:30 AM"}, {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"}, {19, 5, "07:05 PM"}};
    for (const Clock& c : clocks)
        EXPECT_EQ(COleDateTime(2011, 3, 5, c.h, c.m, 0).Format("%I:%M %p"), c.expected);

    // For 30 February the constructor marks the object invalid rather than rolling over into
    // March; Format then gives an empty string and GetYear gives -1.
    COleDateTime bad(2011, 2, 30, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.Format("%Y-%m-%d"), "");
    EXPECT_EQ(bad.GetYear(), -1);
}

TEST(OleDateTime, ADateMadeDuringStaticInitialisationIsRight) {
    // 2 January 2012 is a Monday, and GetDayOfWeek counts Sunday as 1, so the same date must also
    // give 2.
    EXPECT_EQ(kStaticDay.Format("%Y-%m-%d %H:%M %a"), "2012-01-02 09:41 Mon");
    EXPECT_EQ(kStaticDay.GetDayOfWeek(), 2);
}

TEST(OleDateTime, FormatIgnoresTheProcessLocale) {
    // The name setlocale returns may be overwritten by the next setlocale call, so it is copied
    // before the locale changes, with C used when nothing is returned.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may not exist; then nothing changes
    EXPECT_EQ(COleDateTime(2011, 12, 1, 0, 0, 0).Format("%a %b %B %p"), "Thu Dec December AM");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(OleDateTime, SetDateTimeChecksTheCalendar) {
    struct Case {
        int y, mo, d, h, mi, s;
        bool valid;
    };
    // 1900 is not a leap year, being divisible by 100 but not by 400, while 2000 is. Year 99 and
    // year 10000 are refused while 9999 is accepted; rc is 0 only for a valid date.
    const Case cases[] = {
        {2012, 2, 29, 0, 0, 0, true},   {2011, 2, 29, 0, 0, 0, false},   {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},   {2011, 4, 31, 0, 0, 0, false},   {2011, 13, 1, 0, 0, 0, false},
        {2011, 0, 1, 0, 0, 0, false},   {2011, 1, 0, 0, 0, 0, false},    {2011, 1, 1, 24, 0, 0, false},
        {2011, 1, 1, 23, 60, 0, false}, {2011, 1, 1, 23, 59, 60, false}, {2011, 1, 1, 23, 59, 59, true},
        {99, 1, 1, 0, 0, 0, false},     {9999, 12, 31, 0, 0, 0, true},   {10000, 1, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        COleDateTime t;
        const int rc = t.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(rc == 0, c.valid) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":"
                                    << c.s;
        EXPECT_EQ(t.GetStatus() == COleDateTime::valid, c.valid);
    }
}

TEST(OleDateTime, ParseDateTime) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* expected; // nullptr: refused
    };
    const unsigned T = COleDateTime::VAR_TIMEVALUEONLY, D = COleDateTime::VAR_DATEVALUEONLY;
    // With VAR_TIMEVALUEONLY, or with a time given alone, the date becomes the epoch 1899-12-30.
    // VAR_DATEVALUEONLY drops any time and refuses text that has no date. With AM or PM the hour
    // must be 1 to 12, and 12 AM is midnight. A date keeps one separator, -, / or ., throughout.
    const Case cases[] = {
        {"2011-5-31", 0, "2011-05-31 00:00:00"},
        {"2011-05-31", D, "2011-05-31 00:00:00"},
        {"2011/5/31", 0, "2011-05-31 00:00:00"},
        {"2011.05.31", 0, "2011-05-31 00:00:00"},
        {"  2011-05-31  ", 0, "2011-05-31 00:00:00"},
        {"2011-05-31 07:30", 0, "2011-05-31 07:30:00"},
        {"2011-05-31 7:30 pm", 0, "2011-05-31 19:30:00"},
        {"2011-05-31 07:30", D, "2011-05-31 00:00:00"}, // the time is dropped
        {"07:30", T, "1899-12-30 07:30:00"},
        {"07:30", 0, "1899-12-30 07:30:00"}, // a time alone
        {"7:05:09 PM", T, "1899-12-30 19:05:09"},
        {"12:00 AM", T, "1899-12-30 00:00:00"},
        {"12:59 PM", T, "1899-12-30 12:59:00"},
        {"23:59:59", T, "1899-12-30 23:59:59"},
        {"2011-2-30", 0, nullptr},
        {"2011-02-29", D, nullptr},
        {"2011-13-01", 0, nullptr},
        {"2011-5", 0, nullptr},
        {"2011-5/31", 0, nullptr},
        {"x", 0, nullptr},
        {"", 0, nullptr},
        {"x", T, nullptr},
        {"24:00", T, nullptr},
        {"07:60", T, nullptr},
        {"13:00 PM", T, nullptr},
        {"0:30 AM", T, nullptr},
        {"07:30 XM", T, nullptr},
        {"07", T, nullptr},
        {"2011-05-31 07:30x", 0, nullptr},
        {"2011-05-31 25:00", 0, nullptr},
        {"07:30", D, nullptr}, // a date is required
        {"07:30 08:00", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" flags " + std::to_string(c.flags));
        // A start value that no case parses to, so any part kept from it would show; a refusal
        // must leave the object invalid.
        COleDateTime t(2000, 1, 1, 1, 1, 1);
        const bool ok = t.ParseDateTime(c.text, c.flags);
        EXPECT_EQ(ok, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
            EXPECT_EQ(Ymd(t), c.expected);
        } else {
            EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
        }
    }
}

TEST(OleDateTime, DayArithmeticAcrossMonthYearAndEpoch) {
    struct Case {
        COleDateTime from;
        double days;
        const char* expected;
    };
    const Case cases[] = {
        {COleDateTime(2011, 2, 28, 0, 0, 0), 1, "2011-03-01 00:00:00"},
        {COleDateTime(2012, 2, 28, 0, 0, 0), 1, "2012-02-29 00:00:00"},
        {COleDateTime(2011, 12, 31, 12, 0, 0), 1, "2012-01-01 12:00:00"},
        {COleDateTime(2011, 3, 1, 0, 0, 0), -1, "2011-02-28 00:00:00"},
        {COleDateTime(2011, 3, 31, 0, 0, 0), -29, "2011-03-02 00:00:00"},
        {COleDateTime(2011, 1, 1, 0, 0, 0), -1, "2010-12-31 00:00:00"},
        {COleDateTime(1900, 1, 1, 0, 0, 0), -3, "1899-12-29 00:00:00"},
        {COleDateTime(1899, 12, 29, 6, 0, 0), 1, "1899-12-30 06:00:00"},
        {COleDateTime(1899, 12, 29, 18, 0, 0), 0.5, "1899-12-30 06:00:00"},
        {COleDateTime(1899, 12, 30, 6, 0, 0), -0.5, "1899-12-29 18:00:00"},
        {COleDateTime(1899, 12, 28, 23, 0, 0), 2.25, "1899-12-31 05:00:00"},
        {COleDateTime(2011, 3, 5, 0, 0, 0), 1096, "2014-03-05 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ymd(c.from) + " + " + std::to_string(c.days));
        // Spans must add elapsed time, not raw m_dt. 1899-12-29 18:00 is stored as -1.75, and
        // -1.75 + 0.5 = -1.25 would be 1899-12-29 06:00, while the expected 1899-12-30 06:00 is
        // stored as 0.25.
        const COleDateTime r = c.from + COleDateTimeSpan(c.days);
        EXPECT_EQ(Ymd(r), c.expected);
        // Back again, and the difference is the span.
        EXPECT_EQ(Ymd(r - COleDateTimeSpan(c.days)), Ymd(c.from));
        EXPECT_NEAR((r - c.from).GetTotalDays(), c.days, 1e-6);
    }
    // The stored value is days since the epoch, the time its fraction on either side.
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
    // Day -1 plus the 06:00 quarter, counted forward, gives -1.25 rather than the linear -0.75.
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
    EXPECT_EQ(COleDateTime(1900, 1, 1, 18, 0, 0).m_dt, 2.75);
    EXPECT_EQ((COleDateTime(1900, 1, 1, 0, 0, 0) - COleDateTime(1899, 12, 29, 0, 0, 0)).GetDays(), 3);
    EXPECT_EQ((COleDateTime(2011, 3, 31, 0, 0, 0) - COleDateTime(2011, 3, 2, 0, 0, 0)).GetDays(), 29);
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(1, 6, 0, 0).GetTotalDays(), 1.25);
    // Arithmetic on an invalid date stays invalid.
    EXPECT_EQ((COleDateTime(2011, 2, 30, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);
}

TEST(OleDateTime, RoundingToTheSecondCarriesIntoTheNextDay) {
    struct Case {
        double dt;
        const char* expected;
    };
    // Values are rounded to the nearest second before the date is taken, so a round-up can carry
    // into the next day. 1.0 - 1e-9 falls under a millisecond short of day 1 and reads as
    // 1899-12-31 00:00:00.
    const Case cases[] = {
        {1.0 - 1e-9, "1899-12-31 00:00:00"},
        {40000.5 + 0.4 / 86400, "2009-07-06 12:00:00"},
        {40000.99999999, "2009-07-07 00:00:00"},
        {-1.99999999, "1899-12-30 00:00:00"}, // 29 December, a hair before midnight
        {-2.5, "1899-12-28 12:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ymd(COleDateTime(c.dt)), c.expected) << c.dt;
}

TEST(OleDateTime, DayOfWeekAndDayOfYear) {
    struct Case {
        int y, m, d;
        int dayOfWeek; // 1 = Sunday
        int dayOfYear;
    };
    const Case cases[] = {
        {1899, 12, 30, 7, 364}, {1899, 12, 29, 6, 363}, {1899, 12, 31, 1, 365}, {1900, 1, 1, 2, 1},
        {1970, 1, 1, 5, 1},     {2000, 1, 1, 7, 1},     {2011, 3, 5, 7, 64},    {2011, 3, 6, 1, 65},
        {2012, 12, 31, 2, 366}, {1850, 6, 15, 7, 166},
    };
    for (const Case& c : cases) {
        // 13:00 keeps a non-zero time fraction, so the weekday and the day of the year must come
        // from the day alone, before the epoch too, as for 1850.
        const COleDateTime t(c.y, c.m, c.d, 13, 0, 0);
        EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t.GetDayOfYear(), c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(OleDateTime, TimeOfDayParts) {
    // Given only a time, the object reads as the epoch date 1899-12-30 at that time; SetTime
    // returns 0 on success.
    COleDateTime t;
    ASSERT_EQ(t.SetTime(20, 30, 15), 0);
    EXPECT_EQ(t.GetHour(), 20);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 15);
    EXPECT_EQ(t.GetYear(), 1899);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 30);
    EXPECT_EQ(t.Format("%H:%M:%S"), "20:30:15");
}

} // namespace
