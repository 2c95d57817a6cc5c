#pragma once
// The tables the statistics engine fills for the chosen period; the views, lists,
// charts and the report only read them.

#include <vector>

#include "core/reading_record.h"
#include "platform/ole_date_time.h"

inline constexpr int STAT_DAYS = 1100;
inline constexpr int STAT_SLOTS = 8;

// Values of one band (mg/dL).
struct BandStats {
    int m_nSum = 0;
    int m_nCount = 0;
    int m_nMax = 0;
    int m_nMin = 0;
    int m_nMean = 0;
};

// One table cell.
struct SlotStats {
    int m_nSum = 0;
    BandStats m_excess; // at or above the high limit
    BandStats m_target; // strictly between the limits
    BandStats m_below;  // at or below the low limit
    int m_nMax = 0;
    int m_nMin = 0;
    int m_nCount = 0;
    int m_nMean = 0;
};

// Accumulators over the whole period, fields in the order sum, count, mean, max, min.
struct PeriodBand {
    int m_nSum = 0;
    int m_nCount = 0;
    int m_nMean = 0;
    int m_nMax = 0;
    int m_nMin = 0;
};

// All counted values, fields in the order sum, max, min, count, mean.
struct PeriodAll {
    int m_nSum = 0;
    int m_nMax = 0;
    int m_nMin = 0;
    int m_nCount = 0;
    int m_nMean = 0;
};

struct PeriodTotals {
    static PeriodBand m_excess;
    static PeriodBand m_target;
    static PeriodBand m_below;
    static PeriodAll m_all;
};

// The caller's choice of period, and the engine's answer.
struct PeriodState {
    static int m_bExplicit; // 1: use the explicit dates in the next computation (one-shot)
    static int m_nFromDay, m_nFromMonth, m_nFromYear; // explicit start, excluded
    static int m_nToDay, m_nToMonth, m_nToYear;       // explicit end, included
    static int m_nNewestDay, m_nNewestMonth, m_nNewestYear;
    static COleDateTime m_dtToday;
    static COleDateTime m_dtStart; // exclusive, midnight
    static COleDateTime m_dtEnd;   // inclusive, midnight
    static int m_nDayCount;        // day d is m_dtStart + d + 1
};

// The tables, built before the program runs and rebuilt by every computation.
struct StatisticsTables {
    SlotStats m_slotStats[STAT_SLOTS];
    SlotStats m_dayStats[STAT_DAYS];
    SlotStats m_slotDayStats[STAT_SLOTS][STAT_DAYS];
    std::vector<ReadingRecord> m_dayReadings[STAT_DAYS];
};
extern StatisticsTables g_statisticsTables;

// The names the views read the tables by.
inline SlotStats (&g_slotStats)[STAT_SLOTS] = g_statisticsTables.m_slotStats;
inline SlotStats (&g_dayStats)[STAT_DAYS] = g_statisticsTables.m_dayStats;
inline SlotStats (&g_slotDayStats)[STAT_SLOTS][STAT_DAYS] = g_statisticsTables.m_slotDayStats;
inline std::vector<ReadingRecord> (&g_dayReadings)[STAT_DAYS] = g_statisticsTables.m_dayReadings;
