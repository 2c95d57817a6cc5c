#pragma once
// The lines of the comma-separated report of a user's readings: a patient block
// from the profile file, one line per reading, the export date. The export
// button and the e-mail report (views/) write what these build.
//
// Lines end with a single LF; the separator is the "CSV Seperator" text used as
// it stands. A field that holds the separator, a double quote or a line break
// is put in double quotes with its own quotes doubled, so that a spreadsheet
// still finds every field where it belongs; all others are written unchanged.

#include <vector>

#include "core/reading_record.h"
#include "core/user_profile.h"
#include "platform/ole_date_time.h"
#include "platform/win_types.h"

// The first three fields of a profile file, copied as stored up to their NUL:
// the full name, the sex ("0" male) and the birth date text.
struct CsvPatientFields {
    CString name;
    CString sex;
    CString birthDate;
};

// Reads the three fields from the start of the profile file (a bounded read); a
// file shorter than its three fields leaves the missing ones empty. False when
// the file cannot be read (or the path is empty).
bool ReadCsvPatientFields(const CString& profilePath, CsvPatientFields& fields);

// Lines 1 to 5: "[Patient]", name, ID, gender and birth date.
CString BuildCsvPatientBlock(const CsvPatientFields& fields, const CString& userId);

// Everything after the patient block: the empty line, the heading, one line per
// reading in the order given, the empty line and the export-date line.
CString BuildCsvReadingsPart(const std::vector<ReadingRecord>& readings, const UserProfile& profile,
                             const COleDateTime& exportDate);

// The whole report.
CString BuildCsvReport(const CsvPatientFields& fields, const CString& userId,
                       const std::vector<ReadingRecord>& readings, const UserProfile& profile,
                       const COleDateTime& exportDate);

// A field as the report writes it between separators.
CString CsvField(const CString& text, const CString& separator);

// A reading's meal label as the report writes it (its date, time and value are
// written as core/reading_text.h gives them).
CString CsvMealLabel(int mealCode);
