#pragma once
// What the report tests set up: a reading as stored, and the globals the reports
// read (language texts, the current user and profile, the period and its
// statistics), saved by a test and given back afterwards, so that a test may set
// them freely. No Qt: the core and the widget tests share it.

#include <memory>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"

namespace qvtest {

// A reading as the readings file holds it: date-time YYYYMMDDhhmm, meal code,
// three-digit mg/dL text; meter code "001".
inline ReadingRecord StoredReading(const char* dateTime, int meal, const char* value) {
    ReadingRecord r;
    r.m_strCode = "001";
    r.m_strDateTime = dateTime;
    r.m_nMealCode = meal;
    r.m_strValue = value;
    return r;
}

// The printed report's daily legend and daily table header in language 1,
// where the English forms are printed whatever the language file holds.
inline const std::vector<std::string> kEnglishDailyLegend = {
    "dawn = early morning , B(morning) =  before meal(morning) , A(morning) = after meal(morning)",
    "B(noon) = before meal(afternoon) , A(noon) =  after meal(afternoon) , B(evening) = before meal(evening)",
    "A(evening) = after meal(evening) , B(sleep) =  before sleep , Avg = average"};
inline const std::vector<std::string> kEnglishDailyHeader = {
    "Date",    "dawn",       "B(morning)", "A(morning)", "B(noon)",
    "A(noon)", "B(evening)", "A(evening)", "B(sleep)",   "Avg"};

// What the reports read. The language sections start from their English
// defaults in language 1; the statistics tables start empty.
class ReportInputs {
public:
    ReportInputs()
        : m_tp(g_langTotalPrint), m_ss(g_langSummarySet), m_bd(g_langByDateSet), m_bt(g_langByTimeSet),
          m_bm(g_langByMealtimeSet), m_ts(g_langTotalSet), m_etc(g_langSystemEtc), m_lang(g_nCurrentLang),
          m_user(g_strCurrentUser), m_profile(g_dataManager.m_profile),
          m_list(g_dataManager.m_vecPeriodReadings), m_dates(g_dataManager.m_vecPeriodDates),
          m_readings(g_dataManager.Readings()), m_start(PeriodState::m_dtStart),
          m_days(PeriodState::m_nDayCount), m_tables(std::make_unique<StatisticsTables>(g_statisticsTables)) {
        g_langTotalPrint = CLangTotalPrint();
        g_langSummarySet = CLangSummarySet();
        g_langByDateSet = CLangByDateSet();
        g_langByTimeSet = CLangByTimeSet();
        g_langByMealtimeSet = CLangByMealtimeSet();
        g_langTotalSet = CLangTotalSet();
        g_langSystemEtc = CLangSystemEtc();
        g_nCurrentLang = 1;
        g_dataManager.m_vecPeriodReadings.clear();
        ClearStatisticsTables();
    }
    ~ReportInputs() {
        g_langTotalPrint = m_tp;
        g_langSummarySet = m_ss;
        g_langByDateSet = m_bd;
        g_langByTimeSet = m_bt;
        g_langByMealtimeSet = m_bm;
        g_langTotalSet = m_ts;
        g_langSystemEtc = m_etc;
        g_nCurrentLang = m_lang;
        g_strCurrentUser = m_user;
        g_dataManager.m_profile = m_profile;
        g_dataManager.m_vecPeriodReadings = m_list;
        g_dataManager.m_vecPeriodDates = m_dates;
        g_dataManager.ReplaceReadings(m_readings);
        PeriodState::m_dtStart = m_start;
        PeriodState::m_nDayCount = m_days;
        g_statisticsTables = *m_tables;
    }
    ReportInputs(const ReportInputs&) = delete;
    ReportInputs& operator=(const ReportInputs&) = delete;

    static void ClearStatisticsTables() {
        for (auto& s : g_slotStats)
            s = SlotStats();
        for (auto& s : g_dayStats)
            s = SlotStats();
        for (auto& slot : g_slotDayStats)
            for (auto& s : slot)
                s = SlotStats();
    }

private:
    CLangTotalPrint m_tp;
    CLangSummarySet m_ss;
    CLangByDateSet m_bd;
    CLangByTimeSet m_bt;
    CLangByMealtimeSet m_bm;
    CLangTotalSet m_ts;
    CLangSystemEtc m_etc;
    int m_lang;
    CString m_user;
    UserProfile m_profile;
    std::vector<ReadingRecord> m_list;
    std::vector<CString> m_dates;
    std::vector<ReadingRecord> m_readings;
    COleDateTime m_start;
    int m_days;
    // The tables are large; they are kept off the stack.
    std::unique_ptr<StatisticsTables> m_tables;
};

} // namespace qvtest
