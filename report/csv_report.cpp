/*
 * Reads a patient's name, sex and birth date from the start of a profile file and turns them, with
 * a list of readings, into CSV text. The text has a patient block, a header row, one numbered row
 * per reading and a closing export-date line. Every field goes through CsvField, which quotes it
 * against the separator from g_langSystemEtc, and every line ends with a line feed.
 */
#include "report/csv_report.h"

#include <initializer_list>

#include "core/language_tables.h"
#include "core/reading_text.h"
#include "platform/file_io.h"
#include "platform/text_format.h"

namespace {

// The fields sit at the start of the file; the program never reads more of a
// profile than this.
constexpr std::size_t kMaxProfileBytes = 1000000;

// The next NUL-terminated field of buf from pos; pos moves past its NUL.
CString nextField(const std::string& buf, std::size_t& pos) {
    // For a buffer "Ann\0" followed by "0" (5 bytes), the calls give "Ann" (pos 4), then "0" (pos
    // 6), then empty, so a short file leaves the later fields empty.
    if (pos >= buf.size())
        return CString();
    std::size_t end = buf.find('\0', pos);
    // A last field with no NUL runs to the end of the buffer.
    if (end == std::string::npos)
        end = buf.size();
    CString field = buf.substr(pos, end - pos);
    pos = end + 1;
    return field;
}

} // namespace

bool ReadCsvPatientFields(const CString& profilePath, CsvPatientFields& fields) {
    // Cleared first, so every false return leaves all three fields empty.
    fields = CsvPatientFields();
    if (profilePath.empty())
        return false;
    std::string buf;
    platform::ReadResult r = platform::ReadFileBounded(profilePath, kMaxProfileBytes, buf);
    // A file larger than the bound still counts, since only its first fields are used.
    if (r != platform::ReadResult::Ok && r != platform::ReadResult::TooLarge)
        return false;
    std::size_t pos = 0;
    fields.name = nextField(buf, pos);
    fields.sex = nextField(buf, pos);
    fields.birthDate = nextField(buf, pos);
    return true;
}

CString CsvField(const CString& text, const CString& separator) {
    // A field is quoted when it holds the separator, a double quote, a CR or an LF. With ";" as
    // separator, a;b becomes "a;b". An empty separator is never looked for.
    const bool quote = (!separator.empty() && text.find(separator) != CString::npos) ||
                       text.find_first_of("\"\r\n") != CString::npos;
    if (!quote)
        return text;
    CString out = "\"";
    for (char c : text) {
        // Each inner quote is doubled, so say "hi" becomes "say ""hi""".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// The fields of one line, each written as CsvField gives it, joined by the
// separator and ended with a line feed.
CString csvLine(std::initializer_list<CString> fields) {
    const CString& s = g_langSystemEtc.m_strCsvSeparator;
    CString out;
    bool first = true;
    for (const CString& f : fields) {
        // The separator goes before every field but the first, so a single-field line has none.
        if (!first)
            out += s;
        out += CsvField(f, s);
        first = false;
    }
    return out + "\n";
}

} // namespace

CString BuildCsvPatientBlock(const CsvPatientFields& fields, const CString& userId) {
    const CLangSystemEtc& t = g_langSystemEtc;
    CString out;
    out += csvLine({"[" + t.m_strPatient + "]"});
    out += csvLine({"", t.m_strName + ":", fields.name});
    out += csvLine({"", "ID:", userId});
    // Only "0" maps to male; any other value, including an empty field, maps to female.
    out += csvLine({"", t.m_strGender + ":", fields.sex == "0" ? t.m_strMale : t.m_strFemale});
    out += csvLine({"", t.m_strDateOfBirth + ":", fields.birthDate});
    return out;
}

CString CsvMealLabel(int mealCode) {
    const CLangTotalSet& t = g_langTotalSet;
    switch (mealCode) {
    case MEAL_NOT_CHOSEN:
        return t.m_strNotChosen;
    case MEAL_BEFORE:
        return t.m_strBeforeMeal;
    case MEAL_AFTER:
        return t.m_strAfterMeal;
    case MEAL_AFTER_MEDICINE:
        return t.m_strAfterMedicine;
    case MEAL_AFTER_EXERCISE:
        return t.m_strAfterExercise;
    case MEAL_CONTROL_SOLUTION:
        return t.m_strControlSolution;
    default:
        return CString(); // never written by the program
    }
}

CString BuildCsvReadingsPart(const std::vector<ReadingRecord>& readings, const UserProfile& profile,
                             const COleDateTime& exportDate) {
    const CLangSystemEtc& t = g_langSystemEtc;
    // The leading line feed leaves a blank line between the patient block and the readings table.
    CString out = "\n";
    out += csvLine({t.m_strNumber, g_langTotalSet.m_strDate, g_langTotalSet.m_strTime, t.m_strIcon,
                    t.m_strMeasuringValue});
    const GlucoseUnit unit = GlucoseUnitOf(profile.m_bMmol);
    int n = 0;
    // Rows are numbered from 1, in the order of the vector.
    for (const ReadingRecord& r : readings) {
        // A separator also follows the last field.
        out += csvLine({platform::Format("%d", ++n), StoredDateText(r.m_strDateTime, profile.m_nDateFormat),
                        StoredTimeText(r.m_strDateTime, profile.m_b24Hour), CsvMealLabel(r.m_nMealCode),
                        StoredGlucoseText(r.m_strValue, unit), ""});
    }
    out += "\n";
    // With ";" as separator this line is ";;Date:; <date>;;;": seven fields, with the date
    // carrying a leading space.
    out += csvLine({"", "", "Date:", " " + ExportDateText(exportDate, profile.m_nDateFormat), "", "", ""});
    return out;
}

CString BuildCsvReport(const CsvPatientFields& fields, const CString& userId,
                       const std::vector<ReadingRecord>& readings, const UserProfile& profile,
                       const COleDateTime& exportDate) {
    // The patient block always comes first, then the readings part.
    return BuildCsvPatientBlock(fields, userId) + BuildCsvReadingsPart(readings, profile, exportDate);
}
