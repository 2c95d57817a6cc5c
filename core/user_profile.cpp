#include "core/user_profile.h"

#include <cstring>

namespace {

void setSlots(COleDateTime (&slots)[8], const int (&minutes)[8]) {
    for (int k = 0; k < 8; ++k)
        slots[k].SetTime(minutes[k] / 60, minutes[k] % 60, 0);
}

void setLimits(int (&limits)[6], int low, int high) {
    const int fixed[4] = {65, 120, 100, 155};
    for (int i = 0; i < 4; ++i)
        limits[i] = fixed[i];
    limits[4] = low;
    limits[5] = high;
}

// Empties every text member except name (kept by the caller where it must be).
void clearTexts(UserProfile& p) {
    char* texts[] = {p.m_szInfo1,  p.m_szInfo2,  p.m_szMailTo, p.m_szInfo3,  p.m_szInfo4,  p.m_szInfo5,
                     p.m_szInfo6,  p.m_szInfo7,  p.m_szInfo8,  p.m_szInfo9,  p.m_szInfo10, p.m_szInfo11,
                     p.m_szInfo12, p.m_szInfo13, p.m_szInfo14, p.m_szMailFrom, p.m_szInfo15, p.m_szInfo16,
                     p.m_szComplications, p.m_szInfo17};
    for (char* t : texts)
        t[0] = '\0';
}

} // namespace

UserProfile::UserProfile() {
    std::memset(m_szName, 0, sizeof m_szName);
    clearTexts(*this);
    SetConstructionDefaults();
}

void UserProfile::SetConstructionDefaults() {
    m_szName[0] = '\0';
    clearTexts(*this);
    m_nSex = 0;
    m_dtBirth.SetDate(2002, 1, 1);
    m_nDiabetesType = 0;
    m_dtDiagnosed.SetDate(2002, 1, 1);
    for (int& f : m_nFlags)
        f = 0;
    m_nDateFormat = 1;
    m_b24Hour = 1;
    m_nOption1 = 0;
    setSlots(m_dtSlotStart, {0, 5 * 60, 8 * 60, 11 * 60, 13 * 60, 16 * 60, 17 * 60, 20 * 60 + 30});
    m_bMmol = 0;
    m_nOption2 = 0;
    setLimits(m_nLimit, 100, 160);
}

void UserProfile::SetMissingFileDefaults() {
    m_szName[0] = '\0';
    clearTexts(*this);
    m_nSex = 0;
    m_dtBirth.SetDate(1975, 1, 1);
    m_nDiabetesType = 0;
    m_dtDiagnosed.SetDate(2011, 1, 1);
    for (int& f : m_nFlags)
        f = 0;
    m_nDateFormat = 0;
    m_b24Hour = 0;
    m_nOption1 = 1;
    setSlots(m_dtSlotStart, {0, 5 * 60, 7 * 60, 11 * 60, 12 * 60, 15 * 60, 19 * 60, 21 * 60});
    m_bMmol = 0;
    m_nOption2 = 1;
    setLimits(m_nLimit, 65, 155);
}

void UserProfile::SetNewUserDefaults() {
    clearTexts(*this);
    m_nDiabetesType = 0;
    m_dtDiagnosed.SetDate(2002, 1, 1);
    for (int& f : m_nFlags)
        f = 0;
    m_nDateFormat = 0;
    m_b24Hour = 1;
    m_nOption1 = 1;
    setSlots(m_dtSlotStart, {0, 5 * 60, 7 * 60, 11 * 60, 12 * 60, 17 * 60, 19 * 60, 21 * 60});
    m_bMmol = 1;
    m_nOption2 = 1;
    setLimits(m_nLimit, 72, 162);
}
