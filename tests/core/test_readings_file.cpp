/*
 * Tests how CDataManager loads and saves one user's readings file, a run of fixed-width 22-byte
 * records with no separators. The helpers build the same reading two ways: as raw record text and
 * as a ReadingRecord. A case can then compare bytes on disk with parsed fields. Each test writes
 * the file or fills the manager with ReplaceReadings, calls LoadReadings or SaveReadings, and
 * checks the reading list, the file bytes or the folder contents. The last test goes through
 * LoadCurrentUserData and g_dataManager to check the period and totals computed over what was
 * loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/reading_file_format.h"
#include "core/statistics_tables.h"
#include "platform/file_io.h"
#include "platform/text_format.h"
#include "tests/core/user_files_fixture.h"
#include "tests/test_support.h"

namespace {

// Fields go in file order: code, a one-digit meal, date-time, value and a trailer padded to three
// digits. So record("121", 1, "201103050730", "098", 100) is "1211201103050730098100", the exact
// record the first test loads. A code, date-time or value of the wrong width gives a record of the
// wrong width.
std::string record(const char* code, int meal, const char* dateTime, const char* value, int trailer) {
    return platform::Format("%s%d%s%s%03d", code, meal, dateTime, value, trailer);
}

// The parsed counterpart of record, taking the same arguments; the fields it does not set, such as
// m_nIndex and m_strTrailerText, keep their defaults.
ReadingRecord reading(const char* code, int meal, const char* dateTime, const char* value, int trailer) {
    ReadingRecord r;
    r.m_strCode = code;
    r.m_nMealCode = meal;
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nTrailer = trailer;
    return r;
}

// n distinct records, newest first, which is also their ReadingGreater order.
std::string descendingRecords(int n) {
    // Each i gets its own 15-minute slot: 96 slots fill a day, 28 days a month and 336 days a
    // year. So i = 97 becomes 2000-01-02 00:15 with meal 1, value 107 and trailer 097. The value
    // 10 + i % 590 stays within 010..599, always three digits.
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * READING_RECORD_LENGTH);
    for (int i = n - 1; i >= 0; --i) {
        const int day = i / 96, slot = i % 96; // 28-day months keep the dates in order
        text += platform::Format("100%d%04d%02d%02d%02d%02d%03d%03d", i % 6, 2000 + day / 336,
                                 1 + (day % 336) / 28, 1 + day % 28, slot / 4, (slot % 4) * 15, 10 + i % 590,
                                 i % 1000);
    }
    return text;
}

// Compares only the five stored fields, so a reading from a load matches one built here whatever
// index the load gave it.
void expectSameReading(const ReadingRecord& a, const ReadingRecord& b) {
    EXPECT_EQ(a.m_strCode, b.m_strCode);
    EXPECT_EQ(a.m_nMealCode, b.m_nMealCode);
    EXPECT_EQ(a.m_strDateTime, b.m_strDateTime);
    EXPECT_EQ(a.m_strValue, b.m_strValue);
    EXPECT_EQ(a.m_nTrailer, b.m_nTrailer);
}

// Sorting makes the listing comparable as a whole, so an extra entry, such as a temporary file
// left beside the data file, fails the comparison.
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CoreReadingsFile : public qvtest::UserFilesTest {
protected:
    // The base fixture is set up first; the current user name then fixes the file that path()
    // names and that the manager's load and save use here.
    void SetUp() override {
        qvtest::UserFilesTest::SetUp();
        g_strCurrentUser = "alice";
    }
    std::string path() const { return m_env.userDataDir() + "/alice.vxr"; }
    // Writes the bytes as the entire file, then reloads, so every call starts from exactly this
    // content.
    void load(const std::string& bytes) {
        qvtest::WriteWholeFile(path(), bytes);
        m_dm.LoadReadings();
    }

    CDataManager m_dm;
};

TEST_F(CoreReadingsFile, ReadsTheFieldsOfARecord) {
    // The 22 bytes split as code "121", meal 1, date-time "201103050730", value "098" and trailer
    // 100. The first reading gets index 0 and no trailer text.
    load("1211201103050730098100");
    ASSERT_EQ(m_dm.Readings().size(), 1u);
    const ReadingRecord& r = m_dm.Readings()[0];
    expectSameReading(r, reading("121", 1, "201103050730", "098", 100));
    EXPECT_EQ(r.m_nIndex, 0);
    EXPECT_EQ(r.m_strTrailerText, "");
}

TEST_F(CoreReadingsFile, WholeRecordsByFileSize) {
    const std::string three = descendingRecords(3);
    const struct {
        std::size_t size;
        std::size_t readings;
    } cases[] = {{0, 0}, {21, 0}, {22, 1}, {44, 2}, {45, 2}, {66, 3}};
    // Only whole records count: 21 bytes give no reading, and 45 give two with the extra byte
    // ignored.
    for (const auto& c : cases) {
        m_dm.ReplaceReadings(
            std::vector<ReadingRecord>(5, ReadingRecord())); // a load replaces what was there
        load(three.substr(0, c.size));
        EXPECT_EQ(m_dm.Readings().size(), c.readings) << c.size << " bytes";
    }
}

TEST_F(CoreReadingsFile, MissingFileGivesNoReadingsAndIsNotCreated) {
    // The two readings held before are dropped even though there is no file to read.
    m_dm.ReplaceReadings(std::vector<ReadingRecord>(2, ReadingRecord()));
    m_dm.LoadReadings();
    EXPECT_TRUE(m_dm.Readings().empty());
    EXPECT_FALSE(qvtest::FileExists(path()));
}

// A blank, an "S" or a "Z" inside a record once cut the text there; every record
// must now come back whole. A record may hold an "S" or a "Z" and is written back
// at its full width; a blank, a line end or a NUL is nothing a record holds: the
// file is kept from every writer, byte for byte.
TEST_F(CoreReadingsFile, OddBytesInsideARecordKeepEveryRecordInStep) {
    const struct {
        const char* what;
        std::string damaged;
        bool savable;
    } cases[] = {
        {"blank in the value", record("100", 1, "201101020800", " 98", 5), false},
        {"S in the code", record("S00", 1, "201101020800", "098", 5), true},
        {"Z in the date", record("100", 1, "2011Z1020800", "098", 5), true},
        {"tab in the time", "1001201101020\t00098005", false},
        {"line end in the value", "1001201101020800\n98005", false},
        {"NUL in the value",
         std::string("1001201101020800") +
             std::string("0\0"
                         "8",
                         3) +
             "005",
         false},
    };
    // The damaged record sits between two valid ones, so a load that split or cut it would shift
    // them and they would no longer be found.
    const std::string before = record("100", 2, "201101030800", "150", 7);
    const std::string after = record("100", 3, "201101010800", "160", 8);
    for (const auto& c : cases) {
        ASSERT_EQ(c.damaged.size(), READING_RECORD_LENGTH) << c.what;
        load(before + c.damaged + after);
        ASSERT_EQ(m_dm.Readings().size(), 3u) << c.what;
        const auto& v = m_dm.Readings();
        // The wanted reading comes from ParseReadingRecord on the raw text, so the damaged bytes
        // are compared in the form the parser gives them.
        auto found = [&](const std::string& rec) {
            ReadingRecord want = ParseReadingRecord(rec.data());
            return std::any_of(v.begin(), v.end(), [&](const ReadingRecord& r) {
                return r.m_strCode == want.m_strCode && r.m_strDateTime == want.m_strDateTime &&
                       r.m_strValue == want.m_strValue && r.m_nTrailer == want.m_nTrailer &&
                       r.m_nMealCode == want.m_nMealCode;
            });
        };
        EXPECT_TRUE(found(before)) << c.what;
        EXPECT_TRUE(found(after)) << c.what;
        EXPECT_TRUE(found(c.damaged)) << c.what;

        // SaveReadings reports whether it wrote. For the unsavable cases the file must still hold
        // the loaded bytes unchanged.
        ASSERT_EQ(m_dm.SaveReadings(), c.savable) << c.what;
        std::string written = qvtest::ReadWholeFile(path());
        if (c.savable) {
            ASSERT_EQ(written.size(), 3 * READING_RECORD_LENGTH) << c.what;
            EXPECT_NE(written.find(c.damaged), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(written, before + c.damaged + after) << c.what;
        }
    }
}

TEST_F(CoreReadingsFile, MealCodeAndTrailerOfDamagedFields) {
    const struct {
        std::string rec;
        int meal, trailer;
    } cases[] = {
        {"100x201101020800098005", 0, 5},
        {"100-201101020800098  7", 0, 7},
        {"1003201101020800098x05", 3, 0},
        {"1009201101020800098 4x", 9, 4},
    };
    // By these cases, a meal digit that is not a digit reads as 0. A trailer skips leading blanks
    // and stops at its first non-digit: "  7" gives 7, " 4x" gives 4 and "x05" gives 0.
    for (const auto& c : cases) {
        load(c.rec);
        ASSERT_EQ(m_dm.Readings().size(), 1u);
        EXPECT_EQ(m_dm.Readings()[0].m_nMealCode, c.meal) << c.rec;
        EXPECT_EQ(m_dm.Readings()[0].m_nTrailer, c.trailer) << c.rec;
    }
}

TEST_F(CoreReadingsFile, TrailerIsWrittenInThreeDigits) {
    const struct {
        int trailer;
        const char* text;
    } cases[] = {{0, "000"}, {5, "005"}, {42, "042"}, {100, "100"}, {999, "999"}};
    for (const auto& c : cases) {
        // Saving and reloading shows the padded digits read back as the same number, e.g. 5
        // written as "005".
        m_dm.ReplaceReadings({reading("121", 1, "201103050730", "098", c.trailer)});
        ASSERT_TRUE(m_dm.SaveReadings());
        const std::string written = qvtest::ReadWholeFile(path());
        EXPECT_EQ(written, std::string("1211201103050730098") + c.text);
        m_dm.LoadReadings();
        ASSERT_EQ(m_dm.Readings().size(), 1u);
        EXPECT_EQ(m_dm.Readings()[0].m_nTrailer, c.trailer);
    }
}

TEST_F(CoreReadingsFile, SaveWritesTheCallersOrderAndLoadSortsIt) {
    std::vector<ReadingRecord> v = {
        reading("100", 1, "201101020800", "120", 5),   reading("121", 0, "200912312359", "600", 100),
        reading("100", 5, "201101020800", "180", 999), reading("099", 4, "201206150000", "010", 0),
        reading("100", 2, "201101030715", "095", 42),  reading("121", 3, "201101010101", "333", 100),
    };
    // The saved bytes must equal the records appended one by one in the given order. After a
    // reload, the list must match the same readings sorted with ReadingGreater.
    m_dm.ReplaceReadings(v);
    ASSERT_TRUE(m_dm.SaveReadings());
    std::string expected;
    for (const ReadingRecord& r : v)
        ASSERT_TRUE(AppendReadingRecord(r, expected));
    EXPECT_EQ(qvtest::ReadWholeFile(path()), expected);

    m_dm.LoadReadings();
    std::sort(v.begin(), v.end(), ReadingGreater);
    ASSERT_EQ(m_dm.Readings().size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        expectSameReading(m_dm.Readings()[i], v[i]);
    EXPECT_EQ(folderEntries(m_env.userDataDir()), std::vector<std::string>{"alice.vxr"})
        << "temporary file left";
}

TEST_F(CoreReadingsFile, SavingNoReadingsLeavesAnEmptyFile) {
    // An existing two-record file is cut to zero bytes, not kept or removed.
    qvtest::WriteWholeFile(path(), descendingRecords(2));
    m_dm.ReplaceReadings({});
    ASSERT_TRUE(m_dm.SaveReadings());
    ASSERT_TRUE(qvtest::FileExists(path()));
    EXPECT_EQ(std::filesystem::file_size(path()), 0u);
}

// A field that does not fit its width would shift every later record: nothing is
// written and the old file stays.
TEST_F(CoreReadingsFile, MalformedReadingWritesNothing) {
    const std::string old = descendingRecords(2);
    const struct {
        const char* what;
        std::function<void(ReadingRecord&)> spoil;
    } cases[] = {
        {"short code", [](ReadingRecord& r) { r.m_strCode = "12"; }},
        {"long code", [](ReadingRecord& r) { r.m_strCode = "1211"; }},
        {"meal code 10", [](ReadingRecord& r) { r.m_nMealCode = 10; }},
        {"meal code -1", [](ReadingRecord& r) { r.m_nMealCode = -1; }},
        {"short date-time", [](ReadingRecord& r) { r.m_strDateTime = "20110305073"; }},
        {"empty value", [](ReadingRecord& r) { r.m_strValue = ""; }},
        {"four-digit value", [](ReadingRecord& r) { r.m_strValue = "1000"; }},
        {"trailer 1000", [](ReadingRecord& r) { r.m_nTrailer = 1000; }},
        {"trailer -100", [](ReadingRecord& r) { r.m_nTrailer = -100; }},
    };
    // The valid reading comes first, so a bad one later in the list must still stop the whole
    // save, not just its own record.
    for (const auto& c : cases) {
        qvtest::WriteWholeFile(path(), old);
        ReadingRecord bad = reading("121", 1, "201103050730", "098", 100);
        c.spoil(bad);
        m_dm.ReplaceReadings({reading("100", 1, "201103050730", "098", 1), bad});
        EXPECT_FALSE(m_dm.SaveReadings()) << c.what;
        EXPECT_EQ(qvtest::ReadWholeFile(path()), old) << c.what;
    }
}

// Files past the 1,000,000-byte work buffer are read whole and written back whole.
TEST_F(CoreReadingsFile, FileOverOneMillionBytesLosesNoReading) {
    const int n = 46000; // 1,012,000 bytes
    const std::string text = descendingRecords(n);
    load(text);
    ASSERT_EQ(m_dm.Readings().size(), static_cast<std::size_t>(n));
    // The last loaded reading is the file's last 22 bytes, which lie past the first 1,000,000
    // bytes.
    expectSameReading(m_dm.Readings().back(), ParseReadingRecord(text.data() + text.size() - 22));
    ASSERT_TRUE(m_dm.SaveReadings());
    EXPECT_TRUE(qvtest::ReadWholeFile(path()) == text);
}

// Past the ceiling a file is neither loaded nor overwritten.
TEST_F(CoreReadingsFile, FileOverTheCeilingIsRefusedBothWays) {
    // 10,000,001 bytes. The unchanged size after the refused save shows the file was not
    // rewritten.
    std::string huge(10000000, '0');
    huge += "1";
    load(huge);
    EXPECT_TRUE(m_dm.Readings().empty());
    m_dm.ReplaceReadings({reading("121", 1, "201103050730", "098", 100)});
    EXPECT_FALSE(m_dm.SaveReadings());
    EXPECT_EQ(std::filesystem::file_size(path()), huge.size());
}

TEST_F(CoreReadingsFile, RefusedUserIdsTouchNoFile) {
    // A readable file just outside the data folder that a bad ID would reach.
    qvtest::WriteWholeFile(m_env.appData() + "/evil.vxr", descendingRecords(2));
    const auto before = folderEntries(m_env.appData());
    // For each of these IDs both save and load fail. The folder just above the data folder and the
    // data folder itself must show no change afterwards.
    for (const char* id : {"../evil", "a/b", "a\\b", "", ".", "..", ".hidden", "tab\tid"}) {
        g_strCurrentUser = id;
        m_dm.ReplaceReadings(std::vector<ReadingRecord>(1, reading("121", 1, "201103050730", "098", 100)));
        EXPECT_FALSE(m_dm.SaveReadings()) << id;
        m_dm.LoadReadings();
        EXPECT_TRUE(m_dm.Readings().empty()) << id;
    }
    EXPECT_EQ(folderEntries(m_env.appData()), before);
    EXPECT_TRUE(folderEntries(m_env.userDataDir()).empty());
}

TEST_F(CoreReadingsFile, MissingFolderIsNotCreated) {
    // The data folder is set to a path under a directory that does not exist. The save must fail
    // rather than create it.
    g_strUserDataDir = m_env.root() + "/nowhere/Dayvella";
    m_dm.ReplaceReadings({reading("121", 1, "201103050730", "098", 100)});
    EXPECT_FALSE(m_dm.SaveReadings());
    EXPECT_FALSE(qvtest::FileExists(m_env.root() + "/nowhere"));
}

// A file written before meter records were checked for calendar dates may hold
// one dated 2026-13-01 or 2026-02-30. The default period still ends on the
// newest real day, every other reading is counted, and the file keeps them all.
TEST_F(CoreReadingsFile, RecordsWithImpossibleDatesMoveNoPeriodAndAreKept) {
    const std::string file = record("001", 1, "202613010900", "120", 100) + // month 13
                             record("001", 1, "202602300800", "130", 100) + // 30 February
                             record("001", 1, "202602280700", "150", 100) + // newest real day
                             record("001", 2, "202602271200", "160", 100) +
                             record("001", 1, "202601310700", "170", 100) + // first day of the period
                             record("001", 1, "202601300700", "180", 100);  // the day before it
    qvtest::WriteWholeFile(path(), file);
    // Loads the file into g_dataManager and computes the period and totals. By the checks below,
    // the newest day is taken from the valid dates only.
    LoadCurrentUserData();
    EXPECT_EQ(g_dataManager.Readings().size(), 6u);
    EXPECT_EQ(PeriodState::m_nNewestYear, 2026);
    EXPECT_EQ(PeriodState::m_nNewestMonth, 2);
    EXPECT_EQ(PeriodState::m_nNewestDay, 28);
    // The 30 days ending with 28 February: from 30 January (excluded) on.
    EXPECT_EQ(PeriodState::m_dtEnd.Format("%Y-%m-%d"), "2026-02-28");
    EXPECT_EQ(PeriodState::m_dtStart.Format("%Y-%m-%d"), "2026-01-30");
    EXPECT_EQ(PeriodTotals::m_all.m_nCount, 3);
    // 150 + 160 + 170 = 480: the readings of 28 February, 27 February and 31 January. The invalid
    // dates and 30 January are left out.
    EXPECT_EQ(PeriodTotals::m_all.m_nSum, 150 + 160 + 170);
    // Loading and computing write nothing.
    EXPECT_EQ(qvtest::ReadWholeFile(path()), file);

    // A reading typed in afterwards is saved beside every record of the file.
    ReadingRecord typed = reading("121", 1, "202603010800", "110", 100);
    // AddReading writes the file at once. The new reading is placed ahead of the six old records,
    // which keep their order and bytes.
    ASSERT_TRUE(g_dataManager.AddReading(typed));
    EXPECT_EQ(qvtest::ReadWholeFile(path()), record("121", 1, "202603010800", "110", 100) + file);
    // Empties the global manager so later tests do not start with these readings.
    g_dataManager.ReplaceReadings({});
}

} // namespace
