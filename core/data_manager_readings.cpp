// The current user's readings file <ID>.vxr: a run of 22-character records.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/reading_file_format.h"
#include "core/work_buffers.h"
#include "platform/file_io.h"

namespace {

// Files are read whole, every record of them, well past the 1,000,000 bytes of
// the statistics work buffer (45,454 records), so that no reading is ever dropped
// on a load and then lost on the next save. Past this ceiling a file is refused
// both ways: it is neither loaded nor overwritten.
constexpr std::size_t kMaxReadingsFileBytes = 10 * WORK_BUFFER_SIZE;

// Empty when the ID is refused or the data folder is not known yet.
CString readingsPath() {
    if (g_strUserDataDir.empty())
        return CString();
    return UserFilePath(g_strCurrentUser, ".vxr");
}

// What one read of a readings file found.
struct FileRead {
    platform::ReadResult result = platform::ReadResult::Missing;
    bool onlyRecordCharacters = true;
    bool wholeRecords = true;
};

// The readings file at path, its records parsed into readings (empty before).
FileRead readReadingsFile(const CString& path, std::vector<ReadingRecord>& readings) {
    FileRead read;
    std::string bytes;
    read.result = platform::ReadFileBounded(path, kMaxReadingsFileBytes, bytes);
    if (read.result != platform::ReadResult::Ok)
        return read;
    read.onlyRecordCharacters = HoldsOnlyRecordCharacters(bytes);
    read.wholeRecords = bytes.size() % READING_RECORD_LENGTH == 0;
    readings.reserve(bytes.size() / READING_RECORD_LENGTH);
    ParseReadingRecords(bytes, readings);
    return read;
}

} // namespace

void CDataManager::LoadReadings() {
    ReadingsChanged();
    m_vecReadings.clear();
    const CString path = readingsPath();
    if (!path.empty()) {
        // A missing file gives no readings and nothing is created. One that cannot
        // be taken whole gives none either; it is reported and kept from every writer.
        const FileRead read = readReadingsFile(path, m_vecReadings);
        switch (read.result) {
        case platform::ReadResult::Missing:
            NoteLoad(path, LoadProblem::None);
            break;
        case platform::ReadResult::Unreadable:
            NoteLoad(path, LoadProblem::Unreadable);
            break;
        case platform::ReadResult::TooLarge:
            NoteLoad(path, LoadProblem::TooLarge);
            break;
        case platform::ReadResult::Ok:
            // A file with bytes no record holds (CR LF line ends, say) is shown as
            // it reads, but a save would scramble it for good.
            // So would a save of a file whose last record is cut short: it drops the tail.
            NoteLoad(path, !read.onlyRecordCharacters ? LoadProblem::Damaged
                           : !read.wholeRecords       ? LoadProblem::PartialRecord
                                                      : LoadProblem::None);
            break;
        }
    }
    // A file as SaveReadings leaves it is in order already; checking costs one
    // pass. It runs from the list's end to its start, where the newest readings
    // stand: the ones the default period takes first are left in the cache.
    const auto newerFirst = [](const ReadingRecord& a, const ReadingRecord& b) {
        return ReadingGreater(b, a);
    };
    if (!std::is_sorted(m_vecReadings.rbegin(), m_vecReadings.rend(), newerFirst))
        std::sort(m_vecReadings.begin(), m_vecReadings.end(), ReadingGreater);
    // In order now, and every record of a file has a three-character code.
    ReadingsKnowledge& known = Known();
    known.searchable = 1;
    GroupStartsIn(known); // while the readings are in the cache
}

bool CDataManager::SaveReadings() {
    // Every change of the readings is saved: what was known of them may be out of date.
    ReadingsChanged();
    boost::shared_ptr<CCalcResultCtrl> work = boost::make_shared<CCalcResultCtrl>();
    if (!work->m_bValid)
        return false;

    std::string text;
    text.reserve(m_vecReadings.size() * READING_RECORD_LENGTH);
    for (const ReadingRecord& r : m_vecReadings) {
        // One malformed reading would shift every record after it: write nothing.
        if (!AppendReadingRecord(r, text))
            return false;
    }
    if (text.size() > kMaxReadingsFileBytes)
        return false;
    work->m_nRecords = static_cast<int>(m_vecReadings.size());

    const CString path = readingsPath();
    if (path.empty() || !MayRewrite(path))
        return false;
    // Refuses a file that may not be written, and one too large to have been loaded.
    std::error_code ec;
    const std::uintmax_t oldSize = std::filesystem::file_size(path, ec);
    if (!ec && oldSize > kMaxReadingsFileBytes)
        return false;
    return platform::WriteFileAtomic(path, text);
}
