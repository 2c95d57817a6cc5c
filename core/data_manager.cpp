#include "core/data_manager.h"


#include "platform/text_format.h"

CDataManager g_dataManager;

CDataManager::CDataManager() = default;

CDataManager::~CDataManager() {
    m_vecDownloaded.clear();
    m_vecMergeWork.clear();
    m_vecReadings.clear();
    m_vecPeriodDates.clear();
    m_vecUserIds.clear();
    m_vecPeriodReadings.clear();
    m_vecLanguages.clear();
}

// Compares the keys code + date-time + value byte-wise without building them.
bool ReadingGreater(const ReadingRecord& a, const ReadingRecord& b) {
    const CString* pa[3] = {&a.m_strCode, &a.m_strDateTime, &a.m_strValue};
    const CString* pb[3] = {&b.m_strCode, &b.m_strDateTime, &b.m_strValue};
    int ia = 0, ib = 0;
    std::size_t oa = 0, ob = 0;
    for (;;) {
        while (ia < 3 && oa >= pa[ia]->size()) {
            ++ia;
            oa = 0;
        }
        while (ib < 3 && ob >= pb[ib]->size()) {
            ++ib;
            ob = 0;
        }
        if (ia == 3 || ib == 3)
            return ia != 3; // the longer key is the greater
        unsigned char ca = static_cast<unsigned char>((*pa[ia])[oa++]);
        unsigned char cb = static_cast<unsigned char>((*pb[ib])[ob++]);
        if (ca != cb)
            return ca > cb;
    }
}

int CDataManager::MmolToMgdl(double x) {
    if (x < 1.0)
        return 0;
    // The factor is the single-precision constant, widened.
    const double factor = static_cast<double>(18.02f);
    return static_cast<int>(x * factor);
}

double CDataManager::MgdlToMmol(int a) {
    if (a < 1)
        return 0.0;
    int q = (a * 10000) / 1802;
    double x = q * static_cast<double>(0.01f);
    if (x < 0.1)
        x = 0;
    double rounded = 0.0;
    platform::Scan(platform::Format("%2.1f", x).c_str(), "%lf", &rounded);
    return rounded;
}
