#include <gtest/gtest.h>

#include <string>

#include "core/reading_text.h"

namespace {

constexpr GlucoseUnit kMg = GlucoseUnit::MgPerDl;
constexpr GlucoseUnit kMmol = GlucoseUnit::MmolPerL;

} // namespace

TEST(ReadingText, UnitOfTheProfileFlag) {
    EXPECT_EQ(GlucoseUnitOf(0), kMg);
    for (int flag : {1, 2, -1})
        EXPECT_EQ(GlucoseUnitOf(flag), kMmol) << flag;
    EXPECT_STREQ(UnitName(kMg), "mg/dL");
    EXPECT_STREQ(UnitName(kMmol), "mmol/L");
}

// mmol/L is ((v * 10000) / 1802 in integers) * 0.01, then one decimal: 120 is
// 665 hundredths, 6.65 on the single-precision factor just below, so 6.6; 180 is
// 998 hundredths, 9.98, so 10.0; 18 is 99 hundredths, so 1.0; 1 is 5 hundredths,
// below 0.1, so 0.
TEST(ReadingText, GlucoseValueInTheUnitShown) {
    const struct {
        int mgdl;
        double mmol;
    } cases[] = {{120, 6.6}, {180, 10.0}, {18, 1.0}, {72, 4.0}, {162, 9.0}, {1, 0.0}, {0, 0.0}, {600, 33.3}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GlucoseValue(c.mgdl, kMg), c.mgdl) << c.mgdl;
        EXPECT_DOUBLE_EQ(GlucoseValue(c.mgdl, kMmol), c.mmol) << c.mgdl;
    }
}

// A typed mmol/L value is a plain decimal number; the comma of Czech, German and
// French is a decimal sign like the point, never the end of the number.
TEST(ReadingText, TypedMmolValuesArePlainDecimalNumbers) {
    const struct {
        const char* text;
        bool taken;
        double mmol;
    } cases[] = {
        {"9,5", true, 9.5}, {"9.5", true, 9.5},  {"3,5", true, 3.5},     {" 12,25 ", true, 12.25},
        {"7", true, 7.0},   {"7,", true, 7.0},   {",5", true, 0.5},      {"33.3", true, 33.3},
        {"1e1", false, 0},  {"0x10", false, 0},  {"9,5,1", false, 0},    {"9.5,1", false, 0},
        {"-5.5", false, 0}, {"+5.5", false, 0},  {"5.5 mmol", false, 0}, {"5 5", false, 0},
        {"", false, 0},     {" ", false, 0},     {",", false, 0},        {"inf", false, 0},
        {"nan", false, 0},  {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        double mmol = -1.0;
        EXPECT_EQ(ParseMmolText(c.text, mmol), c.taken) << '"' << c.text << '"';
        if (c.taken)
            EXPECT_DOUBLE_EQ(mmol, c.mmol) << '"' << c.text << '"';
        else
            EXPECT_DOUBLE_EQ(mmol, -1.0) << '"' << c.text << '"'; // left as it was
    }
}

TEST(ReadingText, GlucoseTextByForm) {
    using F = GlucoseForm;
    const struct {
        int mgdl;
        GlucoseForm form;
        const char *mg, *mmol;
    } cases[] = {
        // Limits, ranges and means: the bare number, no marks.
        {99, F::Number, "99", "5.5"},
        {120, F::Number, "120", "6.6"},
        {10, F::Number, "10", "0.5"},
        {600, F::Number, "600", "33.3"},
        {0, F::Number, "0", "0.0"},
        // Daily table cells: empty for no mean, marks at the ends, three places in mg/dL.
        {0, F::TableCell, "", ""},
        {10, F::TableCell, "Lo", "Lo"},
        {600, F::TableCell, "Hi", "Hi"},
        {99, F::TableCell, " 99", "5.5"},
        {9, F::TableCell, "  9", "0.5"},
        {18, F::TableCell, " 18", "1.0"},
        {180, F::TableCell, "180", "10.0"},
        {601, F::TableCell, "601", "33.3"},
        // Printed daily table: a blank for no mean, no padding.
        {0, F::PrintedCell, " ", " "},
        {-1, F::PrintedCell, " ", " "},
        {10, F::PrintedCell, "Lo", "Lo"},
        {600, F::PrintedCell, "Hi", "Hi"},
        {99, F::PrintedCell, "99", "5.5"},
        // Printed list of readings: the unit after the number, none after the marks.
        {120, F::PrintedReading, "120 mg/dL", "6.6 mmol/L"},
        {10, F::PrintedReading, "Lo", "Lo"},
        {600, F::PrintedReading, "Hi", "Hi"},
        // The summary's highest and lowest: the unit always, no marks.
        {600, F::Extreme, "600 mg/dl", "33.3 mmol/L"},
        {10, F::Extreme, "10 mg/dl", "0.5 mmol/L"},
        {72, F::Extreme, "72 mg/dl", "4.0 mmol/L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mgdl) + " form " + std::to_string(static_cast<int>(c.form)));
        EXPECT_EQ(GlucoseText(c.mgdl, kMg, c.form), c.mg);
        EXPECT_EQ(GlucoseText(c.mgdl, kMmol, c.form), c.mmol);
    }
}

TEST(ReadingText, StoredValueKeepsItsDigitsInMgPerDl) {
    const struct {
        const char *stored, *mg, *mmol;
    } cases[] = {
        {"095", "095", "5.3"}, {"011", "011", "0.6"}, {"180", "180", "10.0"},
        {"600", "Hi", "Hi"},   {"010", "Lo", "Lo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoredGlucoseText(c.stored, kMg), c.mg) << c.stored;
        EXPECT_EQ(StoredGlucoseText(c.stored, kMmol), c.mmol) << c.stored;
    }
}

TEST(ReadingText, DatesByTheProfileFormat) {
    const COleDateTime day(2011, 3, 5, 7, 30, 0); // a Saturday
    const struct {
        int format;
        const char *dashes, *dots, *exported, *chart;
    } cases[] = {
        {0, "2011-03-05", "2011.03.05", "2011-03-05 Sat", "2011-03-05"},
        {1, "03-05-2011", "03.05.2011", "03/05/2011 Sat", "03-05-2011"},
        {2, "05-03-2011", "05.03.2011", "05/03/2011 Sat", "05-03-2011"},
        // An unknown code reads as year-month-day, except on a chart.
        {3, "2011-03-05", "2011.03.05", "2011-03-05 Sat", ""},
        {-1, "2011-03-05", "2011.03.05", "2011-03-05 Sat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(DateText(day, c.format), c.dashes);
        EXPECT_EQ(DottedDateText(day, c.format), c.dots);
        EXPECT_EQ(ExportDateText(day, c.format), c.exported);
        EXPECT_EQ(ChartDateText(day, c.format), c.chart);
    }
    // Four-digit years at both ends, a year before 1000 unpadded, an invalid date empty.
    EXPECT_EQ(DateText(COleDateTime(1000, 1, 1, 0, 0, 0), 2), "01-01-1000");
    EXPECT_EQ(DateText(COleDateTime(9999, 12, 31, 0, 0, 0), 1), "12-31-9999");
    EXPECT_EQ(DateText(COleDateTime(999, 1, 5, 0, 0, 0), 0), "999-01-05");
    COleDateTime invalid(2011, 3, 5, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(DateText(invalid, 0), "");
    EXPECT_EQ(ChartDateText(invalid, 0), "");
}

TEST(ReadingText, StoredDateAndTime) {
    const struct {
        int format;
        const char *dashes, *dots;
    } dates[] = {
        {0, "2011-03-05", "2011.03.05"},
        {1, "03-05-2011", "03.05.2011"},
        {2, "05-03-2011", "05.03.2011"},
        {7, "2011-03-05", "2011.03.05"},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(StoredDateText("201103050730", c.format), c.dashes) << c.format;
        EXPECT_EQ(StoredDateText("201103050730", c.format, '.'), c.dots) << c.format;
    }
    EXPECT_EQ(StoredDateText("2011", 0), "2011--");

    const struct {
        const char *dateTime, *h24, *h12;
        int hour, minute;
    } times[] = {
        {"201103050730", "07:30", "07:30 AM", 7, 30},  {"201103050005", "00:05", "12:05 AM", 0, 5},
        {"201103051200", "12:00", "12:00 PM", 12, 0},  {"201103051300", "13:00", "01:00 PM", 13, 0},
        {"201103052359", "23:59", "11:59 PM", 23, 59},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(StoredTimeText(c.dateTime, 1), c.h24);
        EXPECT_EQ(StoredTimeText(c.dateTime, 0), c.h12);
        const COleDateTime at(2011, 3, 5, c.hour, c.minute, 0);
        EXPECT_EQ(TimeText(at, 1), c.h24);
        EXPECT_EQ(TimeText(at, 0), c.h12);
    }
    EXPECT_EQ(StoredTimeText("", 1), ":");
}
