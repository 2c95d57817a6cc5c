#pragma once
// The readings of the screen benchmarks: ten years from 1 January 2005, ten a
// day, values spread over 50 to 399 mg/dL and the four meal codes.

#include <string>

#include "core/reading_record.h"
#include "platform/ole_date_time.h"
#include "platform/text_format.h"

namespace qvbench {

constexpr int kTenYearsDays = 3650;
constexpr int kReadingsADay = 10;

// Reading k (0 to 9) of day d (0 for 1 January 2005).
inline ReadingRecord TenYearsReading(int d, int k) {
    const COleDateTime first(2005, 1, 1, 0, 0, 0);
    ReadingRecord r;
    r.m_strCode = "010";
    r.m_nMealCode = 1 + k % 4;
    r.m_strDateTime = (first + COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d") +
                      platform::Format("%02d%02d", 2 * k + 3, (11 * k + d) % 60);
    r.m_strValue = platform::Format("%03d", 50 + (d * 31 + k * 47) % 350);
    r.m_nTrailer = 100;
    return r;
}

} // namespace qvbench
