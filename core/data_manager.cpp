#include "core/data_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "platform/ole_date_time.h"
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
    const CString& text = problem == LoadProblem::TooLarge        ? g_langMessages.m_strFileTooLarge
                          : problem == LoadProblem::Damaged       ? g_langMessages.m_strFileDamaged
                          : problem == LoadProblem::PartialRecord ? g_langMessages.m_strFilePartialRecord
                          : problem == LoadProblem::EmptyList     ? g_langMessages.m_strFileEmptyList
                                                                  : g_langMessages.m_strFileUnreadable;
    ShowFrameMessage(FillText(text, path), QuestionText(34));
}

bool CDataManager::MayRewrite(const CString& path) const {
    return m_setUnloadedFiles.count(path) == 0;
}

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

bool allDigits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

int twoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

bool isTwelveDigits(const CString& s) {
    return s.size() == 12 && allDigits(s.data(), 12);
}

} // namespace

bool IsCalendarDate(const char* p) {
    return allDigits(p, 8) &&
           IsValidCalendarDate(twoDigits(p) * 100 + twoDigits(p + 2), twoDigits(p + 4), twoDigits(p + 6));
}

bool IsTimeOfDay(const char* p) {
    return allDigits(p, 4) && twoDigits(p) < 24 && twoDigits(p + 2) < 60;
}

const ReadingRecord* FindNewestReading(const std::vector<ReadingRecord>& readings) {
    const ReadingRecord* newest = nullptr;
    for (const ReadingRecord& r : readings) {
        // Twelve digits in a row compare as text in date order.
        if (isTwelveDigits(r.m_strDateTime) && IsCalendarDate(r.m_strDateTime.data()) &&
            (!newest || r.m_strDateTime > newest->m_strDateTime))
            newest = &r;
    }
    return newest;
}

CDataManager::ReadingsKnowledge& CDataManager::Known() {
    if (m_known.revision != m_readingsRevision) {
        m_known = ReadingsKnowledge();
        m_known.revision = m_readingsRevision;
    }
    return m_known;
}

const ReadingRecord* CDataManager::NewestReading() {
    ReadingsKnowledge& known = Known();
    if (!known.newestKnown) {
        const ReadingRecord* newest = FindNewestReading(m_vecReadings);
        known.newestIndex = newest ? newest - m_vecReadings.data() : -1;
        known.newestKnown = true;
    }
    return known.newestIndex < 0 ? nullptr : &m_vecReadings[static_cast<std::size_t>(known.newestIndex)];
}

bool CDataManager::SearchableIn(ReadingsKnowledge& known) const {
    if (known.searchable < 0) {
        const auto& v = m_vecReadings;
        const bool oneLength = std::all_of(v.begin(), v.end(), [&](const ReadingRecord& r) {
            return r.m_strCode.size() == v.front().m_strCode.size();
        });
        known.searchable = oneLength && std::is_sorted(v.begin(), v.end(), ReadingGreater) ? 1 : 0;
    }
    return known.searchable == 1;
}

const std::vector<std::size_t>& CDataManager::GroupStartsIn(ReadingsKnowledge& known) const {
    if (known.groupStarts.empty()) {
        const auto& v = m_vecReadings;
        for (auto at = v.begin(); at != v.end();) {
            known.groupStarts.push_back(static_cast<std::size_t>(at - v.begin()));
            const CString& code = at->m_strCode;
            at = std::partition_point(at, v.end(),
                                      [&](const ReadingRecord& r) { return r.m_strCode == code; });
        }
    }
    return known.groupStarts;
}

const std::vector<std::size_t>* CDataManager::SearchGroups() {
    ReadingsKnowledge& known = Known();
    return SearchableIn(known) ? &GroupStartsIn(known) : nullptr;
}

bool CDataManager::AddReading(const ReadingRecord& reading) {
    // In order, after any reading of the same key.
    const auto at = std::upper_bound(m_vecReadings.begin(), m_vecReadings.end(), reading, ReadingGreater);
    const std::size_t position = static_cast<std::size_t>(at - m_vecReadings.begin());
    m_vecReadings.insert(at, reading);
    ReadingsChanged();
    if (SaveReadings())
        return true;
    // What the screens show must be what the file holds.
    m_vecReadings.erase(m_vecReadings.begin() + static_cast<std::ptrdiff_t>(position));
    ReadingsChanged();
    return false;
}

void CDataManager::ReplaceReadings(std::vector<ReadingRecord> readings) {
    m_vecReadings = std::move(readings);
    ReadingsChanged();
}

bool CDataManager::DeleteReading(std::size_t position) {
    if (position >= m_vecReadings.size())
        return false;
    const auto at = m_vecReadings.begin() + static_cast<std::ptrdiff_t>(position);
    ReadingRecord removed = std::move(*at);
    m_vecReadings.erase(at);
    ReadingsChanged();
    if (SaveReadings())
        return true;
    m_vecReadings.insert(m_vecReadings.begin() + static_cast<std::ptrdiff_t>(position), std::move(removed));
    ReadingsChanged();
    return false;
}

int CDataManager::MmolToMgdl(double x) {
    if (!(x >= 1.0)) // NaN too
        return 0;
    // The factor is the single-precision constant, widened. The nearest whole
    // mg/dL, not the one below: only that one shows again as the tenth typed.
    const double factor = static_cast<double>(18.02f);
    double mgdl = std::round(x * factor);
    return mgdl >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(mgdl);
}

namespace {

// Up to here the conversion's float factor (just under 0.01) keeps every value
// on the side of its rounding that the exact hundredths give; a mean is far below.
constexpr int kExactTenthsUpTo = 1000000;

double MgdlToMmolByText(int a) {
    long long q = (static_cast<long long>(a) * 10000) / 1802;
    double x = static_cast<double>(q) * static_cast<double>(0.01f);
    if (x < 0.1)
        x = 0;
    double rounded = 0.0;
    platform::Scan(platform::Format("%2.1f", x).c_str(), "%lf", &rounded);
    return rounded;
}

} // namespace

int CDataManager::MgdlToMmolTenths(int a) {
    if (a > kExactTenthsUpTo)
        return static_cast<int>(std::lround(MgdlToMmolByText(a) * 10));
    if (a < 1)
        return 0;
    const int q = static_cast<int>((static_cast<long long>(a) * 10000) / 1802); // hundredths
    if (q <= 10)
        return 0; // q x 0.01f is below 0.1
    // q x 0.01f lies just below q hundredths: a hundredth of 5 rounds down.
    return q / 10 + (q % 10 > 5 ? 1 : 0);
}

double CDataManager::MgdlToMmol(int a) {
    if (a > kExactTenthsUpTo)
        return MgdlToMmolByText(a);
    return MgdlToMmolTenths(a) / 10.0;
}
