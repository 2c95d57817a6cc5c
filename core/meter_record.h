#pragma once
// The 22-byte record the meter sends: code 3, meal code 1, YYMMDD 6, hhmm 4,
// value 3, trailing number 3, two check bytes.

#include <string>

inline constexpr int METER_RECORD_LENGTH = 22;

// The check bytes match: s is the sum of (byte - 48) over bytes 0..19 modulo 256;
// byte 20 must equal s and byte 21 the whole number 2 x s.
bool MeterCheckBytesMatch(const char* record);
// The record can become a reading that the readings file holds as it was sent:
// its code three characters a record holds (no blank, control or non-ASCII
// byte), its meal code a digit, its value and trailing number three digits each,
// its date (year 2000 + YY) a calendar date and its time a time of day.
bool MeterRecordReadable(const char* record);
// Both of the above.
bool MeterRecordPasses(const char* record);

// The readings-file record of a meter record: "20" before the date, the value
// clamped to "010" (10 or less, or not a number) and "600" (600 or more), the
// check bytes dropped.
std::string ConvertMeterRecord(const char* record);

#include <vector>

#include "core/reading_record.h"

// Removes from downloaded, earliest first, one reading for every reading of
// existing that has the same code, date-time, value and trailing number (the
// meal code is not compared).
void DropKnownReadings(const std::vector<ReadingRecord>& existing, std::vector<ReadingRecord>& downloaded);
// Adds the readings to a list that is in ReadingGreater order, keeping that order.
void MergeSortedReadings(std::vector<ReadingRecord>& readings, const std::vector<ReadingRecord>& added);
