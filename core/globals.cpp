/*
 * Defines the globals declared in globals.h and the static members of PeriodState and
 * PeriodTotals, and fills the serial port name table during static initialisation.
 */
#include "core/globals.h"

#include "core/statistics_tables.h"
#include "platform/folders.h"
#include "platform/text_format.h"

static CString* buildPortDeviceNames(CString* names) {
    for (int k = 0; k < 100; ++k) {
        int n = k + 1;
        names[k] = n <= 9 ? platform::Format("COM%d", n) : platform::Format("\\\\.\\COM%d", n);
    }
    return names;
}

CString g_portDeviceNames[100];
// This is defined after g_portDeviceNames in the same file, so the array is constructed before it
// is filled.
static CString* const s_portDeviceNamesBuilt = buildPortDeviceNames(g_portDeviceNames);
CString g_strSelectedPort;

CString g_strReplyText;
CString g_strCountField;
CString g_strPayload;
int g_nRecordCount = 0;

CString g_strDetectedPort;
CString g_strDetectedFriendlyName;
CString g_strDetectedBus;
std::atomic<int> g_bPortFound{0};

CString g_strProgramDataDir;
CString g_strCurrentUser;
CString g_strUserDataDir;

int PeriodState::m_bExplicit = 0;
int PeriodState::m_nFromDay = 0, PeriodState::m_nFromMonth = 0, PeriodState::m_nFromYear = 0;
int PeriodState::m_nToDay = 0, PeriodState::m_nToMonth = 0, PeriodState::m_nToYear = 0;
int PeriodState::m_nNewestDay = 0, PeriodState::m_nNewestMonth = 0, PeriodState::m_nNewestYear = 0;
COleDateTime PeriodState::m_dtToday;
COleDateTime PeriodState::m_dtStart;
COleDateTime PeriodState::m_dtEnd;
int PeriodState::m_nDayCount = 0;

PeriodBand PeriodTotals::m_excess;
PeriodBand PeriodTotals::m_target;
PeriodBand PeriodTotals::m_below;
PeriodAll PeriodTotals::m_all;

StatisticsTables g_statisticsTables;

CString g_strOpenExt;
CString g_strLastFolder;

int g_nCurrentLang = -1;
CString g_strCurrentLangName;

int g_nRecordLength = 22;

std::atomic<int> g_bAppAlive{0};
std::atomic<int> g_bWorkerRun{0};

// The id is checked before any concatenation, so a rejected id never becomes part of a path
// string.
CString UserFilePath(const CString& id, const char* extension) {
    if (!platform::IsSafeFileComponent(id))
        return CString();
    return g_strUserDataDir + "/" + id + extension;
}
