// The lines of the CSV export, built without Qt: the patient block and heading
// in another language and separator, one reading line per unit, date format and
// clock, "Hi" and "Lo", and the fields that need quotes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/language_tables.h"
#include "report/csv_report.h"
#include "tests/report_globals.h"

namespace {

UserProfile Profile(int dateFormat, int b24Hour, int bMmol) {
    UserProfile p;
    p.m_nDateFormat = dateFormat;
    p.m_b24Hour = b24Hour;
    p.m_bMmol = bMmol;
    return p;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    EXPECT_EQ(from, text.size()) << "the last line ends with its line feed";
    return lines;
}

// Monday, 2 January 2012.
COleDateTime ExportDay() {
    return COleDateTime(2012, 1, 2, 9, 41, 0);
}

class CsvLines : public ::testing::Test {
protected:
    void SetUp() override { g_langSystemEtc.m_strCsvSeparator = ","; }

    qvtest::ReportInputs m_inputs;
};

TEST_F(CsvLines, PatientBlockHeadingAndLastLineInAnotherLanguage) {
    CLangSystemEtc& t = g_langSystemEtc;
    t.m_strCsvSeparator = ";";
    t.m_strPatient = "Patient";
    t.m_strName = "Name";
    t.m_strGender = "Geschlecht";
    t.m_strMale = "m\xC3\xA4nnlich";
    t.m_strDateOfBirth = "Geburtsdatum";
    t.m_strNumber = "Nr.";
    t.m_strIcon = "Symbol";
    t.m_strMeasuringValue = "Messwert";
    g_langTotalSet.m_strDate = "Datum";
    g_langTotalSet.m_strTime = "Zeit";

    // Without readings the heading is followed by the empty line at once; the
    // last line's "Date:" is the program's own text.
    EXPECT_EQ(BuildCsvReport({"Jana Dvo\xC5\x99\xC3\xA1k", "0", "1985-11-23"}, "jana", {}, Profile(2, 0, 0),
                             ExportDay()),
              "[Patient]\n"
              ";Name:;Jana Dvo\xC5\x99\xC3\xA1k\n"
              ";ID:;jana\n"
              ";Geschlecht:;m\xC3\xA4nnlich\n"
              ";Geburtsdatum:;1985-11-23\n"
              "\n"
              "Nr.;Datum;Zeit;Symbol;Messwert\n"
              "\n"
              ";;Date:; 02/01/2012 Mon;;;\n");
}

TEST_F(CsvLines, OneReadingLineByUnitDateFormatAndClock) {
    struct Case {
        const char* dateTime;
        int meal;
        const char* value;
        int dateFormat, b24Hour, bMmol;
        const char* line;
    };
    // mmol/L is (mg/dL x 10000 / 1802, whole) / 100 with one decimal: 250 -> 13.87
    // -> 13.9; 72 -> 3.99 -> 4.0; 599 -> 33.24 -> 33.2; 11 -> 0.61 -> 0.6.
    const Case cases[] = {
        {"201112311159", 4, "250", 2, 0, 0, "1,31-12-2011,11:59 AM,after exercise,250,"},
        {"201112311159", 4, "250", 2, 0, 1, "1,31-12-2011,11:59 AM,after exercise,13.9,"},
        {"201201010005", 0, "072", 1, 1, 0, "1,01-01-2012,00:05,not chosen,072,"},
        {"201201010005", 0, "072", 1, 1, 1, "1,01-01-2012,00:05,not chosen,4.0,"},
        {"201206151300", 3, "599", 0, 0, 1, "1,2012-06-15,01:00 PM,after medicine,33.2,"},
        {"201206150000", 2, "011", 0, 0, 0, "1,2012-06-15,12:00 AM,after meal,011,"},
        {"201206150000", 2, "011", 0, 1, 1, "1,2012-06-15,00:00,after meal,0.6,"},
        // The ends of the measuring range are words in both units.
        {"201206151200", 1, "600", 0, 0, 0, "1,2012-06-15,12:00 PM,before meal,Hi,"},
        {"201206151200", 1, "600", 0, 0, 1, "1,2012-06-15,12:00 PM,before meal,Hi,"},
        {"201206152359", 5, "010", 0, 1, 0, "1,2012-06-15,23:59,control solution,Lo,"},
        {"201206152359", 5, "010", 0, 1, 1, "1,2012-06-15,23:59,control solution,Lo,"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines =
            Lines(BuildCsvReadingsPart({qvtest::StoredReading(c.dateTime, c.meal, c.value)},
                                       Profile(c.dateFormat, c.b24Hour, c.bMmol), ExportDay()));
        ASSERT_EQ(lines.size(), 5u) << c.line;
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "Number,Date,Time,icon,Measuring value");
        EXPECT_EQ(lines[2], c.line);
        EXPECT_EQ(lines[3], "");
    }
    // The export date by each date format.
    const char* const lastLines[] = {",,Date:, 2012-01-02 Mon,,,", ",,Date:, 01/02/2012 Mon,,,",
                                     ",,Date:, 02/01/2012 Mon,,,"};
    for (int format = 0; format < 3; ++format)
        EXPECT_EQ(Lines(BuildCsvReadingsPart({}, Profile(format, 0, 0), ExportDay())).back(),
                  lastLines[format]);
}

TEST_F(CsvLines, ReadingsAreNumberedInTheOrderGiven) {
    const std::vector<ReadingRecord> readings = {qvtest::StoredReading("201201020800", 1, "120"),
                                                 qvtest::StoredReading("201112302100", 2, "180"),
                                                 qvtest::StoredReading("201201010930", 0, "095")};
    const std::vector<std::string> lines =
        Lines(BuildCsvReadingsPart(readings, Profile(0, 1, 0), ExportDay()));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "1,2012-01-02,08:00,before meal,120,");
    EXPECT_EQ(lines[3], "2,2011-12-30,21:00,after meal,180,");
    EXPECT_EQ(lines[4], "3,2012-01-01,09:30,not chosen,095,");
}

TEST_F(CsvLines, FieldsWithTheSeparatorAQuoteOrALineBreakAreQuotedWhole) {
    g_langSystemEtc.m_strCsvSeparator = ";";
    g_langTotalSet.m_strAfterMeal = "nach; dem Essen";
    g_langSystemEtc.m_strMeasuringValue = "Wert \"mg\"";
    // A comma is no separator here and stays as it is; the quote inside a quoted
    // field is doubled; a line break keeps its bytes inside the quotes.
    const CString report =
        BuildCsvReport({"Dvo\xC5\x99\xC3\xA1k, Jana", "1", "1985\r\n11-23"}, "jana",
                       {qvtest::StoredReading("201112311159", 2, "250")}, Profile(0, 0, 0), ExportDay());
    EXPECT_EQ(report, "[Patient]\n"
                      ";Name:;Dvo\xC5\x99\xC3\xA1k, Jana\n"
                      ";ID:;jana\n"
                      ";Gender:;Female\n"
                      ";Date of Birth:;\"1985\r\n11-23\"\n"
                      "\n"
                      "Number;Date;Time;icon;\"Wert \"\"mg\"\"\"\n"
                      "1;2011-12-31;11:59 AM;\"nach; dem Essen\";250;\n"
                      "\n"
                      ";;Date:; 2012-01-02 Mon;;;\n");
}

} // namespace
