/*
 * Tests the statistics engine behind g_dataManager.CalcStatistics, which fills per-slot, per-day
 * and slot-by-day tables, the period totals and the per-day reading lists from the global readings
 * and period state. The StatisticsEngine fixture saves and restores the readings, profile and
 * explicit-period flag, loads the profile's missing-file defaults and sets the newest reading
 * date. Each test then fills readings through ReplaceReadings or Add, may set an explicit period,
 * calls CalcStatistics and inspects the globals. WholeScan recomputes the expected counts and sums
 * by visiting every reading, and ExpectTablesConsistent checks that the tables agree with each
 * other and that days past the period stay empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data_manager.h"
#include "core/statistics_tables.h"
#include "platform/text_format.h"
#include "tests/test_support.h"

namespace {

// Builds a reading whose value is zero-padded to three digits (90 becomes "090"), with meal code
// 1, code "121" and trailer 100 unless given.
ReadingRecord Reading(const std::string& dateTime, int value, int meal = 1, const std::string& code = "121",
                      int trailer = 100) {
    ReadingRecord r;
    r.m_strDateTime = dateTime;
    r.m_strCode = code;
    r.m_nMealCode = meal;
    r.m_strValue = platform::Format("%03d", value);
    r.m_nTrailer = trailer;
    return r;
}

// The three limit bands; Of and Total map a band to the matching member so one loop can check all
// three.
enum class Band { Excess, Target, Below };

const char* BandName(Band b) {
    return b == Band::Excess ? "excess" : b == Band::Target ? "target" : "below";
}

// The same SlotStats type serves the slot, day and slot-day tables, so this works for an entry of
// any of them.
const BandStats& Of(const SlotStats& s, Band b) {
    return b == Band::Excess ? s.m_excess : b == Band::Target ? s.m_target : s.m_below;
}
// The period-wide counterpart from PeriodTotals, a PeriodBand rather than a BandStats.
const PeriodBand& Total(Band b) {
    return b == Band::Excess   ? PeriodTotals::m_excess
           : b == Band::Target ? PeriodTotals::m_target
                               : PeriodTotals::m_below;
}

// Counts entries in every day list, including days beyond the current period, so leftovers from an
// earlier computation show up.
int DayReadingCount() {
    int n = 0;
    for (const auto& list : g_dayReadings)
        n += static_cast<int>(list.size());
    return n;
}

// Every table sums to the period total: nothing was written to a cell it should
// not have reached (a stray write past a table lands in the next one).
void ExpectTablesConsistent() {
    // The slot-day table is compared with the slot table, not with the period total, because a
    // reading can fall in no slot or in several.
    int days = 0, slotDays = 0, slots = 0;
    for (const SlotStats& s : g_dayStats)
        days += s.m_nCount;
    for (const auto& row : g_slotDayStats)
        for (const SlotStats& s : row)
            slotDays += s.m_nCount;
    for (const SlotStats& s : g_slotStats)
        slots += s.m_nCount;
    EXPECT_EQ(days, PeriodTotals::m_all.m_nCount);
    EXPECT_EQ(DayReadingCount(), PeriodTotals::m_all.m_nCount);
    EXPECT_EQ(slotDays, slots);
    // Days from the day count up to STAT_DAYS must be untouched; ASSERT stops at the first stray
    // day instead of reporting every one.
    for (int d = PeriodState::m_nDayCount; d < STAT_DAYS; ++d) {
        ASSERT_EQ(g_dayStats[d].m_nCount, 0) << "day " << d;
        ASSERT_TRUE(g_dayReadings[d].empty()) << "day " << d;
    }
}

// True only when every slot, day and slot-day entry matches a zeroed entry byte for byte, the
// period totals are zero and no day list holds an entry.
bool TablesEmpty() {
    static const SlotStats zero{};
    for (const SlotStats& s : g_slotStats)
        if (std::memcmp(&s, &zero, sizeof zero) != 0)
            return false;
    for (const SlotStats& s : g_dayStats)
        if (std::memcmp(&s, &zero, sizeof zero) != 0)
            return false;
    for (const auto& row : g_slotDayStats)
        for (const SlotStats& s : row)
            if (std::memcmp(&s, &zero, sizeof zero) != 0)
                return false;
    return PeriodTotals::m_all.m_nCount == 0 && PeriodTotals::m_all.m_nSum == 0 &&
           PeriodTotals::m_excess.m_nCount == 0 && PeriodTotals::m_target.m_nCount == 0 &&
           PeriodTotals::m_below.m_nCount == 0 && DayReadingCount() == 0;
}

// Keeps the global data manager and period state as other tests left them.
class StatisticsEngine : public ::testing::Test {
protected:
    // Each test starts with no readings, the default profile and newest reading 31 March 2011,
    // which puts the default period at 2 to 31 March.
    void SetUp() override {
        m_savedReadings = g_dataManager.Readings();
        m_savedProfile = g_dataManager.m_profile;
        m_savedExplicit = PeriodState::m_bExplicit;
        g_dataManager.ReplaceReadings({});
        // Slots 00, 05, 07, 11, 12, 15, 19, 21 o'clock; limits 65 and 155.
        g_dataManager.m_profile.SetMissingFileDefaults();
        // Cleared so CalcStatistics uses the default period unless a test sets an explicit one.
        PeriodState::m_bExplicit = 0;
        SetNewest(2011, 3, 31);
    }
    // Restores the readings, profile and explicit flag saved in SetUp; the newest date and the
    // computed tables stay as the test left them.
    void TearDown() override {
        g_dataManager.ReplaceReadings(m_savedReadings);
        g_dataManager.m_profile = m_savedProfile;
        PeriodState::m_bExplicit = m_savedExplicit;
    }

    // The default period of 29 days is counted back from this date.
    static void SetNewest(int y, int m, int d) {
        PeriodState::m_nNewestYear = y;
        PeriodState::m_nNewestMonth = m;
        PeriodState::m_nNewestDay = d;
    }
    static void SetExplicit(int fy, int fm, int fd, int ty, int tm, int td) {
        qvtest::SetExplicitPeriod(fy, fm, fd, ty, tm, td);
    }
    // Appends by copying and replacing the whole list, so a reading's index is its place in the
    // order added: the first Add is index 0.
    static void Add(const ReadingRecord& r) {
        std::vector<ReadingRecord> readings = g_dataManager.Readings();
        readings.push_back(r);
        g_dataManager.ReplaceReadings(std::move(readings));
    }

    std::vector<ReadingRecord> m_savedReadings;
    UserProfile m_savedProfile;
    int m_savedExplicit = 0;
};

// What a whole scan over the readings gives, written out plainly: every reading of
// the period (start excluded, end included, within the tables' days) but control
// solution, in the readings' order.
struct ScanResult {
    // Totals of every counted reading; excess, target and below count the three bands.
    int count = 0, sum = 0, excess = 0, target = 0, below = 0;
    // Per-day counts and sums and per-slot counts; day 0 is the day after the period start.
    std::vector<int> dayCount, daySum, slotCount;
    std::vector<std::vector<int>> slotDayCount, slotDaySum;
    // One list per day, in reading order, of each counted reading's index and date-time.
    std::vector<std::vector<std::pair<int, std::string>>> lists; // index, date-time
};

// The start day is excluded: a reading's day is its whole days after start minus one, so start 1
// March and a reading on 2 March give day 0.
ScanResult WholeScan(const std::vector<ReadingRecord>& readings, const COleDateTime& start, int days) {
    ScanResult r;
    // Sized to the full tables rather than to days, so the comparison also covers the days that
    // must stay empty.
    r.dayCount.assign(STAT_DAYS, 0);
    r.daySum.assign(STAT_DAYS, 0);
    r.slotCount.assign(STAT_SLOTS, 0);
    r.slotDayCount.assign(STAT_SLOTS, std::vector<int>(STAT_DAYS, 0));
    r.slotDaySum.assign(STAT_SLOTS, std::vector<int>(STAT_DAYS, 0));
    r.lists.resize(STAT_DAYS);
    const UserProfile& profile = g_dataManager.m_profile;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const ReadingRecord& x = readings[i];
        // Control solution readings and date-times not exactly twelve characters long are never
        // counted.
        if (x.m_nMealCode == MEAL_CONTROL_SOLUTION || x.m_strDateTime.size() != 12)
            continue;
        COleDateTime when;
        int y = 0, m = 0, d = 0, h = 0, mi = 0;
        // All five numeric fields must parse and the date must be a real calendar date; the hour
        // is not checked, so an hour of 25 still counts.
        if (std::sscanf(x.m_strDateTime.c_str(), "%4d%2d%2d%2d%2d", &y, &m, &d, &h, &mi) != 5 ||
            when.SetDate(y, m, d) != 0)
            continue;
        // Only the date is set on when, so the time of day never moves a reading to another day.
        const int day = static_cast<int>((when - start).GetTotalDays()) - 1;
        // days comes from PeriodState::m_nDayCount, so readings in the period but past the tables'
        // days are dropped here.
        if (day < 0 || day >= days)
            continue;
        const int v = std::atoi(x.m_strValue.c_str());
        ++r.count;
        r.sum += v;
        (v >= profile.m_nLimit[5] ? r.excess : v <= profile.m_nLimit[4] ? r.below : r.target) += 1;
        ++r.dayCount[day];
        r.daySum[day] += v;
        r.lists[day].emplace_back(static_cast<int>(i), x.m_strDateTime);
        // Each slot is tested on its own on whole hours, from its start hour up to the next slot's
        // start hour, the last from its start hour on; out-of-order starts can therefore put one
        // reading in several slots.
        for (int k = 0; k < STAT_SLOTS; ++k) {
            const int from = profile.m_dtSlotStart[k].GetHour();
            const bool in =
                k + 1 < STAT_SLOTS ? from <= h && h < profile.m_dtSlotStart[k + 1].GetHour() : h >= from;
            if (in) {
                ++r.slotCount[k];
                ++r.slotDayCount[k][day];
                r.slotDaySum[k][day] += v;
            }
        }
    }
    return r;
}

// Four years of readings under three record codes, in the order the program holds
// them, with a few records whose date is not one among them.
std::vector<ReadingRecord> ThreeCodesFourYears() {
    // Four readings a day at 01, 07, 13 and 19 hours with varying minutes, values from 30 to 529,
    // and meal and record codes cycling by day.
    std::vector<ReadingRecord> readings;
    const COleDateTime first(2010, 1, 1, 0, 0, 0);
    const char* codes[] = {"010", "121", "200"};
    for (int d = 0; d < 4 * 365; ++d) {
        const std::string date = (first + COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d");
        for (int k = 0; k < 4; ++k)
            readings.push_back(Reading(date + platform::Format("%02d%02d", 1 + 6 * k, (d * 7 + k) % 60),
                                       30 + (d * 13 + k * 29) % 500, (d + k) % 6, codes[(d + k) % 3]));
    }
    // Dates that cannot be read: 30 February, a letter O in the month, month 13, and a string too
    // short.
    for (const char* odd : {"201102300800", "2011O3100800", "201113010800", "201112"})
        readings.push_back(Reading(odd, 100, 1, "121"));
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    return readings;
}

// The engine finds the period's readings without looking at every reading; what it
// gives must be exactly what a whole scan gives, for every kind of period and
// whichever period the computation before had.
TEST_F(StatisticsEngine, EveryPeriodGivesWhatAWholeScanGives) {
    g_dataManager.ReplaceReadings(ThreeCodesFourYears());
    struct Case {
        const char* name;
        bool byDefault;
        int fy, fm, fd, ty, tm, td;
    };
    // Default and explicit periods alternate, so each computation follows one with a different
    // period and any leftover from the previous tables shows as a mismatch.
    const Case cases[] = {
        {"default 29 days", true, 0, 0, 0, 0, 0, 0},
        {"1,096 days", false, 2010, 12, 31, 2013, 12, 31},
        {"29 days again", true, 0, 0, 0, 0, 0, 0},
        {"from before the first reading", false, 2009, 11, 1, 2010, 1, 15},
        {"past the newest reading", false, 2013, 12, 1, 2014, 3, 1},
        {"longer than the tables", false, 2010, 3, 1, 2014, 1, 1},
        {"one day holding odd records' month", false, 2011, 2, 27, 2011, 2, 28},
        {"no readings in it", false, 2015, 1, 1, 2015, 2, 1},
        {"a week", false, 2012, 6, 3, 2012, 6, 10},
    };
    // Fixes the default period's end at 30 December 2013.
    SetNewest(2013, 12, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Default cases set nothing: the flag was used up by the previous computation.
        if (!c.byDefault)
            SetExplicit(c.fy, c.fm, c.fd, c.ty, c.tm, c.td);
        ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
        const int days = PeriodState::m_nDayCount;
        // The expected result uses the start and day count the engine settled on, so clamping to
        // the tables is checked separately.
        const ScanResult want = WholeScan(g_dataManager.Readings(), PeriodState::m_dtStart, days);
        EXPECT_EQ(PeriodTotals::m_all.m_nCount, want.count);
        EXPECT_EQ(PeriodTotals::m_all.m_nSum, want.sum);
        EXPECT_EQ(PeriodTotals::m_excess.m_nCount, want.excess);
        EXPECT_EQ(PeriodTotals::m_target.m_nCount, want.target);
        EXPECT_EQ(PeriodTotals::m_below.m_nCount, want.below);
        for (int k = 0; k < STAT_SLOTS; ++k)
            EXPECT_EQ(g_slotStats[k].m_nCount, want.slotCount[k]) << "slot " << k;
        // ASSERT across all STAT_DAYS days so the first mismatch ends the case instead of flooding
        // the output.
        for (int d = 0; d < STAT_DAYS; ++d) {
            ASSERT_EQ(g_dayStats[d].m_nCount, want.dayCount[d]) << "day " << d;
            ASSERT_EQ(g_dayStats[d].m_nSum, want.daySum[d]) << "day " << d;
            // Day means are the integer sum over the count, 0 for a day without readings.
            ASSERT_EQ(g_dayStats[d].m_nMean, want.dayCount[d] ? want.daySum[d] / want.dayCount[d] : 0)
                << "day " << d;
            for (int k = 0; k < STAT_SLOTS; ++k) {
                ASSERT_EQ(g_slotDayStats[k][d].m_nCount, want.slotDayCount[k][d])
                    << "slot " << k << " day " << d;
                ASSERT_EQ(g_slotDayStats[k][d].m_nSum, want.slotDaySum[k][d]) << "slot " << k << " day " << d;
            }
            // Matching each entry's index and date-time also fixes the order within a day.
            ASSERT_EQ(g_dayReadings[d].size(), want.lists[d].size()) << "day " << d;
            for (std::size_t e = 0; e < want.lists[d].size(); ++e) {
                ASSERT_EQ(g_dayReadings[d][e].m_nIndex, want.lists[d][e].first) << "day " << d;
                ASSERT_EQ(g_dayReadings[d][e].m_strDateTime, want.lists[d][e].second) << "day " << d;
            }
        }
        ExpectTablesConsistent();
    }
}

TEST_F(StatisticsEngine, BandBoundariesAgreeInEveryTable) {
    struct Case {
        int value;
        Band band;
    };
    // 155 and 65 are the default limits: a value equal to the high limit is excess, one equal to
    // the low limit is below.
    const Case cases[] = {
        {155, Band::Excess}, {154, Band::Target}, {600, Band::Excess}, {66, Band::Target},
        {65, Band::Below},   {64, Band::Below},   {10, Band::Below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("value %d, %s", c.value, BandName(c.band)));
        // 07:30 is in slot 2, which starts at 07, and 10 March is day 7 of the default period
        // starting 2 March.
        g_dataManager.ReplaceReadings({Reading("201103100730", c.value)}); // slot 2, day 7
        ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
        for (Band b : {Band::Excess, Band::Target, Band::Below}) {
            const int want = b == c.band ? 1 : 0;
            SCOPED_TRACE(BandName(b));
            EXPECT_EQ(Total(b).m_nCount, want);
            EXPECT_EQ(Of(g_slotStats[2], b).m_nCount, want);
            EXPECT_EQ(Of(g_dayStats[7], b).m_nCount, want);
            EXPECT_EQ(Of(g_slotDayStats[2][7], b).m_nCount, want);
            // With a single reading, the band's total sum and its slot-day mean both equal the
            // value.
            if (want) {
                EXPECT_EQ(Total(b).m_nSum, c.value);
                EXPECT_EQ(Of(g_slotDayStats[2][7], b).m_nMean, c.value);
            }
        }
        EXPECT_EQ(PeriodTotals::m_all.m_nCount, 1);
        EXPECT_EQ(PeriodTotals::m_all.m_nMax, c.value);
        EXPECT_EQ(g_slotStats[2].m_nCount, 1);
        EXPECT_EQ(g_dayStats[7].m_nCount, 1);
        EXPECT_EQ(g_slotDayStats[2][7].m_nCount, 1);
    }
}

TEST_F(StatisticsEngine, ControlSolutionIsLeftOutOfEverything) {
    // Control solution readings sit at indexes 0 and 1; only the 100 at index 2 counts, so the
    // maximum is 100 and the 300 adds no excess.
    Add(Reading("201103100730", 120, MEAL_CONTROL_SOLUTION));
    Add(Reading("201103100800", 300, MEAL_CONTROL_SOLUTION));
    Add(Reading("201103100900", 100, MEAL_AFTER));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 1);
    EXPECT_EQ(PeriodTotals::m_all.m_nMax, 100);
    EXPECT_EQ(PeriodTotals::m_excess.m_nCount, 0);
    EXPECT_EQ(g_slotStats[2].m_nCount, 1);
    EXPECT_EQ(g_dayStats[7].m_nCount, 1);
    EXPECT_EQ(g_slotDayStats[2][7].m_nSum, 100);
    ASSERT_EQ(g_dayReadings[7].size(), 1u);
    // The day list keeps the reading's index in the full list, not its rank among counted
    // readings.
    EXPECT_EQ(g_dayReadings[7][0].m_nIndex, 2);
    ExpectTablesConsistent();
}

TEST_F(StatisticsEngine, ExplicitPeriodExcludesStartIncludesEnd) {
    // Start 1 March and end 10 March give the nine days 2 to 10 March.
    SetExplicit(2011, 3, 1, 2011, 3, 10);
    Add(Reading("201103110800", 200)); // after the end
    Add(Reading("201103102359", 110)); // end day
    Add(Reading("201103020000", 120)); // first day
    Add(Reading("201103012359", 130)); // start day
    Add(Reading("201102280800", 140)); // before
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodState::m_dtStart.Format("%Y-%m-%d %H:%M"), "2011-03-01 00:00");
    EXPECT_EQ(PeriodState::m_dtEnd.Format("%Y-%m-%d %H:%M"), "2011-03-10 00:00");
    EXPECT_EQ(PeriodState::m_nDayCount, 9);
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 2);
    // 2 March 00:00 is day 0 and 10 March 23:59 is day 8, the last.
    EXPECT_EQ(g_dayStats[0].m_nSum, 120);
    EXPECT_EQ(g_dayStats[PeriodState::m_nDayCount - 1].m_nSum, 110);
    // 23:59 is in slot 7, which starts at 21, and 00:00 is in slot 0.
    EXPECT_EQ(g_slotDayStats[7][8].m_nSum, 110); // 23:59
    EXPECT_EQ(g_slotDayStats[0][0].m_nSum, 120); // 00:00
    ExpectTablesConsistent();
}

TEST_F(StatisticsEngine, DefaultPeriodIsTheNewestDayAndTwentyEightBefore) {
    SetNewest(2011, 3, 31);
    Add(Reading("201103311200", 100));
    Add(Reading("201103030700", 110));
    Add(Reading("201103022300", 120)); // the start date: outside
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    // 31 March minus 29 days gives 2 March; 3 to 31 March make the 29 days.
    EXPECT_EQ(PeriodState::m_dtStart.Format("%Y-%m-%d"), "2011-03-02");
    EXPECT_EQ(PeriodState::m_dtEnd.Format("%Y-%m-%d"), "2011-03-31");
    EXPECT_EQ(PeriodState::m_nDayCount, 29);
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 2);
    EXPECT_EQ(g_dayStats[0].m_nSum, 110);
    EXPECT_EQ(g_dayStats[28].m_nSum, 100);
    // The newest-reading date is read, never changed.
    EXPECT_EQ(PeriodState::m_nNewestDay, 31);
    EXPECT_EQ(PeriodState::m_nNewestMonth, 3);
    EXPECT_EQ(PeriodState::m_nNewestYear, 2011);
    ExpectTablesConsistent();
}

TEST_F(StatisticsEngine, DefaultPeriodAcrossYearAndLeapDay) {
    struct Case {
        int y, m, d;
        const char* start;
    };
    // The start is the newest date minus 29 days: from 28 March 2012 it passes 29 February to 28
    // February, and from 10 January 2011 it goes back to 12 December 2010.
    const Case cases[] = {
        {2012, 3, 28, "2012-02-28"}, {2011, 3, 29, "2011-02-28"}, {2011, 1, 10, "2010-12-12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SetNewest(c.y, c.m, c.d);
        g_dataManager.ReplaceReadings({Reading(platform::Format("%04d%02d%02d1200", c.y, c.m, c.d), 100)});
        ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
        EXPECT_EQ(PeriodState::m_dtStart.Format("%Y-%m-%d"), c.start);
        EXPECT_EQ(PeriodState::m_nDayCount, 29);
        // A reading on the newest day lands in the last day, 28.
        EXPECT_EQ(g_dayStats[28].m_nCount, 1);
    }
}

TEST_F(StatisticsEngine, SlotRuleComparesWholeHours) {
    struct Case {
        const char* time;
        int slot8Start; // minutes of the last slot's start
        std::set<int> slots;
    };
    // With the last slot at 20:30, 20:10 still counts in slot 7 because only hours are compared,
    // and 19:59 stays in slot 6.
    const Case cases[] = {
        {"0000", 21 * 60, {0}},      {"0459", 21 * 60, {0}},
        {"0500", 21 * 60, {1}},      {"0659", 21 * 60, {1}},
        {"0700", 21 * 60, {2}},      {"1159", 21 * 60, {3}},
        {"2059", 21 * 60, {6}},      {"2100", 21 * 60, {7}},
        {"2359", 21 * 60, {7}},      {"2010", 20 * 60 + 30, {7}},
        {"1959", 20 * 60 + 30, {6}}, {"2500", 21 * 60, {7}}, // not a time of day, still after the last start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("%s, last slot at %d min", c.time, c.slot8Start));
        g_dataManager.m_profile.m_dtSlotStart[7].SetTime(c.slot8Start / 60, c.slot8Start % 60, 0);
        g_dataManager.ReplaceReadings({Reading(std::string("20110310") + c.time, 100)});
        ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
        for (int k = 0; k < STAT_SLOTS; ++k) {
            const int want = c.slots.count(k) ? 1 : 0;
            EXPECT_EQ(g_slotStats[k].m_nCount, want) << "slot " << k;
            EXPECT_EQ(g_slotDayStats[k][7].m_nCount, want) << "slot " << k;
        }
    }
}

TEST_F(StatisticsEngine, SlotStartsOutOfOrderPutAReadingInSeveralSlots) {
    // With slot 2 at 13:00, an 11:30 reading is in slot 1 (05 to 13) and slot 3 (11 to 12), while
    // slot 2 (13 to 11) matches no hour.
    g_dataManager.m_profile.m_dtSlotStart[2].SetTime(13, 0, 0); // after slot 3's 11:00
    g_dataManager.ReplaceReadings({Reading("201103101130", 100)});
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    for (int k = 0; k < STAT_SLOTS; ++k) {
        const int want = k == 1 || k == 3 ? 1 : 0;
        EXPECT_EQ(g_slotStats[k].m_nCount, want) << "slot " << k;
        EXPECT_EQ(g_slotDayStats[k][7].m_target.m_nCount, want) << "slot " << k;
    }
    // Being in two slots does not count the reading twice in the total or the day.
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 1);
    EXPECT_EQ(g_dayStats[7].m_nCount, 1);
}

TEST_F(StatisticsEngine, ReadingBeforeFirstSlotIsInNoSlotButCounted) {
    // No slot starts before 05:00, so 04:30 fits none of them.
    g_dataManager.m_profile.m_dtSlotStart[0].SetTime(5, 0, 0);
    g_dataManager.m_profile.m_dtSlotStart[1].SetTime(6, 0, 0);
    Add(Reading("201103100430", 100));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 1);
    EXPECT_EQ(g_dayStats[7].m_nCount, 1);
    for (int k = 0; k < STAT_SLOTS; ++k)
        EXPECT_EQ(g_slotStats[k].m_nCount, 0) << "slot " << k;
}

TEST_F(StatisticsEngine, MeansTruncateAndMaxMinFollowValues) {
    Add(Reading("201103100730", 101));
    Add(Reading("201103100731", 100));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    // Sum 201 over 2 readings gives 100: means truncate.
    for (const SlotStats* s : {&g_slotStats[2], &g_dayStats[7], &g_slotDayStats[2][7]}) {
        EXPECT_EQ(s->m_nMean, 100);
        EXPECT_EQ(s->m_nSum, 201);
        EXPECT_EQ(s->m_nMax, 101);
        EXPECT_EQ(s->m_nMin, 100);
        EXPECT_EQ(s->m_target.m_nMean, 100);
        EXPECT_EQ(s->m_target.m_nMin, 100);
    }
    EXPECT_EQ(PeriodTotals::m_all.m_nMean, 100);
    EXPECT_EQ(PeriodTotals::m_target.m_nMean, 100);
    EXPECT_EQ(PeriodTotals::m_target.m_nMax, 101);
}

TEST_F(StatisticsEngine, FirstValueZeroLeavesSumAtZero) {
    Add(Reading("201103100730", 0)); // processed first
    Add(Reading("201103100731", 100));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    // The zero is counted and halves the mean (100 / 2 = 50) but sets neither the maximum nor the
    // minimum.
    for (const SlotStats* s : {&g_slotStats[2], &g_dayStats[7], &g_slotDayStats[2][7]}) {
        EXPECT_EQ(s->m_nCount, 2);
        EXPECT_EQ(s->m_nSum, 100);
        EXPECT_EQ(s->m_nMean, 50);
        EXPECT_EQ(s->m_nMax, 100);
        EXPECT_EQ(s->m_nMin, 100); // the zero was forgotten when the sum was still 0
    }
    EXPECT_EQ(PeriodTotals::m_all.m_nMin, 100);
    EXPECT_EQ(PeriodTotals::m_below.m_nCount, 1); // 0 is at or below the low limit
}

TEST_F(StatisticsEngine, DayListEntriesCarryIndexAndTrailerText) {
    // Added first, so index 0; 20 March is day 17 of the default period.
    Add(Reading("201103200800", 90, MEAL_NOT_CHOSEN, "200", 5));
    Add(Reading("201103100800", 200, MEAL_CONTROL_SOLUTION));
    Add(Reading("201103100730", 120, MEAL_AFTER_EXERCISE, "121", 100));
    Add(Reading("201103100700", 140, MEAL_BEFORE, "121", 999));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ASSERT_EQ(g_dayReadings[17].size(), 1u);
    const ReadingRecord& e = g_dayReadings[17][0];
    EXPECT_EQ(e.m_nIndex, 0);
    EXPECT_EQ(e.m_strDateTime, "201103200800");
    EXPECT_EQ(e.m_strCode, "200");
    EXPECT_EQ(e.m_nMealCode, 0);
    EXPECT_EQ(e.m_strValue, "090");
    // The trailer reaches the entry only as three-digit text, 5 as "005", with the entry's numeric
    // trailer left at 0.
    EXPECT_EQ(e.m_strTrailerText, "005");
    EXPECT_EQ(e.m_nTrailer, 0);
    ASSERT_EQ(g_dayReadings[7].size(), 2u); // in reading order, control solution left out
    EXPECT_EQ(g_dayReadings[7][0].m_nIndex, 2);
    EXPECT_EQ(g_dayReadings[7][0].m_nMealCode, MEAL_AFTER_EXERCISE);
    EXPECT_EQ(g_dayReadings[7][0].m_strTrailerText, "100");
    EXPECT_EQ(g_dayReadings[7][1].m_nIndex, 3);
    EXPECT_EQ(g_dayReadings[7][1].m_strTrailerText, "999");
}

TEST_F(StatisticsEngine, TwoComputationsGiveIdenticalTables) {
    // Readings every other day from 3 to 31 March at 00:15, 05:15, 10:15, 15:15 and 20:15, with
    // varying values and meal codes.
    for (int day = 3; day <= 31; day += 2)
        for (int h = 0; h < 24; h += 5)
            Add(Reading(platform::Format("201103%02d%02d15", day, h), 40 + day * 7 + h * 3, day % 5));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    // Copies of the first run's tables, compared byte for byte with the second run's, so nothing
    // may accumulate between runs.
    std::vector<SlotStats> first(std::begin(g_dayStats), std::end(g_dayStats));
    std::vector<SlotStats> firstSlots(std::begin(g_slotStats), std::end(g_slotStats));
    std::vector<SlotStats> firstSlotDays(&g_slotDayStats[0][0],
                                         &g_slotDayStats[0][0] + STAT_SLOTS * STAT_DAYS);
    std::vector<std::vector<ReadingRecord>> lists(std::begin(g_dayReadings), std::end(g_dayReadings));
    const PeriodAll all = PeriodTotals::m_all;
    const PeriodBand below = PeriodTotals::m_below;
    // An empty first run would make the comparison say nothing.
    ASSERT_GT(all.m_nCount, 0);

    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(std::memcmp(first.data(), g_dayStats, sizeof g_dayStats), 0);
    EXPECT_EQ(std::memcmp(firstSlots.data(), g_slotStats, sizeof g_slotStats), 0);
    EXPECT_EQ(std::memcmp(firstSlotDays.data(), g_slotDayStats, sizeof g_slotDayStats), 0);
    EXPECT_EQ(std::memcmp(&all, &PeriodTotals::m_all, sizeof all), 0);
    EXPECT_EQ(std::memcmp(&below, &PeriodTotals::m_below, sizeof below), 0);
    for (int d = 0; d < STAT_DAYS; ++d) {
        ASSERT_EQ(lists[d].size(), g_dayReadings[d].size()) << "day " << d;
        for (std::size_t i = 0; i < lists[d].size(); ++i) {
            EXPECT_EQ(lists[d][i].m_nIndex, g_dayReadings[d][i].m_nIndex);
            EXPECT_EQ(lists[d][i].m_strDateTime, g_dayReadings[d][i].m_strDateTime);
        }
    }
    ExpectTablesConsistent();
}

// The day lists of a computation replace those of the one before, entry by entry:
// nothing of a longer list or of another reading is left over.
TEST_F(StatisticsEngine, DayListsHoldOnlyTheLastComputationsReadings) {
    // Day 7 gets three entries and day 9 one, so the next computation must shrink or clear them.
    Add(Reading("201103100900", 150, MEAL_AFTER, "200", 7));
    Add(Reading("201103100800", 140, MEAL_BEFORE, "121", 999));
    Add(Reading("201103100700", 130));
    ReadingRecord spare = Reading("201103120700", 120);
    spare.m_strSpare = "carried by a copy of the reading";
    spare.m_nSpare1 = spare.m_nSpare2 = spare.m_nSpare3 = 9;
    Add(spare);
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ASSERT_EQ(g_dayReadings[7].size(), 3u);
    ASSERT_EQ(g_dayReadings[9].size(), 1u);

    g_dataManager.ReplaceReadings({});
    // Now 11 March is index 0 on day 8 and 10 March index 1 on day 7; day 9 must be empty again.
    Add(Reading("201103110600", 95, MEAL_AFTER_MEDICINE, "555", 12));
    Add(Reading("201103100630", 88, MEAL_NOT_CHOSEN, "300", 0));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(DayReadingCount(), 2);
    ASSERT_EQ(g_dayReadings[7].size(), 1u);
    ASSERT_EQ(g_dayReadings[8].size(), 1u);
    EXPECT_TRUE(g_dayReadings[9].empty());
    const ReadingRecord& e = g_dayReadings[7][0];
    EXPECT_EQ(e.m_nIndex, 1);
    EXPECT_EQ(e.m_strDateTime, "201103100630");
    EXPECT_EQ(e.m_strCode, "300");
    EXPECT_EQ(e.m_nMealCode, MEAL_NOT_CHOSEN);
    EXPECT_EQ(e.m_strValue, "088");
    EXPECT_EQ(e.m_strTrailerText, "000");
    EXPECT_EQ(e.m_nTrailer, 0);
    EXPECT_EQ(g_dayReadings[8][0].m_nIndex, 0);
    EXPECT_EQ(g_dayReadings[8][0].m_strTrailerText, "012");

    // A reading's spare fields never reach a day list, whichever entry it lands in.
    g_dataManager.ReplaceReadings({});
    Add(Reading("201103100500", 77));
    // The spare reading now has index 1 and again lands in day 9.
    Add(spare);
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ASSERT_EQ(g_dayReadings[9].size(), 1u);
    const ReadingRecord& s = g_dayReadings[9][0];
    EXPECT_EQ(s.m_nIndex, 1);
    EXPECT_EQ(s.m_strValue, "120");
    EXPECT_EQ(s.m_strSpare, "");
    EXPECT_EQ(s.m_nSpare1 + s.m_nSpare2 + s.m_nSpare3, 0);
    EXPECT_EQ(g_dayStats[7].m_nSum, 77);
    ExpectTablesConsistent();
}

// A long period, then a shorter one, then the long one again over fewer readings a
// day: each day lists only the readings of the last computation, none of the
// earlier ones beyond the shorter period.
TEST_F(StatisticsEngine, DayListsBeyondAShorterPeriodComeBackWithoutTheirSurplus) {
    const COleDateTime first(2011, 3, 1, 0, 0, 0);
    // Builds perDay readings on each of the 40 days from 2 March to 10 April, at 06:00, 11:00,
    // 16:00 with values value, value + 1 and value + 2, sorted by ReadingGreater.
    auto fill = [&](int perDay, int value) {
        std::vector<ReadingRecord> readings;
        for (int d = 1; d <= 40; ++d)
            for (int k = 0; k < perDay; ++k)
                readings.push_back(
                    Reading((first + COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d") +
                                platform::Format("%02d00", 6 + 5 * k),
                            value + k));
        std::sort(readings.begin(), readings.end(), ReadingGreater);
        g_dataManager.ReplaceReadings(std::move(readings));
    };
    // 1 March to 10 April: 40 days after the start.
    auto forty = [] { SetExplicit(2011, 3, 1, 2011, 4, 10); }; // days 0..39: March 2 to April 10
    fill(3, 100);
    forty();
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    // 40 days of three readings each.
    ASSERT_EQ(DayReadingCount(), 120);
    SetExplicit(2011, 3, 1, 2011, 3, 6); // five days
    // Five days of three readings; days 5 to 39 must now be empty.
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ExpectTablesConsistent();
    EXPECT_EQ(DayReadingCount(), 15);

    // One reading a day at 06:00 worth 200; each of the 40 days must hold exactly that entry.
    fill(1, 200);
    forty();
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ExpectTablesConsistent();
    for (int d = 0; d < 40; ++d) {
        ASSERT_EQ(g_dayReadings[d].size(), 1u) << "day " << d;
        EXPECT_EQ(g_dayReadings[d][0].m_strDateTime,
                  (first + COleDateTimeSpan(d + 1.0)).Format("%Y%m%d") + "0600")
            << "day " << d;
        EXPECT_EQ(g_dayReadings[d][0].m_strValue, "200") << "day " << d;
    }
    EXPECT_EQ(DayReadingCount(), 40);
}

TEST_F(StatisticsEngine, ExplicitPeriodIsOneShot) {
    Add(Reading("201103310800", 100)); // in the default period
    Add(Reading("201101150800", 200)); // in the explicit one only
    // 1 to 31 January: 30 days holding only the 200.
    SetExplicit(2011, 1, 1, 2011, 1, 31);
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);
    EXPECT_EQ(PeriodState::m_nDayCount, 30);
    EXPECT_EQ(PeriodTotals::m_all.m_nSum, 200);

    // With the flag cleared, the next run falls back to the default period, 2 to 31 March.
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodState::m_nDayCount, 29);
    EXPECT_EQ(PeriodState::m_dtStart.Format("%Y-%m-%d"), "2011-03-02");
    EXPECT_EQ(PeriodTotals::m_all.m_nSum, 100);
}

TEST_F(StatisticsEngine, NoReadingsEmptiesTablesAndKeepsPeriod) {
    Add(Reading("201103100730", 100));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    ASSERT_FALSE(TablesEmpty());
    // Saved to show that a run without readings leaves the period as the run before set it.
    const double start = PeriodState::m_dtStart.m_dt;

    g_dataManager.ReplaceReadings({});
    SetExplicit(2010, 1, 1, 2010, 2, 1);
    // Without readings CalcStatistics returns -1 and clears the tables, but neither uses the
    // explicit period nor clears its flag.
    EXPECT_EQ(g_dataManager.CalcStatistics(), -1);
    EXPECT_TRUE(TablesEmpty());
    EXPECT_EQ(PeriodState::m_bExplicit, 1); // not consumed
    EXPECT_EQ(PeriodState::m_dtStart.m_dt, start);
    EXPECT_EQ(PeriodState::m_nDayCount, 29);
}

TEST_F(StatisticsEngine, ImpossibleDatesAndFarDaysAreSkipped) {
    // A period of 1,500 days: the tables hold the first 1,100 of them.
    SetExplicit(2010, 1, 1, 2014, 2, 9);
    const COleDateTime start(2010, 1, 1, 0, 0, 0);
    // Date of table day d, since day 0 is the day after the start.
    auto dayText = [&](int d) { return (start + COleDateTimeSpan(d + 1.0)).Format("%Y%m%d"); };
    Add(Reading(dayText(1099) + "0800", 100)); // last table day
    // Day 1,100 and the period end, day 1,499, are in the period but past the tables and not
    // counted.
    Add(Reading(dayText(1100) + "0800", 200)); // past the tables
    Add(Reading(dayText(1499) + "0800", 300)); // period end
    Add(Reading("201102300800", 400));         // 30 February
    Add(Reading("201113010800", 400));         // month 13
    Add(Reading("201100100800", 400));         // month 0
    Add(Reading("2011O3100800", 400));         // not digits
    Add(Reading("2011031", 400));              // too short
    Add(Reading("", 400));
    Add(Reading(dayText(0) + "0800", 110)); // first table day
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodState::m_nDayCount, STAT_DAYS);
    // Only days 0 and 1,099 count: 110 + 100 = 210.
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 2);
    EXPECT_EQ(PeriodTotals::m_all.m_nSum, 210);
    EXPECT_EQ(g_dayStats[0].m_nSum, 110);
    EXPECT_EQ(g_dayStats[STAT_DAYS - 1].m_nSum, 100);
    EXPECT_EQ(g_slotDayStats[2][STAT_DAYS - 1].m_nSum, 100);
    ExpectTablesConsistent();
}

TEST_F(StatisticsEngine, PeriodThatIsNotADateRangeHoldsNothing) {
    struct Case {
        const char* name;
        int fy, fm, fd, ty, tm, td;
    };
    const Case cases[] = {
        {"start not a date", 2011, 2, 30, 2011, 3, 10},
        {"end not a date", 2011, 3, 1, 2011, 13, 1},
        {"end before start", 2011, 3, 10, 2011, 3, 1},
        {"empty", 2011, 3, 5, 2011, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_dataManager.ReplaceReadings({Reading("201103050800", 100), Reading("201103030800", 100)});
        SetExplicit(c.fy, c.fm, c.fd, c.ty, c.tm, c.td);
        // Unlike an empty reading list, this returns 1, clears the flag and leaves zero days and
        // empty tables.
        EXPECT_EQ(g_dataManager.CalcStatistics(), 1);
        EXPECT_EQ(PeriodState::m_bExplicit, 0);
        EXPECT_EQ(PeriodState::m_nDayCount, 0);
        EXPECT_TRUE(TablesEmpty());
    }
}

TEST_F(StatisticsEngine, MalformedReadingDoesNotShiftTheOthers) {
    // A one-character code, a two-digit meal code and a four-digit trailer; the reading is still
    // counted on day 7.
    ReadingRecord odd = Reading("201103100730", 130, 12, "1"); // short code, two-digit meal code
    odd.m_nTrailer = 4321;
    Add(odd);
    Add(Reading("201103110730", 120));
    Add(Reading("201103120730", 110, MEAL_CONTROL_SOLUTION));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(g_dayStats[7].m_nSum, 130);
    EXPECT_EQ(g_dayStats[8].m_nSum, 120);
    // 12 March holds only control solution, so day 9 stays empty.
    EXPECT_EQ(g_dayStats[9].m_nCount, 0);
    ASSERT_EQ(g_dayReadings[8].size(), 1u);
    // The next reading keeps index 1 and its own trailer text, "100" from Reading's default
    // trailer.
    EXPECT_EQ(g_dayReadings[8][0].m_nIndex, 1);
    EXPECT_EQ(g_dayReadings[8][0].m_strTrailerText, "100");
}

TEST_F(StatisticsEngine, MoreReadingsThanOneBufferAreAllCounted) {
    const int n = 45454 + 1000;
    std::vector<ReadingRecord> readings;
    readings.reserve(n);
    for (int i = 0; i < n; ++i)
        readings.push_back(Reading(platform::Format("201103%02d1200", 3 + i % 29), 100 + i % 7));
    g_dataManager.ReplaceReadings(std::move(readings));
    ASSERT_EQ(g_dataManager.CalcStatistics(), 1);
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, n);
    EXPECT_EQ(g_slotStats[4].m_nCount, n);
    // The last reading, index n - 1, is on day (n - 1) % 29 and must come last in that day's list.
    const int last = (n - 1) % 29;
    ASSERT_FALSE(g_dayReadings[last].empty());
    EXPECT_EQ(g_dayReadings[last].back().m_nIndex, n - 1);
    ExpectTablesConsistent();
}

} // namespace
