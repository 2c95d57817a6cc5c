#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_record.h"
#include "core/reading_file_format.h"
#include "core/work_buffers.h"
#include "platform/file_io.h"

namespace {

constexpr int kRecord = METER_RECORD_LENGTH;

const CString& questionText(int key) { return g_langQuestionSet.m_strText[key - 1]; }

// Both transfer files keep every byte: the raw copy's check bytes may be "S", "Z"
// or NUL, which must not cut it.
bool writeTransferFile(const char* name, const std::string& bytes) {
    return platform::WriteFileAtomic(g_strUserDataDir + "/" + name, bytes);
}

} // namespace

bool MeterRecordPasses(const char* record) {
    unsigned char s = 0;
    for (int i = 0; i < 20; ++i)
        s = static_cast<unsigned char>(s + static_cast<unsigned char>(record[i] - 48));
    // The second byte is compared with the whole number 2 x s, not modulo 256.
    return static_cast<unsigned char>(record[20]) == s && static_cast<unsigned char>(record[21]) == 2 * s;
}

std::string ConvertMeterRecord(const char* record) {
    std::string out;
    out.reserve(kRecord);
    out.append(record, 3);           // code
    out.append(record + 3, 1);       // meal code
    out.append("20");
    out.append(record + 4, 6);       // YYMMDD
    out.append(record + 10, 4);      // hhmm
    int value = std::atoi(std::string(record + 14, 3).c_str());
    if (value <= 10)
        out.append("010");
    else if (value >= 600)
        out.append("600");
    else
        out.append(record + 14, 3);
    out.append(record + 17, 3);      // trailing number
    return out;
}

int CDataManager::CheckReceivedData() {
    boost::shared_ptr<CWixlaAllocCtrl> work = boost::make_shared<CWixlaAllocCtrl>();
    if (!work->m_bValid) {
        SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_NO_BUFFERS);
        return -1;
    }
    SetProcessMessageText(questionText(29));

    // Only whole records that actually arrived are read.
    std::size_t payload = g_strPayload.size() < WORK_BUFFER_SIZE ? g_strPayload.size() : WORK_BUFFER_SIZE;
    std::memcpy(work->m_pRaw, g_strPayload.data(), payload);
    writeTransferFile("gr_lowdata.dat", std::string(work->m_pRaw, payload));
    std::memcpy(work->m_pSource, g_strPayload.data(), payload);

    int count = g_nRecordCount;
    if (count < 0)
        count = 0;
    if (static_cast<std::size_t>(count) * kRecord > payload)
        count = static_cast<int>(payload / kRecord);

    std::string converted;
    converted.reserve(static_cast<std::size_t>(count) * kRecord);
    for (int i = 0; i < count; ++i) {
        const char* rec = work->m_pSource + static_cast<std::size_t>(i) * kRecord;
        if (!MeterRecordPasses(rec)) {
            ShowFrameMessage(questionText(35), questionText(34));
            return -1;
        }
        converted += ConvertMeterRecord(rec);
    }
    std::memcpy(work->m_pConverted, converted.data(), converted.size());
    writeTransferFile("gr_data.dat", converted);
    SetProcessMessageText(questionText(30));
    SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_DATA_SAVE);
    return 1;
}

namespace {

struct MergeKey {
    std::string text; // code + date-time + value + trailing number
    bool operator==(const MergeKey& o) const { return text == o.text; }
};
struct MergeKeyHash {
    std::size_t operator()(const MergeKey& k) const { return std::hash<std::string>()(k.text); }
};

MergeKey keyOf(const ReadingRecord& r) {
    MergeKey k;
    k.text.reserve(32);
    k.text += r.m_strCode;
    k.text += '|';
    k.text += r.m_strDateTime;
    k.text += '|';
    k.text += r.m_strValue;
    k.text += '|';
    k.text += std::to_string(r.m_nTrailer);
    return k;
}

} // namespace

int CDataManager::MergeDownloadedReadings() {
    boost::shared_ptr<CCalcResultCtrl> work = boost::make_shared<CCalcResultCtrl>();
    if (!work->m_bValid)
        return -1;
    std::string text;
    platform::ReadResult rr = platform::ReadFileBounded(g_strUserDataDir + "/gr_data.dat", WORK_BUFFER_SIZE, text);
    if (rr != platform::ReadResult::Ok || text.empty())
        return -1;
    work->Fill(text);
    std::size_t count = text.size() / kRecord;

    m_vecDownloaded.clear();
    m_vecDownloaded.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_vecDownloaded.push_back(ParseReadingRecord(text.data() + i * kRecord));

    m_vecMergeWork = m_vecReadings;

    // Each existing reading drops at most one downloaded reading with the same
    // code, date-time, value and trailing number (the meal code is not compared),
    // the earliest one first; counting keys gives that result in one pass.
    std::unordered_map<MergeKey, int, MergeKeyHash> existing;
    existing.reserve(m_vecMergeWork.size());
    for (const ReadingRecord& x : m_vecMergeWork)
        ++existing[keyOf(x)];
    std::vector<ReadingRecord> kept;
    kept.reserve(m_vecDownloaded.size());
    for (ReadingRecord& y : m_vecDownloaded) {
        auto it = existing.find(keyOf(y));
        if (it != existing.end() && it->second > 0) {
            --it->second;
            continue;
        }
        kept.push_back(std::move(y));
    }
    m_vecDownloaded.swap(kept);

    std::sort(m_vecDownloaded.begin(), m_vecDownloaded.end(), ReadingGreater);
    m_vecReadings.insert(m_vecReadings.end(), m_vecDownloaded.begin(), m_vecDownloaded.end());
    std::sort(m_vecReadings.begin(), m_vecReadings.end(), ReadingGreater);

    if (!SaveReadings()) {
        // Never claim success for readings that did not reach the disk.
        SetProcessMessageText(READINGS_NOT_SAVED_TEXT);
        ShowFrameMessage(READINGS_NOT_SAVED_TEXT, questionText(34));
        return -1;
    }
    SetProcessMessageText(questionText(31));
    SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_SHOW_NEW_READINGS);
    return 1;
}
