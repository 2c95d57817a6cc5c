#include "core/data_manager.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/frame_messages.h"
#include "core/language_tables.h"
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

void CDataManager::NoteLoad(const CString& path, LoadProblem problem) {
    if (problem == LoadProblem::None) {
        m_setUnloadedFiles.erase(path);
        return;
    }
    m_setUnloadedFiles.insert(path);
    const char* what = problem == LoadProblem::TooLarge        ? "is too large to be read"
                       : problem == LoadProblem::Damaged       ? "holds data that is not in the file's format"
                       : problem == LoadProblem::PartialRecord ? "ends in a partial record, which was not read"
                       : problem == LoadProblem::EmptyList     ? "is empty, though user files lie beside it"
                                                               : "could not be read";
    ShowFrameMessage(platform::Format("The file %s %s.\r\nIt is kept as it is: nothing is saved to it "
                                      "until it can be read.",
                                      path.c_str(), what),
                     QuestionText(34));
}

bool CDataManager::MayRewrite(const CString& path) const { return m_setUnloadedFiles.count(path) == 0; }

namespace {

// Byte-wise comparison of the concatenation of n strings of a with that of b,
// without building either.
bool keyGreater(const CString* const* pa, const CString* const* pb, int n) {
    int ia = 0, ib = 0;
    std::size_t oa = 0, ob = 0;
    for (;;) {
        while (ia < n && oa >= pa[ia]->size()) {
            ++ia;
            oa = 0;
        }
        while (ib < n && ob >= pb[ib]->size()) {
            ++ib;
            ob = 0;
        }
        if (ia == n || ib == n)
            return ia != n; // the longer key is the greater
        unsigned char ca = static_cast<unsigned char>((*pa[ia])[oa++]);
        unsigned char cb = static_cast<unsigned char>((*pb[ib])[ob++]);
        if (ca != cb)
            return ca > cb;
    }
}

} // namespace

// Compares the keys code + date-time + value byte-wise. While the fields of both
// have the same lengths (always, for readings of a file) the key is compared field
// by field; from the first field whose lengths differ the keys are walked byte by byte.
bool ReadingGreater(const ReadingRecord& a, const ReadingRecord& b) {
    const CString* pa[3] = {&a.m_strCode, &a.m_strDateTime, &a.m_strValue};
    const CString* pb[3] = {&b.m_strCode, &b.m_strDateTime, &b.m_strValue};
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = pa[i]->size();
        if (n != pb[i]->size())
            return keyGreater(pa + i, pb + i, 3 - i);
        if (int c = std::memcmp(pa[i]->data(), pb[i]->data(), n))
            return c > 0;
    }
    return false;
}

namespace {

bool isTwelveDigits(const CString& s) {
    if (s.size() != 12)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

const ReadingRecord* FindNewestReading(const std::vector<ReadingRecord>& readings) {
    const ReadingRecord* newest = nullptr;
    for (const ReadingRecord& r : readings) {
        // Twelve digits in a row compare as text in date order.
        if (isTwelveDigits(r.m_strDateTime) && (!newest || r.m_strDateTime > newest->m_strDateTime))
            newest = &r;
    }
    return newest;
}

int CDataManager::MmolToMgdl(double x) {
    if (!(x >= 1.0)) // NaN too
        return 0;
    // The factor is the single-precision constant, widened.
    const double factor = static_cast<double>(18.02f);
    double mgdl = std::floor(x * factor);
    return mgdl >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(mgdl);
}

double CDataManager::MgdlToMmol(int a) {
    if (a < 1)
        return 0.0;
    long long q = (static_cast<long long>(a) * 10000) / 1802;
    double x = static_cast<double>(q) * static_cast<double>(0.01f);
    if (x < 0.1)
        x = 0;
    double rounded = 0.0;
    platform::Scan(platform::Format("%2.1f", x).c_str(), "%lf", &rounded);
    return rounded;
}
