/*
 * Tests the CSV export of a user's readings in two layers. The first layer covers the pure
 * builders and field helpers, compared byte for byte against fixed text. The second covers
 * SaveCsvReportAs and ExportCsvReport, checked through the files they leave and the message texts
 * that qvtest::ModalAnswerer collects. The fixture writes the globals the report reads: the
 * current user, the profile's date, clock and unit settings, and the language separator. Each test
 * may change them further, and m_globals restores them.
 */
#include <gtest/gtest.h>

#include <QFileDialog>

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "tests/report_globals.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/csv_report.h"

namespace {

// A profile file starting with the three fields the report reads.
std::string profileBytes(const std::string& name, const std::string& sex, const std::string& birth) {
    // Fields are separated by single NUL bytes; the trailing e-mail-like field and "more" show
    // that only the first three fields reach the report.
    return name + std::string(1, '\0') + sex + std::string(1, '\0') + birth + std::string(1, '\0') + "x@y.z" +
           std::string(1, '\0') + "more";
}

// Saturday, 5 March 2011.
COleDateTime exportDay() {
    // Built with a fixed time of day, so the report's closing date line is reproducible, unlike
    // the live clock that SaveCsvReportAs uses.
    return COleDateTime(2011, 3, 5, 14, 20, 0);
}

// Holds the globals the report reads and gives them back afterwards.
class CsvReport : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_strCurrentUser = "anna01";
        // Starts from the profile's defaults before the three display settings below are pinned,
        // so no value from an earlier test leaks in.
        g_dataManager.m_profile.SetMissingFileDefaults();
        m_profile.m_nDateFormat = 0;
        m_profile.m_b24Hour = 0;
        m_profile.m_bMmol = 0;
        // Listed newest first and numbered 1 to 4 in this order; "600" and "010" show as Hi and
        // Lo, and meal codes 1, 2, 0 and 5 cover four different labels.
        m_readings = {
            qvtest::StoredReading("201103050730", 1, "095"), qvtest::StoredReading("201103041815", 2, "600"),
            qvtest::StoredReading("201103040005", 0, "010"), qvtest::StoredReading("201103031200", 5, "180")};
    }
    void writeProfile(const std::string& bytes) {
        qvtest::WriteWholeFile(m_env.userDataDir() + "/anna01.info", bytes);
    }
    // The current user's data as SaveCsvReportAs finds it.
    void useFixtureAsCurrentUser() {
        // The same three fields as m_fields, so a report saved from the file matches
        // kFixtureReport built from m_fields.
        writeProfile(profileBytes("Anna", "1", "1970-05-04"));
        g_dataManager.ReplaceReadings(m_readings);
        g_dataManager.m_profile.m_nDateFormat = 0;
        g_dataManager.m_profile.m_b24Hour = 0;
        g_dataManager.m_profile.m_bMmol = 0;
    }

    // Declared first so the test folders exist before the other members and SetUp use them.
    qvtest::IsolatedEnvironment m_env;
    UserProfile m_profile;
    std::vector<ReadingRecord> m_readings;
    // Name, sex code and birth date in the order ReadCsvPatientFields fills them; sex "1" reads as
    // Female.
    CsvPatientFields m_fields{"Anna", "1", "1970-05-04"};

private:
    // Constructed before SetUp runs, so it holds the globals as they were before this fixture
    // changed them.
    qvtest::ReportGlobals m_globals;
};

// Date format 0 and the 12-hour clock give 2011-03-05 and 07:30 AM; mg/dL values keep their stored
// three digits, and every reading line ends with an empty field after its value.
const char* const kFixtureReport = "[Patient]\n"
                                   ",Name:,Anna\n"
                                   ",ID:,anna01\n"
                                   ",Gender:,Female\n"
                                   ",Date of Birth:,1970-05-04\n"
                                   "\n"
                                   "Number,Date,Time,icon,Measuring value\n"
                                   "1,2011-03-05,07:30 AM,before meal,095,\n"
                                   "2,2011-03-04,06:15 PM,after meal,Hi,\n"
                                   "3,2011-03-04,12:05 AM,not chosen,Lo,\n"
                                   "4,2011-03-03,12:00 PM,control solution,180,\n"
                                   "\n"
                                   ",,Date:, 2011-03-05 Sat,,,\n";

TEST_F(CsvReport, ExactBytesOfASmallReport) {
    EXPECT_EQ(BuildCsvReport(m_fields, "anna01", m_readings, m_profile, exportDay()), kFixtureReport);
}

TEST_F(CsvReport, MmolAnd24HourAndOtherDateFormat) {
    m_profile.m_bMmol = 1;
    m_profile.m_b24Hour = 1;
    m_profile.m_nDateFormat = 1;
    // With mmol on, 095 becomes 5.3 and 180 becomes 10.0, matching mg/dL divided by 18 to one
    // decimal (180 / 18 = 10.0); format 1 puts the month first.
    EXPECT_EQ(BuildCsvReadingsPart(m_readings, m_profile, exportDay()),
              "\n"
              "Number,Date,Time,icon,Measuring value\n"
              "1,03-05-2011,07:30,before meal,5.3,\n"
              "2,03-04-2011,18:15,after meal,Hi,\n"
              "3,03-04-2011,00:05,not chosen,Lo,\n"
              "4,03-03-2011,12:00,control solution,10.0,\n"
              "\n"
              ",,Date:, 03/05/2011 Sat,,,\n");
}

TEST_F(CsvReport, FieldTexts) {
    for (int mmol : {0, 1}) {
        // Hi and Lo come before any unit conversion, so they read the same in both units.
        EXPECT_EQ(StoredGlucoseText("600", GlucoseUnitOf(mmol)), "Hi");
        EXPECT_EQ(StoredGlucoseText("010", GlucoseUnitOf(mmol)), "Lo");
    }
    EXPECT_EQ(StoredGlucoseText("095", GlucoseUnitOf(0)), "095");
    EXPECT_EQ(StoredGlucoseText("095", GlucoseUnitOf(1)), "5.3");
    // 11 / 18 = 0.61, shown as 0.6.
    EXPECT_EQ(StoredGlucoseText("011", GlucoseUnitOf(1)), "0.6");

    const std::vector<std::pair<int, std::string>> meals = {
        {0, "not chosen"},     {1, "before meal"},      {2, "after meal"}, {3, "after medicine"},
        {4, "after exercise"}, {5, "control solution"}, {9, ""},           {-1, ""}};
    for (const auto& m : meals)
        EXPECT_EQ(CsvMealLabel(m.first), m.second) << "meal code " << m.first;

    struct DateCase {
        int format;
        const char* date;
        const char* exported;
    };
    for (const DateCase& c :
         {DateCase{0, "2011-03-05", "2011-03-05 Sat"}, DateCase{1, "03-05-2011", "03/05/2011 Sat"},
          DateCase{2, "05-03-2011", "05/03/2011 Sat"}}) {
        // The stored date-time is yyyymmddhhmm; format 0 is year first, 1 month first, 2 day
        // first, and the export line uses slashes for formats 1 and 2.
        EXPECT_EQ(StoredDateText("201103050730", c.format), c.date) << "format " << c.format;
        EXPECT_EQ(ExportDateText(exportDay(), c.format), c.exported) << "format " << c.format;
    }

    struct TimeCase {
        const char* dateTime;
        const char* h12;
        const char* h24;
    };
    for (const TimeCase& c :
         {TimeCase{"201103050000", "12:00 AM", "00:00"}, TimeCase{"201103050159", "01:59 AM", "01:59"},
          TimeCase{"201103051200", "12:00 PM", "12:00"}, TimeCase{"201103052359", "11:59 PM", "23:59"}}) {
        EXPECT_EQ(StoredTimeText(c.dateTime, 0), c.h12) << c.dateTime;
        EXPECT_EQ(StoredTimeText(c.dateTime, 1), c.h24) << c.dateTime;
    }
    // A damaged short date-time gives short fields, never a read past its end.
    EXPECT_EQ(StoredDateText("2011", 0), "2011--");
    // An empty input still yields the separator with nothing on either side.
    EXPECT_EQ(StoredTimeText("", 1), ":");
}

TEST_F(CsvReport, LongSeparatorAndLastLineWithDayFirstDates) {
    // A two-character separator is used whole between every field, including the leading empty
    // field of each patient line.
    g_langSystemEtc.m_strCsvSeparator = ";;";
    m_profile.m_nDateFormat = 2;
    CString report = BuildCsvReport(m_fields, "anna01", {m_readings[0]}, m_profile, exportDay());
    EXPECT_NE(report.find(";;Name:;;Anna\n"), std::string::npos);
    EXPECT_NE(
        report.find(
            "\nNumber;;Date;;Time;;icon;;Measuring value\n1;;05-03-2011;;07:30 AM;;before meal;;095;;\n"),
        std::string::npos);
    // The last line keeps its layout of two empty leading fields and three empty trailing ones
    // with any separator.
    EXPECT_NE(report.find("\n\n;;;;Date:;; 05/03/2011 Sat;;;;;;\n"), std::string::npos);

    // Without a language file the key's own English default separates.
    g_langSystemEtc = CLangSystemEtc();
    // A default-constructed CLangSystemEtc separates with its key text, spelled as it stands.
    EXPECT_NE(BuildCsvPatientBlock(m_fields, "anna01").find("\nCSV SeperatorName:CSV SeperatorAnna\n"),
              std::string::npos);
    // Lines end in a bare line feed; no carriage return appears anywhere in the report.
    EXPECT_EQ(report.find('\r'), std::string::npos);
}

TEST_F(CsvReport, FieldsHoldingTheSeparatorAQuoteOrALineBreakAreQuoted) {
    struct Case {
        const char* separator;
        const char* text;
        const char* written;
    };
    // A field is quoted only when it holds the whole separator, a double quote or a line break,
    // and inner quotes are doubled; a lone ";" beside the ";;" separator, an apostrophe and an
    // empty field stay as they are.
    const Case cases[] = {
        {",", "Novak, Anna", "\"Novak, Anna\""},
        {",", "Anna \"Ann\" Novak", "\"Anna \"\"Ann\"\" Novak\""},
        {",", "Anna\nNovak", "\"Anna\nNovak\""},
        {",", "Anna\r\nNovak", "\"Anna\r\nNovak\""},
        {",", "\"", "\"\"\"\""},
        {",", "Anna; Novak", "Anna; Novak"},
        {";", "Anna; Novak", "\"Anna; Novak\""},
        {";", "Novak, Anna", "Novak, Anna"},
        {";;", "a;b", "a;b"},
        {";;", "a;;b", "\"a;;b\""},
        {",", "", ""},
        {",", "O'Brien", "O'Brien"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CsvField(c.text, c.separator), c.written) << c.text << " with " << c.separator;
        // Set per case so the patient block separates with the same separator that CsvField was
        // given.
        g_langSystemEtc.m_strCsvSeparator = c.separator;
        const std::string sep = c.separator;
        CsvPatientFields fields{c.text, "1", "1970-05-04"};
        EXPECT_NE(BuildCsvPatientBlock(fields, "anna01").find("\n" + sep + "Name:" + sep + c.written + "\n"),
                  std::string::npos)
            << c.text << " with " << c.separator;
    }

    // Language texts and meal labels go through the same rule.
    g_langSystemEtc.m_strCsvSeparator = ",";
    // Language texts and meal labels pass through the same quoting as patient fields: "No, of"
    // holds a comma and the label holds quotes.
    g_langSystemEtc.m_strNumber = "No, of";
    g_langTotalSet.m_strBeforeMeal = "before \"meal\"";
    CString report = BuildCsvReport(m_fields, "anna01", {m_readings[0]}, m_profile, exportDay());
    EXPECT_NE(report.find("\n\"No, of\",Date,Time,icon,Measuring value\n"
                          "1,2011-03-05,07:30 AM,\"before \"\"meal\"\"\",095,\n"),
              std::string::npos)
        << report;
}

TEST_F(CsvReport, ShippedEnglishFileSeparatesWithAComma) {
    // A value the language file must overwrite, so a passing check shows LoadGeneralTexts(1) set
    // the comma itself.
    g_langSystemEtc.m_strCsvSeparator = "left over";
    g_dataManager.LoadGeneralTexts(1);
    EXPECT_EQ(g_langSystemEtc.m_strCsvSeparator, ",");
    EXPECT_EQ(BuildCsvReport(m_fields, "anna01", m_readings, m_profile, exportDay()), kFixtureReport);
}

TEST_F(CsvReport, PatientFieldsReadFromTheProfileFile) {
    struct Case {
        std::string bytes;
        CsvPatientFields expected;
        const char* gender;
    };
    // Only a sex field of exactly "0" reads as Male, so "00" and an empty field read as Female;
    // fields missing from a short or empty file come back empty, and the read still succeeds.
    const std::vector<Case> cases = {
        {profileBytes("Anna Novak", "0", "1970-05-04"), {"Anna Novak", "0", "1970-05-04"}, "Male"},
        {profileBytes("Anna", "1", "1970-05-04"), {"Anna", "1", "1970-05-04"}, "Female"},
        {profileBytes("Anna", "00", "1970-05-04"),
         {"Anna", "00", "1970-05-04"},
         "Female"},                                                  // exactly "0" only
        {std::string("Anna\0", 5) + "0", {"Anna", "0", ""}, "Male"}, // ends after the sex
        {"Anna", {"Anna", "", ""}, "Female"},
        {"", {"", "", ""}, "Female"},
    };
    for (const Case& c : cases) {
        writeProfile(c.bytes);
        CsvPatientFields f;
        ASSERT_TRUE(ReadCsvPatientFields(m_env.userDataDir() + "/anna01.info", f));
        EXPECT_EQ(f.name, c.expected.name);
        EXPECT_EQ(f.sex, c.expected.sex);
        EXPECT_EQ(f.birthDate, c.expected.birthDate);
        EXPECT_NE(BuildCsvPatientBlock(f, "anna01").find(std::string(",Gender:,") + c.gender + "\n"),
                  std::string::npos);
    }
    // A huge file without a NUL is read only as far as the bound.
    writeProfile(std::string(1500000, 'A'));
    CsvPatientFields f;
    ASSERT_TRUE(ReadCsvPatientFields(m_env.userDataDir() + "/anna01.info", f));
    EXPECT_EQ(f.name.size(), 1000000u);
    // A missing file and an empty path both make the read fail.
    EXPECT_FALSE(ReadCsvPatientFields(m_env.userDataDir() + "/nobody.info", f));
    EXPECT_FALSE(ReadCsvPatientFields("", f));
}

TEST_F(CsvReport, SaveWritesTheReportAndReplacesAnExistingFile) {
    useFixtureAsCurrentUser();
    qvtest::TempDir out;
    const std::string path = out.file("export.csv");
    // Older content is put in place first, so the full-file comparison below shows it was
    // replaced, not appended to.
    qvtest::WriteWholeFile(path, "old content that is longer than nothing");
    qvtest::ModalAnswerer answerer;
    // 1 means written; the empty message list shows that success is not announced.
    EXPECT_EQ(SaveCsvReportAs(path, nullptr), 1);
    EXPECT_TRUE(answerer.texts().empty());
    std::string written = qvtest::ReadWholeFile(path);
    std::string expected = kFixtureReport;
    // The saved report stamps the current date, so the file is compared up to its closing line and
    // that line against today's text.
    const std::size_t lastLine = expected.rfind(",,Date:, ");
    EXPECT_EQ(written.substr(0, lastLine), expected.substr(0, lastLine));
    EXPECT_EQ(written.substr(lastLine),
              ",,Date:, " + ExportDateText(COleDateTime::GetCurrentTime(), 0) + ",,,\n");
}

TEST_F(CsvReport, FailuresAreReportedAndLeaveTheChosenFileAlone) {
    useFixtureAsCurrentUser();
    qvtest::TempDir out;
    const std::string path = out.file("export.csv");
    qvtest::WriteWholeFile(path, "keep me");

    { // No profile file.
        platform::RemoveFile(m_env.userDataDir() + "/anna01.info");
        qvtest::ModalAnswerer answerer;
        // -1 with the profile message, and both the existing file and a new path are left as they
        // were.
        EXPECT_EQ(SaveCsvReportAs(path, nullptr), -1);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{g_langMessages.m_strUserInfoNotOpened});
        EXPECT_EQ(qvtest::ReadWholeFile(path), "keep me");
        EXPECT_EQ(SaveCsvReportAs(out.file("new.csv"), nullptr), -1);
        EXPECT_FALSE(qvtest::FileExists(out.file("new.csv")));
    }
    { // A user ID that would leave the user data folder never names a file.
        qvtest::WriteWholeFile(m_env.userDataDir() + "/../evil.info", profileBytes("E", "0", "1"));
        // The refusal happens although a readable profile exists at that relative path, so the ID
        // itself is rejected.
        g_strCurrentUser = "../evil";
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SaveCsvReportAs(path, nullptr), -1);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{g_langMessages.m_strUserInfoNotOpened});
        g_strCurrentUser = "anna01";
    }
    { // The chosen folder does not exist: reported, not shown as exported.
        writeProfile(profileBytes("Anna", "1", "1970-05-04"));
        qvtest::ModalAnswerer answerer;
        // The profile is back, so the only failure left is the write into a missing folder.
        EXPECT_EQ(SaveCsvReportAs(out.file("missing/export.csv"), nullptr), -1);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{g_langMessages.m_strCsvNotWritten});
    }
}

TEST_F(CsvReport, AnExportBesideAPartsListThatCannotBeReadIsRefusedAndBothAreKept) {
    useFixtureAsCurrentUser();
    qvtest::TempDir out;
    const std::string path = out.file("export.csv");
    qvtest::WriteWholeFile(path, "keep me");
    // Far larger than any list an export writes: it is not read, and so not used.
    const std::string list = m_env.userDataDir() + "/csv_parts.lst";
    // 1,100,000 line feeds, past the size the list reader accepts.
    const std::string lines(1100000, '\n');
    qvtest::WriteWholeFile(list, lines);
    qvtest::ModalAnswerer answerer;
    EXPECT_EQ(SaveCsvReportAs(path, nullptr), -1);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{"The list " + list +
                                                         " of the files that unfinished saves leave behind "
                                                         "cannot be read or written (File too large).\nIt is "
                                                         "kept as it is, and no file is saved until the list "
                                                         "can be used."});
    // Only the earlier file remains in the output folder: no partial or temporary file is left
    // beside it.
    EXPECT_EQ(qvtest::Listing(out.path()), std::vector<std::string>{"export.csv"});
    EXPECT_EQ(qvtest::ReadWholeFile(path), "keep me");
    EXPECT_TRUE(qvtest::ReadWholeFile(list) == lines) << "the list changed";
}

TEST_F(CsvReport, ExportButtonWithoutReadingsShowsOnlyTheMessage) {
    writeProfile(profileBytes("Anna", "1", "1970-05-04"));
    g_dataManager.ReplaceReadings({});
    int dialogs = 0;
    // Any file dialog is counted and rejected; returning false leaves other windows, such as the
    // message box, to the answerer.
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            ++dialogs;
            dlg->reject();
            return true;
        }
        return false;
    });
    ExportCsvReport(nullptr);
    // No readings means the save dialog never opens, and only the no-data message is shown.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{"There isn't any glucose data."});
}

TEST_F(CsvReport, SaveDialogSettings) {
    QFileDialog dlg;
    // Checks save mode, the csv suffix added to bare names, and the single CSV filter.
    ConfigureCsvSaveDialog(dlg);
    EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dlg.defaultSuffix(), QStringLiteral("csv"));
    EXPECT_EQ(dlg.nameFilters(), QStringList{QStringLiteral("CSV Files (*.csv)")});
    // An existing file is replaced without a question (SaveCsvReportAs replaces it).
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontConfirmOverwrite));
}

} // namespace
