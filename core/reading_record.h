#pragma once

#include <vector>

#include "platform/win_types.h"

// Meal codes as stored in a reading and in the 4th character of a file record.
// Codes 3 and 4 run opposite to the order of their labels in the language files.
enum MealCode {
    MEAL_NOT_CHOSEN = 0,
    MEAL_BEFORE = 1,
    MEAL_AFTER = 2,
    MEAL_AFTER_MEDICINE = 3,
    MEAL_AFTER_EXERCISE = 4,
    MEAL_CONTROL_SOLUTION = 5, // left out of every statistic
};

// Record code of readings typed in by hand, and their trailing number.
inline constexpr const char* MANUAL_RECORD_CODE = "121";
inline constexpr int MANUAL_TRAILER = 100;

// One blood-glucose reading.
struct ReadingRecord {
    int m_nIndex = 0;         // position in m_vecReadings, in the per-day lists only
    CString m_strDateTime;    // YYYYMMDDhhmm
    CString m_strCode;        // 3-character record code
    int m_nMealCode = 0;      // MealCode
    CString m_strTrailerText; // the trailing number's three characters, per-day lists only
    CString m_strValue;       // mg/dL as three digits, "010" to "600"
    int m_nTrailer = 0;       // trailing number 0..999
    // Carried along by copies; no operation sets them.
    CString m_strSpare;
    int m_nSpare1 = 0;
    int m_nSpare2 = 0;
    int m_nSpare3 = 0;
};

// The order every list of readings is held in: descending by the text
// code + date-time + value, compared byte-wise.
bool ReadingGreater(const ReadingRecord& a, const ReadingRecord& b);

// True when the eight characters at p are digits naming a calendar date, YYYYMMDD.
bool IsCalendarDate(const char* p);
// True when the four characters at p are digits naming a time of day, hhmm.
bool IsTimeOfDay(const char* p);

// The reading with the latest date-time (the first of them in the list's order when
// several share that minute), or nullptr when no reading has a date-time of twelve
// digits that begins with a calendar date: a month 13 would otherwise end the
// default period on a day that does not exist. The first entry in ReadingGreater
// order is not the newest: that order groups by record code first, so a typed-in
// "121" reading leads whatever its date.
const ReadingRecord* FindNewestReading(const std::vector<ReadingRecord>& readings);
