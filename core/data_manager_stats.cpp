// The statistics engine: one pass over the current user's readings fills the
// period totals and the per-slot, per-day and per-day-and-slot tables.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/data_manager.h"
#include "core/statistics_tables.h"
#include "core/user_profile.h"
#include "core/work_buffers.h"
#include "platform/ole_date_time.h"

namespace {

// Every accumulator has the same member names, whatever their order. The mean,
// sum / count truncated, is set once all values are in (finishMean): it only
// ever depends on the final sum and count.
template <typename Acc> inline void accumulate(Acc& a, int v) {
    if (a.m_nSum == 0) {
        a.m_nMax = v;
        a.m_nMin = v;
    }
    a.m_nSum += v;
    a.m_nCount += 1;
    if (v > a.m_nMax)
        a.m_nMax = v;
    if (v < a.m_nMin)
        a.m_nMin = v;
}

template <typename Acc> inline void finishMean(Acc& a) {
    if (a.m_nCount != 0)
        a.m_nMean = a.m_nSum / a.m_nCount;
}

inline void finishMeans(SlotStats& s) {
    if (s.m_nCount == 0)
        return; // nothing was accumulated, into the bands either
    finishMean(s);
    finishMean(s.m_excess);
    finishMean(s.m_target);
    finishMean(s.m_below);
}

// Copies text into a fixed-width field, cut or padded with blanks, so that a
// malformed reading can never shift the records after it.
template <std::size_t Width> inline void putField(char* out, const std::string& text) {
    if (text.size() >= Width) {
        std::memcpy(out, text.data(), Width); // the usual case, a fixed-size copy
        return;
    }
    std::memcpy(out, text.data(), text.size());
    std::memset(out + text.size(), ' ', Width - text.size());
}

// The 22-character record of a reading, as the readings file holds it.
void serialise(const ReadingRecord& r, char* out) {
    putField<3>(out, r.m_strCode);
    out[3] = r.m_nMealCode >= 0 && r.m_nMealCode <= 9 ? static_cast<char>('0' + r.m_nMealCode) : '?';
    putField<12>(out + 4, r.m_strDateTime);
    putField<3>(out + 16, r.m_strValue);
    int t = r.m_nTrailer;
    if (t >= 0 && t <= 999) {
        out[19] = static_cast<char>('0' + t / 100);
        out[20] = static_cast<char>('0' + t / 10 % 10);
        out[21] = static_cast<char>('0' + t % 10);
    } else {
        // Out of range: the first three characters of its decimal text.
        putField<3>(out + 19, std::to_string(t));
    }
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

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

// The slots a reading at minute t of the day is in, one bit per slot. Each slot is
// tested on its own: with starts out of order a reading may be in several or none.
inline unsigned slotsOf(const int (&slotFrom)[STAT_SLOTS], int t) {
    unsigned mask = 0;
    for (int k = 0; k < STAT_SLOTS; ++k) {
        const bool in = k < STAT_SLOTS - 1 ? slotFrom[k] <= t && t < slotFrom[k + 1] : t >= slotFrom[k];
        mask |= static_cast<unsigned>(in) << k;
    }
    return mask;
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

// How many days of the per-day tables the last computation wrote; the days past
// them are empty. All of them before the first computation.
long g_daysWritten = STAT_DAYS;

// Nothing of an earlier computation is left. Only the days it wrote are cleared:
// all 1,100 of them are most of a short period's cost, more so after a load has
// pushed them out of the cache. A day list keeps its capacity, so a repeated
// period appends its entries without allocating.
void clearTables() {
    for (SlotStats& s : g_slotStats)
        s = SlotStats();
    std::fill(g_dayStats, g_dayStats + g_daysWritten, SlotStats());
    for (auto& row : g_slotDayStats)
        std::fill(row, row + g_daysWritten, SlotStats());
    std::for_each(g_dayReadings, g_dayReadings + g_daysWritten, [](auto& list) { list.clear(); });
    g_daysWritten = 0;
    PeriodTotals::m_excess = PeriodBand();
    PeriodTotals::m_target = PeriodBand();
    PeriodTotals::m_below = PeriodBand();
    PeriodTotals::m_all = PeriodAll();
}

// The work object, made on the first computation and kept: making one zero-fills
// a megabyte, more than the rest of a computation costs. Null when it cannot be made.
CCalcResultCtrl* workObject() {
    static std::unique_ptr<CCalcResultCtrl> work;
    if (!work || !work->m_bValid)
        work.reset(new (std::nothrow) CCalcResultCtrl());
    return work && work->m_bValid ? work.get() : nullptr;
}

// The first eight bytes of a reading's key after its code (date-time, then value)
// against an eight-digit date, as ReadingGreater orders keys: byte-wise, a
// shorter key below a longer one it begins. <0, 0 or >0.
int compareDate(const ReadingRecord& r, const char* date) {
    char prefix[8];
    const std::size_t fromTime = std::min<std::size_t>(r.m_strDateTime.size(), 8);
    std::memcpy(prefix, r.m_strDateTime.data(), fromTime);
    const std::size_t fromValue = std::min<std::size_t>(r.m_strValue.size(), 8 - fromTime);
    std::memcpy(prefix + fromTime, r.m_strValue.data(), fromValue);
    const std::size_t n = fromTime + fromValue;
    if (int c = std::memcmp(prefix, date, n))
        return c;
    return n < 8 ? -1 : 0;
}

// std::partition_point searched outward from first: a point near first costs a
// few looks at readings next to each other.
template <typename It, typename Pred> It gallopingPartitionPoint(It first, It last, Pred pred) {
    std::ptrdiff_t n = last - first;
    std::ptrdiff_t step = 1;
    while (step < n && pred(first[step])) {
        first += step;
        n -= step;
        step *= 2;
    }
    return std::partition_point(first, first + std::min(step, n), pred);
}

// The positions of the readings that may fall in the period, from the start's
// date (excluded) to the end's (included), as ranges. In ReadingGreater order,
// with codes of one length, the readings of one record code stand together,
// newest first, so two searches in each code's group find its readings of the
// period: a calendar date's digits order as its days do. The readings of the
// ranges still pass every check of a whole scan.
std::vector<std::pair<std::size_t, std::size_t>> periodRanges(const std::vector<ReadingRecord>& readings,
                                                              const std::vector<std::size_t>& groupStarts,
                                                              const char* startDate, const char* endDate) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t g = 0; g < groupStarts.size(); ++g) {
        const auto begin = readings.begin() + static_cast<std::ptrdiff_t>(groupStarts[g]);
        const auto end = g + 1 < groupStarts.size()
                             ? readings.begin() + static_cast<std::ptrdiff_t>(groupStarts[g + 1])
                             : readings.end();
        const auto first = gallopingPartitionPoint(
            begin, end, [&](const ReadingRecord& r) { return compareDate(r, endDate) > 0; });
        const auto last = gallopingPartitionPoint(
            first, end, [&](const ReadingRecord& r) { return compareDate(r, startDate) > 0; });
        if (first != last)
            ranges.emplace_back(first - readings.begin(), last - readings.begin());
    }
    return ranges;
}

enum Band { kExcess, kTarget, kBelow };

constexpr BandStats SlotStats::*kBandOf[3] = {&SlotStats::m_excess, &SlotStats::m_target,
                                              &SlotStats::m_below};
constexpr PeriodBand* kTotalOf[3] = {&PeriodTotals::m_excess, &PeriodTotals::m_target,
                                     &PeriodTotals::m_below};

inline BandStats& bandOf(SlotStats& s, Band b) {
    return s.*kBandOf[b];
}

// The period: the explicit dates when asked for (once), otherwise the 30 days
// ending with the newest reading's day.
void setPeriodDates() {
    if (PeriodState::m_bExplicit == 1) {
        PeriodState::m_dtEnd =
            COleDateTime(PeriodState::m_nToYear, PeriodState::m_nToMonth, PeriodState::m_nToDay, 0, 0, 0);
        PeriodState::m_dtStart = COleDateTime(PeriodState::m_nFromYear, PeriodState::m_nFromMonth,
                                              PeriodState::m_nFromDay, 0, 0, 0);
        PeriodState::m_bExplicit = 0;
    } else {
        PeriodState::m_dtEnd = COleDateTime(PeriodState::m_nNewestYear, PeriodState::m_nNewestMonth,
                                            PeriodState::m_nNewestDay, 0, 0, 0);
        PeriodState::m_dtStart = PeriodState::m_dtEnd - COleDateTimeSpan(29.0);
    }
}

// The period's start (excluded) and end (included) as day numbers, and how many
// days of the per-day tables it fills.
struct PeriodDays {
    long startDay = 0;
    long endDay = 0;
    long dayCount = 0;
};

PeriodDays periodDays() {
    PeriodDays days;
    const bool periodValid = PeriodState::m_dtStart.GetStatus() == COleDateTime::valid &&
                             PeriodState::m_dtEnd.GetStatus() == COleDateTime::valid;
    if (periodValid) {
        days.startDay = OleDayNumber(PeriodState::m_dtStart.GetYear(), PeriodState::m_dtStart.GetMonth(),
                                     PeriodState::m_dtStart.GetDay());
        days.endDay = OleDayNumber(PeriodState::m_dtEnd.GetYear(), PeriodState::m_dtEnd.GetMonth(),
                                   PeriodState::m_dtEnd.GetDay());
    }
    // The per-day tables hold STAT_DAYS days; a period that is not a pair of dates
    // holds none, and neither does one that ends before it starts.
    days.dayCount = periodValid ? days.endDay - days.startDay : 0;
    if (days.dayCount < 0)
        days.dayCount = 0;
    if (days.dayCount > STAT_DAYS)
        days.dayCount = STAT_DAYS;
    return days;
}

// The hours the slots start at; only the hour of each slot start counts.
void slotStarts(const UserProfile& profile, int (&slotFrom)[STAT_SLOTS]) {
    for (int k = 0; k < STAT_SLOTS; ++k)
        slotFrom[k] = 60 * profile.m_dtSlotStart[k].GetHour();
}

// A date as the eight digits a reading's key begins with, the year zero-padded.
// Written out by hand: the C library's formatting is a lot of code to bring back
// into the cache for the first computation after a load.
void dateKey(const COleDateTime& date, char (&key)[9]) {
    const int digits = date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
    for (int i = 7, rest = digits; i >= 0; --i, rest /= 10)
        key[i] = static_cast<char>('0' + rest % 10);
    key[8] = '\0';
}

// Reading i of the user's readings, on day d of the period, into every table it
// reaches.
inline void tallyReading(const ReadingRecord& src, int i, long d, int low, int high,
                         const int (&slotFrom)[STAT_SLOTS]) {
    // The reading's 22-character record.
    char rec[22];
    serialise(src, rec);
    if (rec[3] == '5') // control solution
        return;
    const int v = fieldValue(rec + 16, 3);
    const Band band = v >= high ? kExcess : v <= low ? kBelow : kTarget;

    accumulate(PeriodTotals::m_all, v);
    accumulate(*kTotalOf[band], v);

    const unsigned slots = slotsOf(slotFrom, 60 * fieldValue(rec + 12, 2) + fieldValue(rec + 14, 2));
    for (unsigned m = slots; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        accumulate(bandOf(g_slotStats[k], band), v);
        accumulate(g_slotStats[k], v);
    }

    SlotStats& dayCell = g_dayStats[d];
    accumulate(dayCell, v);
    // Date-time, code, meal code and value as in the reading (a whole copy: their
    // short texts copy without allocating); the other fields are the day list's own.
    ReadingRecord& entry = g_dayReadings[d].emplace_back(src);
    entry.m_nIndex = i;
    entry.m_strTrailerText.assign(rec + 19, 3);
    entry.m_nTrailer = 0;
    entry.m_strSpare.clear();
    entry.m_nSpare1 = entry.m_nSpare2 = entry.m_nSpare3 = 0;
    accumulate(bandOf(dayCell, band), v);

    for (unsigned m = slots; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        accumulate(bandOf(g_slotDayStats[k][d], band), v);
        accumulate(g_slotDayStats[k][d], v);
    }
}

// The means of every table the computation wrote.
void finishAllMeans(long dayCount) {
    finishMean(PeriodTotals::m_all);
    for (PeriodBand* bandTotal : kTotalOf)
        finishMean(*bandTotal);
    for (int k = 0; k < STAT_SLOTS; ++k) {
        finishMeans(g_slotStats[k]);
        for (long d = 0; d < dayCount; ++d)
            finishMeans(g_slotDayStats[k][d]);
    }
    for (long d = 0; d < dayCount; ++d)
        finishMeans(g_dayStats[d]);
}

} // namespace

int CDataManager::CalcStatistics() {
    if (!workObject())
        return -1;

    clearTables();
    if (m_vecReadings.empty())
        return -1;

    setPeriodDates();
    const PeriodDays days = periodDays();
    const long dayCount = days.dayCount;
    PeriodState::m_nDayCount = static_cast<int>(dayCount);
    g_daysWritten = dayCount;
    if (dayCount == 0)
        return 1;

    const int low = m_profile.m_nLimit[LIMIT_LOW];
    const int high = m_profile.m_nLimit[LIMIT_HIGH];
    int slotFrom[STAT_SLOTS];
    slotStarts(m_profile, slotFrom);

    // A reading outside the period can reach no table, so the records are built
    // only for the readings whose date falls in it.
    char startDate[9], endDate[9];
    dateKey(PeriodState::m_dtStart, startDate);
    dateKey(PeriodState::m_dtEnd, endDate);
    const std::vector<std::size_t>* const groups = SearchGroups();
    const auto ranges = groups ? periodRanges(m_vecReadings, *groups, startDate, endDate)
                               : std::vector<std::pair<std::size_t, std::size_t>>{{0, m_vecReadings.size()}};
    for (const auto& range : ranges)
        for (int i = static_cast<int>(range.first), total = static_cast<int>(range.second); i < total; ++i) {
            const ReadingRecord& src = m_vecReadings[static_cast<std::size_t>(i)];
            if (src.m_strDateTime.size() < 8)
                continue; // the record's date would hold blanks
            long day = 0;
            if (!recordDay(src.m_strDateTime.data(), day) || day <= days.startDay || day > days.endDay)
                continue;
            const long d = day - days.startDay - 1;
            if (d < 0 || d >= dayCount)
                continue; // beyond the tables' days
            tallyReading(src, i, d, low, high, slotFrom);
        }

    finishAllMeans(dayCount);
    return 1;
}
