/*
 * Fills a profile with one of three default sets and copies text into its fixed-width fields. The
 * constructor zeroes every text byte and then applies the construction defaults. The other two
 * setters only empty the texts by their first byte and overwrite the settings, slot starts and
 * limits.
 */
#include "core/user_profile.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns minutes past midnight into slot start times: 20 * 60 + 30 = 1230 gives 20:30.
void setSlots(COleDateTime (&slots)[8], const int (&minutes)[8]) {
    for (int k = 0; k < 8; ++k)
        slots[k].SetTime(minutes[k] / 60, minutes[k] % 60, 0);
}

void setLimits(int (&limits)[LIMIT_COUNT], int low, int high) {
    // The entries below LIMIT_LOW hold the same values in every default set; only the low and high
    // limits differ.
    const int fixed[LIMIT_LOW] = {65, 120, 100, 155};
    for (int i = 0; i < LIMIT_LOW; ++i)
        limits[i] = fixed[i];
    limits[LIMIT_LOW] = low;
    limits[LIMIT_HIGH] = high;
}

// Empties every text member except name (kept by the caller where it must be);
// wholly when asked, so that copies of a fresh profile carry no stray bytes.
void clearTexts(UserProfile& p, bool wholly = false) {
#define QV_TEXT(m)                                                                                           \
    { p.m, sizeof p.m }
    struct {
        char* text;
        std::size_t width;
    } texts[] = {QV_TEXT(m_szInfo1),  QV_TEXT(m_szInfo2),  QV_TEXT(m_szMailTo),        QV_TEXT(m_szInfo3),
                 QV_TEXT(m_szInfo4),  QV_TEXT(m_szInfo5),  QV_TEXT(m_szInfo6),         QV_TEXT(m_szInfo7),
                 QV_TEXT(m_szInfo8),  QV_TEXT(m_szInfo9),  QV_TEXT(m_szInfo10),        QV_TEXT(m_szInfo11),
                 QV_TEXT(m_szInfo12), QV_TEXT(m_szInfo13), QV_TEXT(m_szInfo14),        QV_TEXT(m_szMailFrom),
                 QV_TEXT(m_szInfo15), QV_TEXT(m_szInfo16), QV_TEXT(m_szComplications), QV_TEXT(m_szInfo17)};
#undef QV_TEXT
    // A partial clear writes only the first byte, which empties the NUL-terminated text but leaves
    // the bytes behind it.
    for (auto& t : texts) {
        if (wholly)
            std::memset(t.text, 0, t.width);
        else
            t.text[0] = '\0';
    }
}

} // namespace

UserProfile::UserProfile() {
    // The name is not in clearTexts' list, so it is zeroed here.
    std::memset(m_szName, 0, sizeof m_szName);
    clearTexts(*this, true);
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
    // This is the only default set that starts in mmol/L.
    m_bMmol = 1;
    m_nOption2 = 1;
    setLimits(m_nLimit, 72, 162);
}

void SetProfileText(char* dest, std::size_t width, const CString& text) {
    // Keeps a byte for the terminator, so width 20 takes at most 19 bytes; width must be at least
    // 1.
    std::size_t n = std::min(text.size(), width - 1);
    // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx). With "é" (C3
    // A9) and width 2, n starts at 1, text[1] is a continuation byte, so n becomes 0 and nothing
    // is stored. Text that fits is never trimmed.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    // Zero-fills the whole field first, so the copy ends in a NUL and no older bytes remain.
    std::memset(dest, 0, width);
    std::memcpy(dest, text.data(), n);
}
