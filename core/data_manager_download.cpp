#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_record.h"
#include "core/reading_file_format.h"
#include "core/work_buffers.h"
#include "platform/file_io.h"
#include "platform/text_format.h"

namespace {

constexpr int kRecord = METER_RECORD_LENGTH;

// Both transfer files keep every byte: the raw copy's check bytes may be "S", "Z"
// or NUL, which must not cut it.
bool writeTransferFile(const char* name, const std::string& bytes) {
    return platform::WriteFileAtomic(g_strUserDataDir + "/" + name, bytes);
}

bool allDigits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

} // namespace

bool MeterCheckBytesMatch(const char* record) {
    unsigned char s = 0;
    for (int i = 0; i < 20; ++i)
        s = static_cast<unsigned char>(s + static_cast<unsigned char>(record[i] - 48));
    // The second byte is compared with the whole number 2 x s, not modulo 256.
    return static_cast<unsigned char>(record[20]) == s && static_cast<unsigned char>(record[21]) == 2 * s;
}

bool MeterRecordReadable(const char* record) {
    // The check bytes only add digit values: a blank, a letter or a NUL in the
    // fields, or a month 13, passes them. Every field must reach the readings
    // file as it was sent: the code as it stands, in bytes a record holds (a
    // blank would make the whole file read as damaged); the meal code, the value
    // and the trailing number as the digits the file reads them by (a meal code
    // "x" would be read as 0, a trailing number "10 " as 010); the date and time
    // as ones a screen can place on a day.
    if (!HoldsOnlyRecordCharacters(std::string(record, 3)) || !allDigits(record + 3, 1) ||
        !allDigits(record + 14, 3) || !allDigits(record + 17, 3))
        return false;
    char date[8] = {'2', '0'};
    std::memcpy(date + 2, record + 4, 6);
    return IsCalendarDate(date) && IsTimeOfDay(record + 10);
}

bool MeterRecordPasses(const char* record) {
    return MeterRecordReadable(record) && MeterCheckBytesMatch(record);
}

std::string ConvertMeterRecord(const char* record) {
    std::string out;
    out.reserve(kRecord);
    out.append(record, 3);     // code
    out.append(record + 3, 1); // meal code
    out.append("20");
    out.append(record + 4, 6);  // YYMMDD
    out.append(record + 10, 4); // hhmm
    int value = std::atoi(std::string(record + 14, 3).c_str());
    if (value <= 10)
        out.append("010");
    else if (value >= 600)
        out.append("600");
    else
        out.append(record + 14, 3);
    out.append(record + 17, 3); // trailing number
    return out;
}

int CDataManager::CheckReceivedData() {
    m_strCheckedDownload.clear();
    boost::shared_ptr<CWixlaAllocCtrl> work = boost::make_shared<CWixlaAllocCtrl>();
    if (!work->m_bValid) {
        SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_NO_BUFFERS);
        return -1;
    }
    SetProcessMessageText(QuestionText(29));

    // Only whole records that actually arrived are read.
    std::size_t payload = g_strPayload.size() < WORK_BUFFER_SIZE ? g_strPayload.size() : WORK_BUFFER_SIZE;
    std::memcpy(work->m_pRaw, g_strPayload.data(), payload);
    std::vector<const char*> unwritten;
    if (!writeTransferFile("gr_lowdata.dat", std::string(work->m_pRaw, payload)))
        unwritten.push_back("gr_lowdata.dat");
    std::memcpy(work->m_pSource, g_strPayload.data(), payload);

    int count = g_nRecordCount;
    if (count < 0)
        count = 0;
    if (static_cast<std::size_t>(count) * kRecord > payload)
        count = static_cast<int>(payload / kRecord);

    std::string converted;
    converted.reserve(static_cast<std::size_t>(count) * kRecord);
    int leftOut = 0;
    for (int i = 0; i < count; ++i) {
        const char* rec = work->m_pSource + static_cast<std::size_t>(i) * kRecord;
        // Wrong check bytes mean a garbled line: nothing of the reply is trusted.
        if (!MeterCheckBytesMatch(rec)) {
            ShowFrameMessage(QuestionText(35), QuestionText(34));
            return -1;
        }
        // A record that came whole but holds no reading is the meter's own: it
        // comes again with every download, so refusing the others for it would
        // keep them from the user for good.
        if (!MeterRecordReadable(rec)) {
            ++leftOut;
            continue;
        }
        converted += ConvertMeterRecord(rec);
    }
    if (leftOut > 0)
        ShowFrameMessage(FillText(g_langMessages.m_strRecordsLeftOut, platform::Format("%d", leftOut)),
                         QuestionText(34));
    if (leftOut > 0 && converted.empty())
        return -1; // nothing left to save
    std::memcpy(work->m_pConverted, converted.data(), converted.size());
    if (!writeTransferFile("gr_data.dat", converted))
        unwritten.push_back("gr_data.dat");
    if (!unwritten.empty()) {
        // The readings go on to the merge all the same: they are in hand.
        CString names;
        for (const char* name : unwritten)
            names += (names.empty() ? "" : ", ") + g_strUserDataDir + "/" + name;
        ShowFrameMessage(FillText(g_langMessages.m_strDownloadNotWritten, names), QuestionText(34));
    }
    // The merge takes these, never what a transfer file happens to hold.
    m_strCheckedDownload = converted;
    SetProcessMessageText(QuestionText(30));
    SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_DATA_SAVE);
    return 1;
}

namespace {

// Two readings are the same when code, date-time, value and trailing number
// agree; the meal code is not compared.
bool sameReading(const ReadingRecord& a, const ReadingRecord& b) {
    return a.m_nTrailer == b.m_nTrailer && a.m_strDateTime == b.m_strDateTime &&
           a.m_strValue == b.m_strValue && a.m_strCode == b.m_strCode;
}

struct ReadingRef {
    const ReadingRecord* r;
    bool operator==(const ReadingRef& o) const { return sameReading(*r, *o.r); }
};

struct ReadingRefHash {
    std::size_t operator()(const ReadingRef& k) const {
        // FNV-1a over the compared fields.
        std::uint64_t h = 1469598103934665603ULL;
        auto mix = [&h](const std::string& s) {
            for (unsigned char c : s)
                h = (h ^ c) * 1099511628211ULL;
            h = (h ^ 0xFF) * 1099511628211ULL;
        };
        mix(k.r->m_strDateTime);
        mix(k.r->m_strValue);
        mix(k.r->m_strCode);
        h = (h ^ static_cast<std::uint32_t>(k.r->m_nTrailer)) * 1099511628211ULL;
        return static_cast<std::size_t>(h);
    }
};

} // namespace

void DropKnownReadings(const std::vector<ReadingRecord>& existing, std::vector<ReadingRecord>& downloaded) {
    // Each existing reading drops at most one downloaded reading that is the same,
    // the earliest one first; counting per reading gives that result in one pass
    // instead of comparing every pair.
    std::unordered_map<ReadingRef, int, ReadingRefHash> wanted;
    wanted.reserve(downloaded.size() * 2);
    if (downloaded.empty())
        return;
    // Only readings within the download's date-times can match it.
    std::string first = downloaded.front().m_strDateTime, last = first;
    for (const ReadingRecord& y : downloaded) {
        wanted.emplace(ReadingRef{&y}, 0);
        if (y.m_strDateTime < first)
            first = y.m_strDateTime;
        if (y.m_strDateTime > last)
            last = y.m_strDateTime;
    }
    for (const ReadingRecord& x : existing) {
        if (x.m_strDateTime < first || x.m_strDateTime > last)
            continue;
        auto it = wanted.find(ReadingRef{&x});
        if (it != wanted.end())
            ++it->second;
    }
    std::vector<char> drop(downloaded.size(), 0);
    for (std::size_t i = 0; i < downloaded.size(); ++i) {
        auto it = wanted.find(ReadingRef{&downloaded[i]});
        if (it->second > 0) {
            --it->second;
            drop[i] = 1;
        }
    }
    wanted.clear();
    std::size_t out = 0;
    for (std::size_t i = 0; i < downloaded.size(); ++i)
        if (!drop[i]) {
            if (out != i)
                downloaded[out] = std::move(downloaded[i]);
            ++out;
        }
    downloaded.resize(out);
}

void MergeSortedReadings(std::vector<ReadingRecord>& readings, const std::vector<ReadingRecord>& added) {
    // The user's readings are always held in ReadingGreater order (every writer
    // sorts them), so merging keeps that order without sorting everything again.
    if (!std::is_sorted(added.begin(), added.end(), ReadingGreater)) {
        readings.insert(readings.end(), added.begin(), added.end());
        std::sort(readings.begin(), readings.end(), ReadingGreater);
        return;
    }
    // Merge from the back into the grown list: each added reading finds its place
    // by binary search and the readings after it move once, as a block.
    std::size_t n = readings.size();
    readings.resize(n + added.size());
    auto base = readings.begin();
    std::size_t i = n, j = added.size(), k = readings.size();
    while (j > 0) {
        const ReadingRecord& next = added[j - 1];
        std::size_t pos = static_cast<std::size_t>(
            std::upper_bound(base, base + static_cast<long>(i), next, ReadingGreater) - base);
        std::move_backward(base + static_cast<long>(pos), base + static_cast<long>(i),
                           base + static_cast<long>(k));
        k -= i - pos;
        i = pos;
        readings[--k] = next;
        --j;
    }
}

int CDataManager::MergeDownloadedReadings() {
    boost::shared_ptr<CCalcResultCtrl> work = boost::make_shared<CCalcResultCtrl>();
    if (!work->m_bValid) {
        SetProcessMessageText(g_langMessages.m_strReadingsNotSaved);
        ShowFrameMessage(g_langMessages.m_strReadingsNotSaved, QuestionText(34));
        return -1;
    }
    // The readings of the download that was just checked; none when no check passed.
    const std::string& text = m_strCheckedDownload;
    if (text.empty())
        return -1;
    work->Fill(text);
    std::size_t count = text.size() / kRecord;

    m_vecDownloaded.clear();
    m_vecDownloaded.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_vecDownloaded.push_back(ParseReadingRecord(text.data() + i * kRecord));

    // The user's readings stand in for the scratch copy: the search only reads them.
    m_vecMergeWork.clear();
    DropKnownReadings(m_vecReadings, m_vecDownloaded);
    std::sort(m_vecDownloaded.begin(), m_vecDownloaded.end(), ReadingGreater);
    MergeSortedReadings(m_vecReadings, m_vecDownloaded);
    ReadingsChanged();

    if (!SaveReadings()) {
        // Never claim success for readings that did not reach the disk.
        SetProcessMessageText(g_langMessages.m_strReadingsNotSaved);
        ShowFrameMessage(g_langMessages.m_strReadingsNotSaved, QuestionText(34));
        return -1;
    }
    SetProcessMessageText(QuestionText(31));
    SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_SHOW_NEW_READINGS);
    return 1;
}
