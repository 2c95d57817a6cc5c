// A meter record is stored only when the readings file can hold every one of its
// fields as it was sent, and the readings' writer never writes what their reader
// would take for damage.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/meter_record.h"
#include "core/reading_file_format.h"
#include "platform/text_format.h"
#include "tests/core/recording_frame.h"
#include "tests/core/user_files_fixture.h"
#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// Readings-file records (code, meal, YYYYMMDD, hhmm, value, trailer) of two
// readings the meter sends around the record under test.
const char* const kBefore = "0012201103060900140100";
const char* const kAfter = "0013201103070900150100";

// One field of a record spoilt; every record's digit values still add up to less
// than 128, so its check bytes pass. Written as the readings-file record the meter
// record stands for.
struct FieldCase {
    const char* what;
    std::string record;
    bool kept;
};

const FieldCase kFieldCases[] = {
    {"code: blank first", " 011201103050730098100", false},
    {"code: blank last", "00 1201103050730098100", false},
    {"code: control byte",
     "\x01"
     "091201103050730198199",
     false},
    {"code: tab", "0\t91201103050730198199", false},
    {"code: letters are held as sent", "A0B1201103050730098100", true},
    {"meal: a letter", "001x201103050730098100", false},
    {"meal: a blank", "001 201103050730098100", false},
    {"meal: digit 0", "0010201103050730098100", true},
    {"meal: digit 5", "0015201103050730098100", true},
    {"trailer: blank last", "001120110305073009810 ", false},
    {"trailer: blank first", "0011201103050730098 10", false},
    {"trailer: a letter", "00112011030507300981x0", false},
    {"trailer: a sign", "0011201103050730098-05", false},
    {"trailer: control byte",
     "0091201103050730198\x01"
     "99",
     false},
    {"trailer: 999", "0011201103050730098999", true},
    {"trailer: 000", "0011201103050730098000", true},
    {"date: a letter in the month", "00112011O3050730098100", false},
    {"time: a blank", "0011201103050 30098100", false},
    {"value: a blank", "0011201103050730 98100", false},
};

class MeterRecordFields : public qvtest::UserFilesTest {
protected:
    void SetUp() override {
        qvtest::UserFilesTest::SetUp();
        g_strCurrentUser = "anna";
        g_dataManager.ReplaceReadings({});
        g_dataManager.m_vecDownloaded.clear();
    }
    void TearDown() override {
        g_dataManager.ReplaceReadings({});
        g_dataManager.m_vecDownloaded.clear();
        qvtest::UserFilesTest::TearDown();
    }
    void receive(const std::vector<std::string>& records) {
        g_strPayload.clear();
        for (const std::string& r : records)
            g_strPayload += qvsim::MeterRecordOf(r);
        g_nRecordCount = static_cast<int>(records.size());
    }
    std::string path(const char* name) const { return g_strUserDataDir + "/" + name; }
    static std::string leftOut(int n) {
        return "Error Message: Records from the meter left out: " + std::to_string(n) +
               ".\r\nOne of their fields could not be read as it was sent.";
    }

    qvtest::RecordingFrame m_frame;
};

TEST_F(MeterRecordFields, AFieldTheFileCannotHoldAsSentLeavesItsRecordOut) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.record.size(), 22u);
        const std::string sent = qvsim::MeterRecordOf(c.record);
        ASSERT_TRUE(MeterCheckBytesMatch(sent.c_str())) << "the case's digits add up to 128 or more";
        EXPECT_EQ(MeterRecordPasses(sent.c_str()), c.kept);

        m_frame.Clear();
        receive({kBefore, c.record, kAfter});
        EXPECT_EQ(g_dataManager.CheckReceivedData(), 1);
        EXPECT_EQ(m_frame.steps, std::vector<int>{XS_DATA_SAVE});
        if (c.kept) {
            EXPECT_TRUE(m_frame.messages.empty());
            EXPECT_EQ(qvtest::ReadWholeFile(path("gr_data.dat")), kBefore + c.record + kAfter);
        } else {
            EXPECT_EQ(m_frame.messages, std::vector<CString>{leftOut(1)});
            EXPECT_EQ(qvtest::ReadWholeFile(path("gr_data.dat")), std::string(kBefore) + kAfter);
        }
    }
}

// Every spoilt record of one download is left out and counted; the readings
// saved load cleanly at the next start, and the next save goes through.
TEST_F(MeterRecordFields, TheSavedReadingsLoadCleanlyAfterADownloadOfSpoiltRecords) {
    std::vector<std::string> sent = {kBefore};
    int spoilt = 0;
    for (const FieldCase& c : kFieldCases)
        if (!c.kept) {
            sent.push_back(c.record);
            ++spoilt;
        }
    sent.push_back(kAfter);
    receive(sent);
    ASSERT_EQ(g_dataManager.CheckReceivedData(), 1);
    EXPECT_EQ(m_frame.messages, std::vector<CString>{leftOut(spoilt)});
    ASSERT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
    EXPECT_EQ(qvtest::ReadWholeFile(path("anna.vxr")), std::string(kAfter) + kBefore);

    m_frame.Clear();
    CDataManager next;
    next.LoadReadings();
    EXPECT_TRUE(m_frame.messages.empty()) << ::testing::PrintToString(m_frame.messages);
    ASSERT_EQ(next.Readings().size(), 2u);
    ReadingRecord typed = next.Readings()[0];
    typed.m_strCode = "121";
    std::vector<ReadingRecord> readings = next.Readings();
    readings.push_back(typed);
    next.ReplaceReadings(std::move(readings));
    EXPECT_TRUE(next.SaveReadings());
    EXPECT_EQ(qvtest::ReadWholeFile(path("anna.vxr")).size(), 3u * 22u);
}

// A text field with a byte no record holds would make the whole file read as
// damaged: nothing is written and the old file stays.
TEST_F(MeterRecordFields, TheWriterRefusesAReadingItsReaderWouldTakeForDamage) {
    const std::string old = std::string(kAfter) + kBefore;
    // Readings as their reader makes them from these bytes, which it takes as they stand.
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"blank in the code", " 011201103050730098100"},
        {"control byte in the code", "\x01"
                                     "011201103050730098100"},
        {"DEL in the code", "0\x7F"
                            "11201103050730098100"},
        {"non-ASCII byte in the code", "0\xE9"
                                       "11201103050730098100"},
        {"NUL in the code", std::string("00\0"
                                        "1201103050730098100",
                                        22)},
        {"blank in the date", "00112011 3050730098100"},
        {"line end in the time", "00112011030507\n0098100"},
        {"blank in the value", "0011201103050730 98100"},
        {"tab in the value", "00112011030507309\t8100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.record.size(), 22u);
        const ReadingRecord r = ParseReadingRecord(c.record.data());
        std::string text;
        EXPECT_FALSE(AppendReadingRecord(r, text));
        EXPECT_TRUE(text.empty());

        qvtest::WriteWholeFile(path("anna.vxr"), old);
        CDataManager dm;
        dm.LoadReadings();
        ASSERT_EQ(dm.Readings().size(), 2u);
        std::vector<ReadingRecord> readings = dm.Readings();
        readings.push_back(r);
        dm.ReplaceReadings(std::move(readings));
        EXPECT_FALSE(dm.SaveReadings());
        EXPECT_EQ(qvtest::ReadWholeFile(path("anna.vxr")), old);
    }
}

// Random readings, their text fields drawn from digits, letters, blanks, control
// and non-ASCII bytes: whatever the writer writes, the reader takes without a
// word and reads back as it was.
TEST_F(MeterRecordFields, WhatTheWriterWritesTheReaderReadsBackCleanly) {
    // Mostly bytes a record holds, so that many readings are written.
    const std::string good = "0123456789AZaz-+.";
    const std::string bad = std::string(" \t\r\n\x01\x1F\x7F\xE9") + '\0';
    std::mt19937 random(20260217);
    auto text = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += random() % 20 == 0 ? bad[random() % bad.size()] : good[random() % good.size()];
        return s;
    };
    int written = 0, refused = 0;
    for (int round = 0; round < 150; ++round) {
        CDataManager dm;
        const std::string record = text(3) + static_cast<char>('0' + random() % 10) + "2011030" + text(5) +
                                   text(3) + platform::Format("%03d", static_cast<int>(random() % 1099) - 99);
        const ReadingRecord r = ParseReadingRecord(record.data());
        dm.ReplaceReadings({r});
        if (!dm.SaveReadings()) {
            ++refused;
            continue;
        }
        ++written;
        m_frame.Clear();
        dm.LoadReadings();
        EXPECT_TRUE(m_frame.messages.empty())
            << ::testing::PrintToString(qvtest::ReadWholeFile(path("anna.vxr")));
        ASSERT_EQ(dm.Readings().size(), 1u);
        const ReadingRecord& back = dm.Readings()[0];
        EXPECT_EQ(back.m_strCode, r.m_strCode);
        EXPECT_EQ(back.m_nMealCode, r.m_nMealCode);
        EXPECT_EQ(back.m_strDateTime, r.m_strDateTime);
        EXPECT_EQ(back.m_strValue, r.m_strValue);
        EXPECT_EQ(back.m_nTrailer, r.m_nTrailer);
    }
    // Both ways were taken.
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
