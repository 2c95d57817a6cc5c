#pragma once

#include "platform/ole_date_time.h"

// The eight time slots of the day.
enum TimeSlot {
    SLOT_EARLY_MORNING = 0,
    SLOT_BEFORE_MEAL_MORNING,
    SLOT_AFTER_MEAL_MORNING,
    SLOT_BEFORE_MEAL_AFTERNOON,
    SLOT_AFTER_MEAL_AFTERNOON,
    SLOT_BEFORE_MEAL_EVENING,
    SLOT_AFTER_MEAL_EVENING,
    SLOT_BEFORE_SLEEP,
};

#include <cstddef>

#include "platform/win_types.h"

// Indexes into UserProfile::m_nLimit (mg/dL). The first four entries have no
// use beyond being loaded and saved.
enum LimitIndex {
    LIMIT_LOW = 4,  // at or below: below target
    LIMIT_HIGH = 5, // at or above: excess
    LIMIT_COUNT = 6,
};

// Copies text into a fixed-width text member, cut to width - 1 bytes without
// splitting a UTF-8 character.
void SetProfileText(char* dest, std::size_t width, const CString& text);

// A user's profile, stored as the NUL-separated fields of <ID>.info. Text members
// are fixed-width, NUL-terminated; the width includes the terminator.
struct UserProfile {
    UserProfile(); // construction defaults

    // Sets the defaults used for a missing file, for a new user (name, sex and
    // birth date are left alone), and the construction defaults.
    void SetMissingFileDefaults();
    void SetNewUserDefaults();
    void SetConstructionDefaults();

    char m_szName[200];
    int m_nSex; // 0 male, 1 female
    COleDateTime m_dtBirth;
    char m_szInfo1[20];
    char m_szInfo2[20];
    char m_szMailTo[50];
    char m_szInfo3[20];
    char m_szInfo4[500];
    char m_szInfo5[200];
    char m_szInfo6[1000];
    char m_szInfo7[100];
    char m_szInfo8[100];
    char m_szInfo9[200];
    char m_szInfo10[1000];
    char m_szInfo11[100];
    char m_szInfo12[100];
    char m_szInfo13[20];
    char m_szInfo14[20];
    char m_szMailFrom[50];
    char m_szInfo15[20];
    int m_nDiabetesType; // 0 not chosen, 1 type I, 2 type II, 3 gestational, 4 other
    COleDateTime m_dtDiagnosed;
    char m_szInfo16[200];
    char m_szComplications[1000];
    int m_nFlags[6];
    char m_szInfo17[1000];
    int m_nDateFormat; // 0 Y-M-D, 1 M-D-Y, 2 D-M-Y
    int m_b24Hour;     // 1 "%H:%M", 0 "%I:%M %p"
    int m_nOption1;
    COleDateTime m_dtSlotStart[8];
    int m_bMmol; // 1 mmol/L, 0 mg/dL
    int m_nOption2;
    int m_nLimit[LIMIT_COUNT]; // mg/dL; see LimitIndex
};
