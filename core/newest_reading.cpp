#include "core/newest_reading.h"

#include <cstdlib>

#include "core/data_manager.h"
#include "core/statistics_tables.h"

void StoreNewestReadingDate() {
    // The newest reading is the one with the latest date-time: the list order
    // groups by record code first, so its first entry need not be the newest.
    const ReadingRecord* newest = g_dataManager.NewestReading();
    if (newest && newest->m_strDateTime.size() >= 8) {
        const CString& dt = newest->m_strDateTime;
        PeriodState::m_nNewestYear = std::atoi(dt.substr(0, 4).c_str());
        PeriodState::m_nNewestMonth = std::atoi(dt.substr(4, 2).c_str());
        PeriodState::m_nNewestDay = std::atoi(dt.substr(6, 2).c_str());
        return;
    }
    PeriodState::m_dtToday = COleDateTime::GetCurrentTime();
    PeriodState::m_nNewestYear = PeriodState::m_dtToday.GetYear();
    PeriodState::m_nNewestMonth = PeriodState::m_dtToday.GetMonth();
    PeriodState::m_nNewestDay = PeriodState::m_dtToday.GetDay();
}

void LoadCurrentUserData() {
    PeriodState::m_bExplicit = 0;
    g_dataManager.LoadUserInfo();
    g_dataManager.LoadReadings();
    StoreNewestReadingDate();
    PeriodState::m_nToMonth = 1;
    PeriodState::m_nToDay = 0;
    g_dataManager.CalcStatistics();
}
