#pragma once
// The 22-character record of a readings file: code 3, meal code 1, date 8 (YYYYMMDD),
// time 4 (hhmm), value 3, trailing number 3, with nothing between records.

#include <cstddef>
#include <string>
#include <vector>

#include "core/reading_record.h"

inline constexpr std::size_t READING_RECORD_LENGTH = 22;

// Builds a reading from the READING_RECORD_LENGTH bytes at p, taken as they stand:
// a blank, a letter or a NUL inside the record stays where it is. The meal code is
// the digit at offset 3 (a non-digit gives 0); the trailing number is the decimal
// value of the last three characters (leading blanks skipped, a non-digit ends it).
ReadingRecord ParseReadingRecord(const char* p);

// True when every byte is one a record can hold: a printable character, no blank,
// no line end, no NUL. A file with anything else (CR LF line ends, a binary file)
// has its records out of step: saving it would scramble it for good.
bool HoldsOnlyRecordCharacters(const std::string& bytes);

// Appends a reading for every whole record of bytes; a partial record at the end
// is ignored.
void ParseReadingRecords(const std::string& bytes, std::vector<ReadingRecord>& out);

// Appends the reading's record to out. A field that does not fit its width
// (code 3, meal code one digit, date-time 12, value 3, trailing number in three
// characters) or holds a byte HoldsOnlyRecordCharacters refuses appends nothing
// and returns false, so no record is ever written out of step or that its reader
// would take for damage.
bool AppendReadingRecord(const ReadingRecord& r, std::string& out);
