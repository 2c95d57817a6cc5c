// A user's file that could not be read whole, or does not hold what its format
// allows, is reported by name and never written over until it loads cleanly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_record.h"
#include "platform/file_io.h"
#include "platform/text_format.h"
#include "tests/core/read_fault.h"
#include "tests/core/recording_frame.h"
#include "tests/core/user_files_fixture.h"
#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace {

const char* const kKept = ".\r\nIt is kept as it is: nothing is saved to it until it can be read.";

// n readings (at most 1440) of 5 March 2011, one a minute from 00:00, newest first.
std::string readings(int n) {
    std::string text;
    for (int i = n - 1; i >= 0; --i)
        text += platform::Format("001120110305%02d%02d100100", i / 60, i % 60);
    return text;
}

ReadingRecord typedIn() {
    ReadingRecord r;
    r.m_strCode = "121";
    r.m_nMealCode = 1;
    r.m_strDateTime = "201103070730";
    r.m_strValue = "098";
    r.m_nTrailer = 100;
    return r;
}

class UnreadFiles : public qvtest::UserFilesTest {
protected:
    void SetUp() override {
        qvtest::UserFilesTest::SetUp();
        g_strCurrentUser = "anna";
    }
    std::string file(const char* name) const { return g_strUserDataDir + "/" + name; }
    CString told(const std::string& path, const char* what) const {
        return "Error Message: The file " + path + " " + what + kKept;
    }

    qvtest::RecordingFrame m_frame;
    CDataManager m_dm;
};

TEST_F(UnreadFiles, AReadingsFileThatDidNotLoadIsReportedAndNeverRewritten) {
    const std::string path = file("anna.vxr");
    std::string crlf;
    for (int i = 0; i < 3; ++i)
        crlf += readings(3).substr(22 * static_cast<std::size_t>(i), 22) + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
        bool failRead;
        const char* problem;
        std::size_t shown; // readings the load leaves in the list
    } cases[] = {
        {"a read that fails", readings(1000), true, "could not be read", 0},
        {"CR LF line ends", crlf, false, "holds data that is not in the file's format", 3},
        {"over the size ceiling", std::string(10000001, '0'), false, "is too large to be read", 0},
        // The next save would drop the three characters past the last record.
        {"a partial record at the end", readings(2) + "001", false,
         "ends in a partial record, which was not read", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::WriteWholeFile(path, c.bytes);
        m_frame.Clear();
        {
            std::unique_ptr<qvtest::ReadFailure> failing;
            if (c.failRead)
                failing = std::make_unique<qvtest::ReadFailure>(path);
            m_dm.LoadReadings();
        }
        EXPECT_EQ(m_dm.Readings().size(), c.shown);
        ASSERT_EQ(m_frame.messages.size(), 1u);
        EXPECT_EQ(m_frame.messages[0], told(path, c.problem));

        // A typed-in reading, and a download merged into the same file.
        std::vector<ReadingRecord> readings = m_dm.Readings();
        readings.push_back(typedIn());
        m_dm.ReplaceReadings(std::move(readings));
        EXPECT_FALSE(m_dm.SaveReadings());
        EXPECT_TRUE(qvtest::ReadWholeFile(path) == c.bytes);
    }
}

TEST_F(UnreadFiles, ADownloadIsNotMergedIntoAFileThatDidNotLoad) {
    const std::string path = file("anna.vxr");
    const std::string before = readings(1000);
    qvtest::WriteWholeFile(path, before);
    {
        qvtest::ReadFailure failing(path);
        g_dataManager.LoadReadings();
    }
    ASSERT_TRUE(g_dataManager.Readings().empty());
    g_strPayload = qvsim::MeterRecordOf("0011201103080730098100");
    g_nRecordCount = 1;
    ASSERT_EQ(g_dataManager.CheckReceivedData(), 1);
    m_frame.Clear();
    EXPECT_EQ(g_dataManager.MergeDownloadedReadings(), -1);
    EXPECT_TRUE(qvtest::ReadWholeFile(path) == before);
    EXPECT_EQ(m_frame.texts, std::vector<CString>{g_langMessages.m_strReadingsNotSaved});
    EXPECT_TRUE(m_frame.steps.empty());

    // Once the file reads again, the next save goes through.
    g_dataManager.LoadReadings();
    EXPECT_EQ(g_dataManager.Readings().size(), 1000u);
    std::vector<ReadingRecord> readings = g_dataManager.Readings();
    readings.push_back(typedIn());
    g_dataManager.ReplaceReadings(std::move(readings));
    EXPECT_TRUE(g_dataManager.SaveReadings());
    EXPECT_EQ(qvtest::ReadWholeFile(path).size(), 1001u * 22u);
    g_dataManager.ReplaceReadings({});
}

TEST_F(UnreadFiles, AProfileThatCouldNotBeReadIsNotSavedOver) {
    const std::string path = file("anna.info");
    ASSERT_TRUE(m_dm.SaveUserInfo());
    m_dm.m_profile.m_nLimit[LIMIT_HIGH] = 181;
    ASSERT_TRUE(m_dm.SaveUserInfo());
    const std::string before = qvtest::ReadWholeFile(path);
    {
        qvtest::ReadFailure failing(path);
        m_dm.LoadUserInfo();
    }
    ASSERT_EQ(m_frame.messages.size(), 1u);
    EXPECT_EQ(m_frame.messages[0], told(path, "could not be read"));
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], 155); // the defaults in memory
    EXPECT_FALSE(m_dm.SaveUserInfo());
    EXPECT_EQ(qvtest::ReadWholeFile(path), before);

    m_dm.LoadUserInfo();
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], 181);
    EXPECT_TRUE(m_dm.SaveUserInfo());
}

TEST_F(UnreadFiles, AUserListThatCouldNotBeReadIsNotRewritten) {
    const std::string path = file("user_info.ini");
    const std::string before =
        "[User Count]\r\ncnt=2\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\nno2=ben\r\n";
    qvtest::WriteWholeFile(path, before);
    {
        qvtest::ReadFailure failing(path);
        m_dm.LoadUserList();
        ASSERT_EQ(m_frame.messages.size(), 1u);
        EXPECT_EQ(m_frame.messages[0], told(path, "could not be read"));
        EXPECT_TRUE(m_dm.m_vecUserIds.empty());
        EXPECT_EQ(g_strCurrentUser, "");
    }
    // The writers refuse even now that the reads work again.
    EXPECT_FALSE(m_dm.AddUserToList("carl"));
    g_strCurrentUser = "anna";
    EXPECT_FALSE(m_dm.WriteCurrentUser());
    m_dm.m_vecUserIds = {"anna", "ben"};
    EXPECT_FALSE(m_dm.DeleteCurrentUserFromList());
    EXPECT_EQ(qvtest::ReadWholeFile(path), before);

    m_dm.LoadUserList();
    EXPECT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"anna", "ben"}));
    EXPECT_TRUE(m_dm.AddUserToList("carl"));
}

TEST_F(UnreadFiles, AnEmptyUserListBesideUserFilesIsReportedAndLeftAlone) {
    const std::string path = file("user_info.ini");
    qvtest::WriteWholeFile(path, "");
    qvtest::WriteWholeFile(file("anna.vxr"), readings(3));
    m_dm.LoadUserList();
    ASSERT_EQ(m_frame.messages.size(), 1u);
    EXPECT_EQ(m_frame.messages[0], told(path, "is empty, though user files lie beside it"));
    EXPECT_TRUE(m_dm.m_vecUserIds.empty());
    EXPECT_EQ(g_strCurrentUser, "");
    EXPECT_FALSE(m_dm.AddUserToList("carl"));
    EXPECT_EQ(qvtest::ReadWholeFile(path), "");
}

} // namespace
