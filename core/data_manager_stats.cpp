// The statistics engine: one pass over the current user's readings fills the
// period totals and the per-slot, per-day and per-day-and-slot tables.

#include <cstring>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/data_manager.h"
#include "core/statistics_tables.h"
#include "core/work_buffers.h"
#include "platform/ole_date_time.h"

namespace {

constexpr int kRecordLength = 22;
// Whole records that fit the work buffer; longer lists go through it in batches.
constexpr int kRecordsPerBuffer = static_cast<int>(WORK_BUFFER_SIZE / kRecordLength);

// Every accumulator has the same member names, whatever their order.
template <typename Acc>
inline void accumulate(Acc& a, int v) {
    if (a.m_nSum == 0) {
        a.m_nMax = v;
        a.m_nMin = v;
    }
    a.m_nSum += v;
    a.m_nCount += 1;
    a.m_nMean = a.m_nSum / a.m_nCount;
    if (v > a.m_nMax)
        a.m_nMax = v;
    if (v < a.m_nMin)
        a.m_nMin = v;
}

// Copies text into a fixed-width field, cut or padded with blanks, so that a
// malformed reading can never shift the records after it.
inline void putField(char* out, const std::string& text, std::size_t width) {
    std::size_t n = text.size() < width ? text.size() : width;
    std::memcpy(out, text.data(), n);
    if (n < width)
        std::memset(out + n, ' ', width - n);
}

// The 22-character record of a reading, as the readings file holds it.
void serialise(const ReadingRecord& r, char* out) {
    putField(out, r.m_strCode, 3);
    out[3] = r.m_nMealCode >= 0 && r.m_nMealCode <= 9 ? static_cast<char>('0' + r.m_nMealCode) : '?';
    putField(out + 4, r.m_strDateTime, 12);
    putField(out + 16, r.m_strValue, 3);
    int t = r.m_nTrailer;
    if (t >= 0 && t <= 999) {
        out[19] = static_cast<char>('0' + t / 100);
        out[20] = static_cast<char>('0' + t / 10 % 10);
        out[21] = static_cast<char>('0' + t % 10);
    } else {
        // Out of range: the first three characters of its decimal text.
        std::string s = std::to_string(t);
        putField(out + 19, s, 3);
    }
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// atoi over a field of n characters: leading blanks, an optional sign, digits.
int fieldValue(const char* p, int n) {
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        neg = p[i++] == '-';
    int v = 0;
    while (i < n && isDigit(p[i]))
        v = v * 10 + (p[i++] - '0');
    return neg ? -v : v;
}

// The day number of a YYYYMMDD field, or false when it is not a calendar date.
bool recordDay(const char* p, long& day) {
    for (int i = 0; i < 8; ++i)
        if (!isDigit(p[i]))
            return false;
    int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    int m = (p[4] - '0') * 10 + (p[5] - '0');
    int d = (p[6] - '0') * 10 + (p[7] - '0');
    if (!IsValidCalendarDate(y, m, d))
        return false;
    day = OleDayNumber(y, m, d);
    return true;
}

void clearTables() {
    for (SlotStats& s : g_slotStats)
        s = SlotStats();
    for (SlotStats& s : g_dayStats)
        s = SlotStats();
    for (auto& row : g_slotDayStats)
        for (SlotStats& s : row)
            s = SlotStats();
    PeriodTotals::m_excess = PeriodBand();
    PeriodTotals::m_target = PeriodBand();
    PeriodTotals::m_below = PeriodBand();
    PeriodTotals::m_all = PeriodAll();
    // clear() keeps each list's capacity, so a repeated computation does not allocate.
    for (auto& list : g_dayReadings)
        list.clear();
}

enum Band { kExcess, kTarget, kBelow };

inline BandStats& bandOf(SlotStats& s, Band b) {
    return b == kExcess ? s.m_excess : b == kTarget ? s.m_target : s.m_below;
}

} // namespace

int CDataManager::CalcStatistics() {
    boost::shared_ptr<CCalcResultCtrl> work(new CCalcResultCtrl());
    if (!work->m_bValid)
        return -1;

    clearTables();
    if (m_vecReadings.empty())
        return -1;

    // The period.
    if (PeriodState::m_bExplicit == 1) {
        PeriodState::m_dtEnd = COleDateTime(PeriodState::m_nToYear, PeriodState::m_nToMonth, PeriodState::m_nToDay, 0, 0, 0);
        PeriodState::m_dtStart =
            COleDateTime(PeriodState::m_nFromYear, PeriodState::m_nFromMonth, PeriodState::m_nFromDay, 0, 0, 0);
        PeriodState::m_bExplicit = 0;
    } else {
        PeriodState::m_dtEnd =
            COleDateTime(PeriodState::m_nNewestYear, PeriodState::m_nNewestMonth, PeriodState::m_nNewestDay, 0, 0, 0);
        PeriodState::m_dtStart = PeriodState::m_dtEnd - COleDateTimeSpan(29.0);
    }
    const bool periodValid = PeriodState::m_dtStart.GetStatus() == COleDateTime::valid &&
                             PeriodState::m_dtEnd.GetStatus() == COleDateTime::valid;
    long startDay = 0, endDay = 0;
    if (periodValid) {
        startDay = OleDayNumber(PeriodState::m_dtStart.GetYear(), PeriodState::m_dtStart.GetMonth(),
                                PeriodState::m_dtStart.GetDay());
        endDay = OleDayNumber(PeriodState::m_dtEnd.GetYear(), PeriodState::m_dtEnd.GetMonth(),
                              PeriodState::m_dtEnd.GetDay());
    }
    // The per-day tables hold STAT_DAYS days; a period that is not a pair of dates
    // holds none, and neither does one that ends before it starts.
    long dayCount = periodValid ? endDay - startDay : 0;
    if (dayCount < 0)
        dayCount = 0;
    if (dayCount > STAT_DAYS)
        dayCount = STAT_DAYS;
    PeriodState::m_nDayCount = static_cast<int>(dayCount);
    if (dayCount == 0)
        return 1;

    const int low = m_profile.m_nLimit[4];
    const int high = m_profile.m_nLimit[5];
    // Only the hour of each slot start counts.
    int slotFrom[STAT_SLOTS];
    for (int k = 0; k < STAT_SLOTS; ++k)
        slotFrom[k] = 60 * m_profile.m_dtSlotStart[k].GetHour();

    const int total = static_cast<int>(m_vecReadings.size());
    for (int base = 0; base < total; base += kRecordsPerBuffer) {
        const int n = total - base < kRecordsPerBuffer ? total - base : kRecordsPerBuffer;
        char* buf = work->m_pBuffer;
        for (int j = 0; j < n; ++j)
            serialise(m_vecReadings[static_cast<std::size_t>(base + j)], buf + kRecordLength * j);
        work->m_nRecords = n;

        for (int j = 0; j < n; ++j) {
            const char* rec = buf + kRecordLength * j;
            if (rec[3] == '5') // control solution
                continue;
            long day = 0;
            if (!recordDay(rec + 4, day) || day <= startDay || day > endDay)
                continue;
            const long d = day - startDay - 1;
            if (d < 0 || d >= dayCount)
                continue; // beyond the tables' days
            const int v = fieldValue(rec + 16, 3);
            const Band band = v >= high ? kExcess : v <= low ? kBelow : kTarget;

            accumulate(PeriodTotals::m_all, v);
            accumulate(band == kExcess ? PeriodTotals::m_excess
                                       : band == kTarget ? PeriodTotals::m_target : PeriodTotals::m_below,
                       v);

            const int t = 60 * fieldValue(rec + 12, 2) + fieldValue(rec + 14, 2);
            bool inSlot[STAT_SLOTS];
            for (int k = 0; k < STAT_SLOTS; ++k) {
                inSlot[k] = k < STAT_SLOTS - 1 ? slotFrom[k] <= t && t < slotFrom[k + 1] : t >= slotFrom[k];
                if (inSlot[k]) {
                    accumulate(bandOf(g_slotStats[k], band), v);
                    accumulate(g_slotStats[k], v);
                }
            }

            const int i = base + j;
            SlotStats& dayCell = g_dayStats[d];
            accumulate(dayCell, v);
            const ReadingRecord& src = m_vecReadings[static_cast<std::size_t>(i)];
            ReadingRecord& entry = g_dayReadings[d].emplace_back();
            entry.m_nIndex = i;
            entry.m_strDateTime = src.m_strDateTime;
            entry.m_strCode = src.m_strCode;
            entry.m_nMealCode = src.m_nMealCode;
            entry.m_strTrailerText.assign(rec + 19, 3);
            entry.m_strValue = src.m_strValue;
            entry.m_nTrailer = 0;
            accumulate(bandOf(dayCell, band), v);

            for (int k = 0; k < STAT_SLOTS; ++k) {
                if (inSlot[k]) {
                    accumulate(bandOf(g_slotDayStats[k][d], band), v);
                    accumulate(g_slotDayStats[k][d], v);
                }
            }
        }
    }
    return 1;
}
