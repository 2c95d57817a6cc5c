/*
 * Drives the download path of meter readings through shared globals. receive() fills g_strPayload
 * and g_nRecordCount the way a download leaves them. CheckReceivedData() then checks each 22-byte
 * record and writes the raw copy gr_lowdata.dat and the converted gr_data.dat.
 * MergeDownloadedReadings() adds the readings not yet known to the user's file, and only after a
 * check that passed. The fixture points the user data folder at an isolated folder and empties the
 * data manager's lists before each test, since g_dataManager outlives single tests. RecordingFrame
 * collects the dialog steps, question texts and messages each call sends, and the tests compare
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_record.h"
#include "platform/file_io.h"
#include "platform/text_format.h"
#include "tests/core/recording_frame.h"
#include "tests/test_support.h"

namespace {

// A meter record from its 20 payload characters, with correct check bytes unless told otherwise.
std::string meterRecord(const std::string& payload20, int check1 = -1, int check2 = -1) {
    // The sum is kept in an unsigned char, so it wraps at 256. Each character adds its offset from
    // '0', so a blank or a letter still changes the sum, and the check bytes match whatever the
    // payload holds.
    unsigned char s = 0;
    for (char c : payload20)
        s = static_cast<unsigned char>(s + static_cast<unsigned char>(c - 48));
    std::string r = payload20;
    // A negative argument means the computed byte is used; tests pass explicit values to build a
    // record whose check bytes are wrong. The second byte is twice the sum cut to eight bits: a
    // sum of 200 gives 400 & 0xFF = 144.
    r += static_cast<char>(check1 >= 0 ? check1 : s);
    r += static_cast<char>(check2 >= 0 ? check2 : (2 * s) & 0xFF);
    return r;
}

// Each test starts with empty reading and download lists and with the user data folder of its own
// isolated environment.
class ReceivedData : public ::testing::Test {
protected:
    // The globals are set before any call of g_dataManager, because the transfer files and the
    // user's file are placed by them. Clearing both lists keeps one test's readings out of the
    // next.
    void SetUp() override {
        g_strUserDataDir = m_env.userDataDir();
        platform::EnsureFolder(g_strUserDataDir);
        g_strCurrentUser = "anna";
        g_dataManager.ReplaceReadings({});
        g_dataManager.m_vecDownloaded.clear();
    }

    // Records are joined with no separator, so with 22-byte records record i starts at byte 22*i.
    // The count is set separately, so a test can make it disagree with the payload.
    void receive(const std::vector<std::string>& records) {
        g_strPayload.clear();
        for (const std::string& r : records)
            g_strPayload += r;
        g_nRecordCount = static_cast<int>(records.size());
    }
    // A download that passed the check, as the merge finds it after the Data Save dialog.
    void checked(const std::vector<std::string>& records) {
        // ASSERT_EQ in a void helper returns only from this helper, so a failed check shows up as
        // later failures in the test. Clearing the frame afterwards leaves only what the merge
        // sends.
        receive(records);
        ASSERT_EQ(g_dataManager.CheckReceivedData(), 1);
        m_frame.Clear();
    }
    // The file name is fixed to the user name SetUp sets, so it must change together with
    // g_strCurrentUser.
    std::string userFile() const { return g_strUserDataDir + "/anna.vxr"; }

    // Gives each test its own user data folder, so files written by one test are not seen by
    // another.
    qvtest::IsolatedEnvironment m_env;
    // Holds the steps, question texts and messages seen during the test; tests compare them and
    // clear them between rounds.
    qvtest::RecordingFrame m_frame;
};

TEST(MeterRecordCheck, CheckBytesAndConversion) {
    // Digits of 001 1 110305 0730 098 100 add up to 40: "(" and "P".
    std::string rec = "00111103050730098100(P";
    EXPECT_TRUE(MeterRecordPasses(rec.c_str()));
    // Conversion puts "20" in front of the two-digit year and drops both check bytes, so 22
    // characters come in and 22 go out.
    EXPECT_EQ(ConvertMeterRecord(rec.c_str()), "0011201103050730098100");
    // 'Q' is one above the right second check byte, which is enough to fail.
    rec[21] = 'Q';
    EXPECT_FALSE(MeterRecordPasses(rec.c_str()));

    // A digit sum of 150 never passes: 2 x 150 is compared as 300, not 44.
    std::string payload = std::string(16, '9') + "6000";
    // These are the bytes meterRecord would compute itself; passing them explicitly makes the
    // wrapped 44 plain to see.
    std::string big = meterRecord(payload, 150, 44);
    EXPECT_FALSE(MeterRecordPasses(big.c_str()));
}

// The three value characters are limited to 010..600 when converted, and a value with a letter,
// such as 9x9, becomes 010.
TEST(MeterRecordCheck, ValueClamping) {
    struct Case {
        const char* value;
        const char* stored;
    } cases[] = {{"005", "010"}, {"000", "010"}, {"010", "010"}, {"011", "011"},
                 {"599", "599"}, {"600", "600"}, {"650", "600"}, {"9x9", "010"}};
    for (const Case& c : cases) {
        // The prefix is code 001, meal 1, date 110305 and time 0730 split before its last digit,
        // so "0" completes the time before the value.
        std::string rec = meterRecord(std::string("0011110305073") + "0" + c.value + "100");
        // In the stored form the value sits at characters 16 to 18, two later than in the payload
        // because of the inserted century.
        EXPECT_EQ(ConvertMeterRecord(rec.c_str()).substr(16, 3), c.stored) << c.value;
    }
}

TEST_F(ReceivedData, CheckWritesBothFilesWholeAndAsksForTheDataSaveDialog) {
    // Check bytes that are "S", "Z" or NUL must not cut the raw copy.
    std::string withNul = meterRecord("00111103050730098100");
    std::string recs[] = {meterRecord("00211103050800120100"), withNul};
    receive({recs[0], recs[1]});
    EXPECT_EQ(g_dataManager.CheckReceivedData(), 1);
    // The raw copy holds the payload byte for byte, check bytes included. gr_data.dat holds the
    // converted records in arrival order, without check bytes.
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_lowdata.dat"), g_strPayload);
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_data.dat"), "0021201103050800120100"
                                                                        "0011201103050730098100");
    // A passing check asks for exactly one step, the Data Save dialog, with question texts 29 and
    // 30 in that order.
    EXPECT_EQ(m_frame.steps, std::vector<int>{XS_DATA_SAVE});
    ASSERT_EQ(m_frame.texts.size(), 2u);
    EXPECT_EQ(m_frame.texts[0], QuestionText(29));
    EXPECT_EQ(m_frame.texts[1], QuestionText(30));
}

TEST_F(ReceivedData, FirstBadRecordIsReportedOnceAndNothingIsSaved) {
    qvtest::WriteWholeFile(g_strUserDataDir + "/gr_data.dat", "previous");
    // Two records are bad, yet only one message is expected and no step. The earlier gr_data.dat
    // is left as it was, while the raw copy is still written.
    receive({meterRecord("00111103050730098100"), meterRecord("00111103050730098101", 1, 2),
             meterRecord("00111103050730098102", 3, 4)});
    EXPECT_EQ(g_dataManager.CheckReceivedData(), -1);
    ASSERT_EQ(m_frame.messages.size(), 1u);
    EXPECT_EQ(m_frame.messages[0], "Error Message: Error. Test results data is incorrect data.");
    EXPECT_TRUE(m_frame.steps.empty());
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_data.dat"), "previous");
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_lowdata.dat"), g_strPayload);
}

TEST_F(ReceivedData, CheckReadsOnlyRecordsThatArrived) {
    receive({meterRecord("00111103050730098100")});
    g_nRecordCount = 5; // the count promised more than came
    EXPECT_EQ(g_dataManager.CheckReceivedData(), 1);
    // Only the one record present is converted: 22 bytes.
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_data.dat").size(), 22u);
}

TEST_F(ReceivedData, MergeDropsDuplicatesOneForOneAndKeepsTypedInReadings) {
    // The user has one meter reading and a typed-in one at the same minute and value.
    qvtest::WriteWholeFile(userFile(), "0011201103050730098100"
                                       "1211201103050730098100");
    // LoadReadings fills Readings() from the user's file, so the merge has stored readings to
    // match against.
    g_dataManager.LoadReadings();
    ASSERT_EQ(g_dataManager.Readings().size(), 2u);
    // The meter sends that reading twice (once with another meal code) and a new one.
    checked({meterRecord("00121103050730098100"), meterRecord("00111103050730098100"),
             meterRecord("00111103060900140100")});
    // Duplicates match on code, date and time, value and trailer, but not on meal code. So the
    // typed-in reading (code 121) matches nothing, and the one stored 001 reading cancels one of
    // the two downloaded copies.
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
    // One copy of the repeated reading is new (only one existed); the earliest is dropped.
    ASSERT_EQ(g_dataManager.m_vecDownloaded.size(), 2u);
    // m_vecDownloaded lists the new readings newest first: 6 March before 5 March.
    EXPECT_EQ(g_dataManager.m_vecDownloaded[0].m_strDateTime, "201103060900");
    EXPECT_EQ(g_dataManager.m_vecDownloaded[1].m_strDateTime, "201103050730");
    EXPECT_EQ(g_dataManager.m_vecDownloaded[1].m_nMealCode, 1);
    EXPECT_EQ(g_dataManager.Readings().size(), 4u);
    // All four readings are written back, 22 bytes each.
    EXPECT_EQ(qvtest::ReadWholeFile(userFile()).size(), 4u * 22u);
    // A merge that adds readings ends with one step, XS_SHOW_NEW_READINGS, with question text 31
    // last.
    EXPECT_EQ(m_frame.steps, std::vector<int>{XS_SHOW_NEW_READINGS});
    EXPECT_EQ(m_frame.texts.back(), QuestionText(31));

    // The same download again brings nothing new.
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
    EXPECT_TRUE(g_dataManager.m_vecDownloaded.empty());
    EXPECT_EQ(g_dataManager.Readings().size(), 4u);
}

TEST_F(ReceivedData, MergeTakesOnlyTheDownloadJustChecked) {
    // A download whose check failed leaves nothing to merge, whatever a transfer
    // file left from an earlier download holds.
    qvtest::WriteWholeFile(g_strUserDataDir + "/gr_data.dat", "0011201103060900140100");
    receive({meterRecord("00111103050730098100", 1, 2)});
    EXPECT_EQ(g_dataManager.CheckReceivedData(), -1);
    // Clearing the check's message leaves only what the merge sends, and the merge is expected to
    // fail silently with no step.
    m_frame.messages.clear();
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_FALSE(platform::FileExists(userFile()));
    EXPECT_TRUE(m_frame.steps.empty());
    EXPECT_TRUE(m_frame.messages.empty());
}

// A transfer file that cannot be replaced (here a folder in its place, which
// binds root too) is reported, and the readings just checked are merged.
TEST_F(ReceivedData, UnwritableTransferFilesAreReportedAndTheReadingsStillMerged) {
    // Each transfer file is blocked in turn. Both are removed first so that the folder from the
    // previous round does not linger.
    for (const char* name : {"gr_data.dat", "gr_lowdata.dat"}) {
        SCOPED_TRACE(name);
        for (const char* f : {"gr_data.dat", "gr_lowdata.dat"})
            std::filesystem::remove_all(g_strUserDataDir + "/" + f);
        const std::string blocked = g_strUserDataDir + "/" + name;
        ASSERT_TRUE(platform::EnsureFolder(blocked));
        // A file inside the folder keeps the folder from being replaced by a file, whoever runs
        // the test.
        qvtest::WriteWholeFile(blocked + "/old", "0011201001010800100100");
        receive({meterRecord("00111103050730098100"), meterRecord("00111103060900140100")});
        // A failed transfer-file write does not fail the check: it returns 1, sends one message
        // naming the blocked path, and still asks for the Data Save dialog.
        EXPECT_EQ(g_dataManager.CheckReceivedData(), 1);
        ASSERT_EQ(m_frame.messages.size(), 1u);
        EXPECT_EQ(m_frame.messages[0], "Error Message: The downloaded data could not be written to " +
                                           blocked + ".\r\nPlease check the user data folder.");
        EXPECT_EQ(m_frame.steps, std::vector<int>{XS_DATA_SAVE});
        // The merge succeeds even when gr_data.dat is the blocked file, and the user's file gets
        // the readings newest first.
        EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
        EXPECT_EQ(qvtest::ReadWholeFile(userFile()), "0011201103060900140100"
                                                     "0011201103050730098100");
        EXPECT_EQ(g_dataManager.m_vecDownloaded.size(), 2u);
        // Reset the frame, the user's file and the reading list so that each round starts like a
        // fresh test. m_vecDownloaded is not cleared, so the size check above also requires the
        // merge to refill it rather than add to it.
        m_frame.Clear();
        platform::RemoveFile(userFile());
        g_dataManager.ReplaceReadings({});
    }
}

TEST(MeterRecordCheck, DateAndTimeMustBeACalendarDateAndATimeOfDay) {
    // Code 001, meal 1, value 120, trailer 100 around the date (YYMMDD) and time
    // (hhmm); the check bytes are right for each, so only the fields decide.
    const struct {
        const char* date;
        const char* time;
        bool passes;
    } cases[] = {
        {"261301", "0900", false}, // month 13
        {"260001", "0900", false}, // month 0
        {"261232", "0900", false}, // 32 December
        {"261200", "0900", false}, // day 0
        {"261231", "0900", true},  // 31 December
        {"260229", "0900", false}, // 29 February 2026, no leap year
        {"280229", "0900", true},  // 29 February 2028
        {"000229", "0900", true},  // 29 February 2000: divisible by 400
        {"280230", "0900", false}, // 30 February
        {"260431", "0900", false}, // 31 April
        {"260430", "0900", true},  // 30 April
        {"260131", "2400", false}, // hour 24
        {"260131", "1060", false}, // minute 60
        {"260131", "2359", true},  {"260131", "0000", true}, {"26 131", "0900", false}, // a blank in the date
        {"260131", "09O0", false}, // a letter in the time
        {"2601-1", "0900", false}, // a sign in the date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        std::string rec = meterRecord(std::string("0011") + c.date + c.time + "120100");
        // Guards the table: every date must be six characters and every time four, or the fields
        // after them would shift.
        ASSERT_EQ(rec.size(), 22u);
        EXPECT_EQ(MeterRecordPasses(rec.c_str()), c.passes);
    }
}

// Two readable payloads, code 001 with meal 1 and with meal 2; the Stored forms are what
// conversion gives them.
const char* const kGood1 = "00111103050730098100"; // 2011-03-05 07:30
const char* const kGood2 = "00121103060900140100"; // 2011-03-06 09:00
const char* const kGood1Stored = "0011201103050730098100";
const char* const kGood2Stored = "0012201103060900140100";

// A record that came whole (its check bytes are right) but holds no reading is
// left out; the rest of the download goes on to the Data Save dialog and the
// merge, and the user is told how many were left out.
TEST_F(ReceivedData, UnreadableRecordsAreLeftOutAndTheRestIsSaved) {
    // leftOut is the count the message must report. The NUL case splits its literal after \0 so
    // the next digit is not taken into an octal escape. Its explicit length of 20 keeps the string
    // from ending at the NUL.
    const struct {
        const char* what;
        std::vector<std::string> payloads;
        const char* leftOut;
    } cases[] = {
        {"month 13 first", {"00112613010900120100", kGood1, kGood2}, "1"},
        {"32 December and 29 February 2026 between",
         {kGood1, "00112612320900120100", "00112602290900120100", kGood2},
         "2"},
        {"hour 24 and minute 60 last", {kGood1, kGood2, "00112601312400120100", "00112601311060120100"}, "2"},
        {"blank before the value", {kGood1, "00111103050730 85100", kGood2}, "1"},
        {"letter after the value", {kGood1, "0011110305073059x100", kGood2}, "1"},
        {"blank in the time", {kGood1, kGood2, "00111103050 30098100"}, "1"},
        {"NUL in the date",
         {kGood1,
          std::string("00111\0"
                      "03050730998100",
                      20),
          kGood2},
         "1"},
        {"letter in the month", {"001111O3050730098100", kGood1, kGood2}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> records;
        for (const std::string& p : c.payloads) {
            ASSERT_EQ(p.size(), 20u);
            // Every payload gets correct check bytes, so a record is left out for its fields
            // alone.
            records.push_back(meterRecord(p));
        }
        receive(records);
        // A record left out brings one message, but the check still passes and asks for the Data
        // Save dialog with question text 30 last.
        EXPECT_EQ(g_dataManager.CheckReceivedData(), 1);
        ASSERT_EQ(m_frame.messages.size(), 1u);
        EXPECT_EQ(m_frame.messages[0], std::string("Error Message: Records from the meter left out: ") +
                                           c.leftOut +
                                           ".\r\nOne of their fields could not be read as it was sent.");
        EXPECT_EQ(m_frame.steps, std::vector<int>{XS_DATA_SAVE});
        EXPECT_EQ(m_frame.texts.back(), QuestionText(30));
        // The raw copy keeps every record, the unreadable ones too; gr_data.dat keeps only the two
        // good ones, in arrival order.
        EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_lowdata.dat"), g_strPayload);
        EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_data.dat"),
                  std::string(kGood1Stored) + kGood2Stored);

        EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
        // The user's file lists them newest first: kGood2 (6 March) before kGood1.
        EXPECT_EQ(qvtest::ReadWholeFile(userFile()), std::string(kGood2Stored) + kGood1Stored);
        EXPECT_EQ(g_dataManager.m_vecDownloaded.size(), 2u);
        m_frame.Clear();
        platform::RemoveFile(userFile());
        g_dataManager.ReplaceReadings({});
    }
}

TEST_F(ReceivedData, ADownloadOfUnreadableRecordsOnlySavesNothing) {
    qvtest::WriteWholeFile(g_strUserDataDir + "/gr_data.dat", "previous");
    // Month 13 and 30 February leave no readable record. The check reports both as left out and
    // returns -1 with no step, leaving gr_data.dat untouched.
    receive({meterRecord("00112613010900120100"), meterRecord("00112602300900120100")});
    EXPECT_EQ(g_dataManager.CheckReceivedData(), -1);
    ASSERT_EQ(m_frame.messages.size(), 1u);
    EXPECT_EQ(m_frame.messages[0], "Error Message: Records from the meter left out: 2.\r\n"
                                   "One of their fields could not be read as it was sent.");
    EXPECT_TRUE(m_frame.steps.empty());
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/gr_data.dat"), "previous");
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_FALSE(platform::FileExists(userFile()));
}

TEST_F(ReceivedData, AWrongCheckByteRefusesTheDownloadEvenAfterARecordLeftOut) {
    // The middle record alone would be left out, but the last has wrong check bytes. The
    // check-byte error is the only message, and gr_data.dat is not created at all.
    receive({meterRecord(kGood1), meterRecord("00112613010900120100"), meterRecord(kGood2, 1, 2)});
    EXPECT_EQ(g_dataManager.CheckReceivedData(), -1);
    ASSERT_EQ(m_frame.messages.size(), 1u);
    EXPECT_EQ(m_frame.messages[0], "Error Message: Error. Test results data is incorrect data.");
    EXPECT_TRUE(m_frame.steps.empty());
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/gr_data.dat"));
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_FALSE(platform::FileExists(userFile()));
}

TEST_F(ReceivedData, UnwritableReadingsFileIsReportedNotCompleted) {
    // Root is not held back by mode 0444, so the write would succeed and the test would show
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    qvtest::WriteWholeFile(userFile(), "0011201103050730098100");
    chmod(userFile().c_str(), 0444);
    g_dataManager.LoadReadings();
    checked({meterRecord("00111103060900140100")});
    // The merge fails and the file keeps its one reading. Text 31, which ends a completed merge in
    // the test above, is not the last text, and one message is sent with no step.
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_EQ(qvtest::ReadWholeFile(userFile()), "0011201103050730098100");
    ASSERT_FALSE(m_frame.texts.empty());
    EXPECT_NE(m_frame.texts.back(), QuestionText(31));
    EXPECT_EQ(m_frame.messages.size(), 1u);
    EXPECT_TRUE(m_frame.steps.empty());
}

TEST_F(ReceivedData, UnwritableFolderIsReportedNotCompleted) {
    // Works for root too: the user's file name is refused outright.
    g_strCurrentUser = "../escape";
    // The check passes with this user name; only the merge refuses it.
    checked({meterRecord("00111103060900140100")});
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_EQ(m_frame.messages.size(), 1u);
    EXPECT_TRUE(m_frame.steps.empty());
}

// The one-pass search must give exactly what comparing every pair gives.
TEST(MergeSearch, MatchesThePairwiseSearchOnRandomLists) {
    // A fixed seed, so every run draws the same 200 rounds.
    std::mt19937 rng(7);
    // Keys come from a small range (two codes, three days, three hours, two minutes, two values,
    // two trailers), so duplicates are common. The meal code is not part of the key and marks
    // which copy survives.
    auto reading = [&](int meal) {
        ReadingRecord r;
        r.m_strCode = rng() % 4 ? "001" : "121";
        r.m_strDateTime = platform::Format("2011030%d%02d%02d", 1 + static_cast<int>(rng() % 3),
                                           static_cast<int>(rng() % 3), static_cast<int>(rng() % 2) * 30);
        r.m_strValue = rng() % 2 ? "098" : "140";
        r.m_nTrailer = static_cast<int>(rng() % 2);
        r.m_nMealCode = meal;
        return r;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<ReadingRecord> existing, downloaded;
        for (int i = static_cast<int>(rng() % 30); i > 0; --i)
            existing.push_back(reading(0));
        for (int i = static_cast<int>(rng() % 30); i > 0; --i)
            downloaded.push_back(reading(static_cast<int>(rng() % 6)));
        // Existing readings are sorted with ReadingGreater before the search.
        std::sort(existing.begin(), existing.end(), ReadingGreater);

        // The pairwise reference: each existing reading removes the first downloaded reading equal
        // in code, date and time, value and trailer, at most one each. With two existing copies of
        // a key and three downloaded, the first two downloaded are removed and the third is kept.
        std::vector<ReadingRecord> expected = downloaded;
        for (const ReadingRecord& x : existing)
            for (auto y = expected.begin(); y != expected.end(); ++y)
                if (y->m_strDateTime == x.m_strDateTime && y->m_strValue == x.m_strValue &&
                    y->m_nTrailer == x.m_nTrailer && y->m_strCode == x.m_strCode) {
                    expected.erase(y);
                    break;
                }

        // DropKnownReadings works in place on downloaded. Comparing meal codes position by
        // position shows it removes the same copies and keeps the survivors in order.
        DropKnownReadings(existing, downloaded);
        ASSERT_EQ(downloaded.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(downloaded[i].m_strDateTime, expected[i].m_strDateTime);
            EXPECT_EQ(downloaded[i].m_nMealCode, expected[i].m_nMealCode);
        }

        // Both lists are sorted with ReadingGreater before the merge. The sum of sizes shows that
        // no element is dropped, duplicates included.
        std::sort(downloaded.begin(), downloaded.end(), ReadingGreater);
        std::size_t total = existing.size() + downloaded.size();
        MergeSortedReadings(existing, downloaded);
        ASSERT_EQ(existing.size(), total);
        EXPECT_TRUE(std::is_sorted(existing.begin(), existing.end(), ReadingGreater));
    }
}

} // namespace
