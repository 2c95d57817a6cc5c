#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/reading_record.h"
#include "core/statistics_tables.h"
#include "platform/file_io.h"
#include "platform/text_format.h"
#include "tests/core/recording_frame.h"
#include "tests/test_support.h"

namespace {

ReadingRecord reading(const char* code, const char* dateTime, const char* value) {
    ReadingRecord r;
    r.m_strCode = code;
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nTrailer = 1;
    return r;
}

// Makes a file one this process may not write; as root the permission bits do not
// stop a write, so the immutable flag is set too (and cleared afterwards).
class UnwritableFile {
public:
    explicit UnwritableFile(std::string path) : m_path(std::move(path)) {
        ::chmod(m_path.c_str(), 0444);
        if (::access(m_path.c_str(), W_OK) == 0)
            m_immutable = setImmutable(true);
    }
    ~UnwritableFile() {
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.c_str(), 0644);
    }
    bool holds() const { return ::access(m_path.c_str(), W_OK) != 0; }

private:
    bool setImmutable(bool on) {
        int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string m_path;
    bool m_immutable = false;
};

// Points the program's user data folder at a test folder for one scope.
class ScopedUserData {
public:
    explicit ScopedUserData(const std::string& dir) : m_dir(g_strUserDataDir), m_user(g_strCurrentUser) {
        g_strUserDataDir = dir;
        platform::EnsureFolder(dir);
    }
    ~ScopedUserData() {
        g_strUserDataDir = m_dir;
        g_strCurrentUser = m_user;
    }

private:
    CString m_dir, m_user;
};

} // namespace

TEST(CoreDataConversion, MmolToMgdl) {
    const struct {
        double mmol;
        int mgdl;
    } cases[] = {{0.0, 0}, {0.9, 0}, {0.99, 0}, {1.0, 18}, {5.5, 99}, {33.3, 600}, {-4.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDataManager::MmolToMgdl(c.mmol), c.mgdl) << c.mmol;
}

TEST(CoreDataConversion, MmolToMgdlNeverOverflows) {
    EXPECT_EQ(CDataManager::MmolToMgdl(1e300), INT_MAX);
    EXPECT_EQ(CDataManager::MmolToMgdl(std::nan("")), 0);
}

TEST(CoreDataConversion, MgdlToMmol) {
    // Truncation and the single-precision factor make several of these differ from
    // a plain division by 18.02 (120 gives 6.6, not 6.7).
    const struct {
        int mgdl;
        double mmol;
    } cases[] = {{-5, 0.0},  {0, 0.0},   {1, 0.0},   {10, 0.5},  {65, 3.6},   {72, 4.0},
                 {100, 5.5}, {120, 6.6}, {155, 8.6}, {162, 9.0}, {180, 10.0}, {600, 33.3}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CDataManager::MgdlToMmol(c.mgdl), c.mmol) << c.mgdl;
    // Large values do not overflow the intermediate product.
    EXPECT_NEAR(CDataManager::MgdlToMmol(1000000), 55493.9, 0.05);
}

// The tenths are the digits "%2.1f" shows of ((value x 10000) / 1802) x 0.01 in
// single precision, worked here through that text for every value a mean can take
// and beyond; a hundredth of 5 rounds down (10 gives 0.5, not 0.6).
TEST(CoreDataConversion, MgdlToMmolTenthsAreTheDigitsShown) {
    const struct {
        int mgdl;
        int tenths;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {10, 5}, {18, 10}, {99, 55}, {100, 55}, {600, 333}};
    for (const auto& c : cases)
        EXPECT_EQ(CDataManager::MgdlToMmolTenths(c.mgdl), c.tenths) << c.mgdl;
    for (int mgdl : [] {
             std::vector<int> values;
             for (int v = -3; v <= 20000; ++v)
                 values.push_back(v);
             for (int v : {999999, 1000000, 1000001, 5000000, INT_MAX / 10000 - 1})
                 values.push_back(v);
             return values;
         }()) {
        const long long q = static_cast<long long>(mgdl) * 10000 / 1802;
        double x = mgdl < 1 ? 0.0 : static_cast<double>(q) * static_cast<double>(0.01f);
        if (x < 0.1)
            x = 0;
        const std::string shown = platform::Format("%2.1f", x);
        const int tenths = std::atoi(shown.substr(0, shown.size() - 2).c_str()) * 10 + (shown.back() - '0');
        ASSERT_EQ(CDataManager::MgdlToMmolTenths(mgdl), tenths) << mgdl;
        ASSERT_EQ(CDataManager::MgdlToMmol(mgdl), std::stod(shown)) << mgdl;
    }
}

namespace {

// What the screens take from the readings: the newest one and the default
// period's totals (the newest reading's day and the 28 days before it).
struct Seen {
    CString newest;
    int count, sum, max, min;
    bool operator==(const Seen& o) const {
        return newest == o.newest && count == o.count && sum == o.sum && max == o.max && min == o.min;
    }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << s.newest << " count " << s.count << " sum " << s.sum << " max " << s.max << " min " << s.min;
}

// A meter record of 20 payload characters and its two check bytes.
std::string meterRecord(const std::string& payload20) {
    unsigned char sum = 0;
    for (char c : payload20)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c - 48));
    return payload20 + static_cast<char>(sum) + static_cast<char>((2 * sum) & 0xFF);
}

bool sameRecords(const std::vector<ReadingRecord>& a, const std::vector<ReadingRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ReadingRecord& x, const ReadingRecord& y) {
                          return x.m_strCode == y.m_strCode && x.m_nMealCode == y.m_nMealCode &&
                                 x.m_strDateTime == y.m_strDateTime && x.m_strValue == y.m_strValue &&
                                 x.m_nTrailer == y.m_nTrailer;
                      });
}

// The readings of anna: one typed in on 1 March, the meter's of 10 and 5 March.
const std::string kTyped0301 = "1211201103010800110100";
const std::string kMeter0310 = "0011201103100800120100";
const std::string kMeter0305 = "0011201103050730098100";

class CoreReadingChanges : public ::testing::Test {
protected:
    void SetUp() override {
        g_strUserDataDir = m_env.userDataDir();
        platform::EnsureFolder(g_strUserDataDir);
        g_strCurrentUser = "anna";
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_profile.SetMissingFileDefaults();
        PeriodState::m_bExplicit = 0;
        qvtest::WriteWholeFile(annaFile(), kTyped0301 + kMeter0310 + kMeter0305);
        g_dataManager.LoadReadings();
    }
    void TearDown() override {
        g_dataManager.ReplaceReadings({});
        g_dataManager.m_profile = UserProfile();
    }

    std::string annaFile() const { return m_env.userDataDir() + "/anna.vxr"; }
    static ReadingRecord typedIn(const char* dateTime, const char* value) {
        ReadingRecord r;
        r.m_strCode = MANUAL_RECORD_CODE;
        r.m_nMealCode = MEAL_AFTER;
        r.m_strDateTime = dateTime;
        r.m_strValue = value;
        r.m_nTrailer = MANUAL_TRAILER;
        return r;
    }
    static std::size_t positionOf(const char* dateTime) {
        const auto& v = g_dataManager.Readings();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].m_strDateTime == dateTime)
                return i;
        return v.size();
    }
    // Asked as the screens ask after a change: the newest reading, then the
    // statistics of the default period that ends on its day.
    static Seen seen() {
        const ReadingRecord* newest = g_dataManager.NewestReading();
        PeriodState::m_bExplicit = 0;
        StoreNewestReadingDate();
        g_dataManager.CalcStatistics();
        const PeriodAll& all = PeriodTotals::m_all;
        return {newest ? newest->m_strDateTime : CString("none"), all.m_nCount, all.m_nSum, all.m_nMax,
                all.m_nMin};
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::RecordingFrame m_frame;
};

} // namespace

// Each change is asked about right after the question before it was answered,
// so an answer kept from the readings as they were would show.
TEST_F(CoreReadingChanges, EachChangeIsSeenByTheNextNewestReadingAndStatistics) {
    EXPECT_EQ(seen(), (Seen{"201103100800", 3, 328, 120, 98}));

    // Typed in, the newest now; it goes before the other typed-in reading.
    ASSERT_TRUE(g_dataManager.AddReading(typedIn("201103200900", "140")));
    EXPECT_EQ(seen(), (Seen{"201103200900", 4, 468, 140, 98}));
    EXPECT_EQ(qvtest::ReadWholeFile(annaFile()),
              "1212201103200900140100" + kTyped0301 + kMeter0310 + kMeter0305);

    // Deleted again: the newest is the meter's of 10 March once more.
    ASSERT_TRUE(g_dataManager.DeleteReading(positionOf("201103200900")));
    EXPECT_EQ(seen(), (Seen{"201103100800", 3, 328, 120, 98}));
    EXPECT_EQ(qvtest::ReadWholeFile(annaFile()), kTyped0301 + kMeter0310 + kMeter0305);

    // A download of 25 March.
    g_strPayload = meterRecord("00111103250700200100");
    g_nRecordCount = 1;
    ASSERT_EQ(g_dataManager.CheckReceivedData(), 1);
    ASSERT_EQ(g_dataManager.MergeDownloadedReadings(), 1);
    EXPECT_EQ(seen(), (Seen{"201103250700", 4, 528, 200, 98}));

    // Another user's file of as many readings, all from the meter.
    qvtest::WriteWholeFile(m_env.userDataDir() + "/bob.vxr", "0011201104020800150100"
                                                             "0011201104010800130100"
                                                             "0011201103300800100100"
                                                             "0011201103290800090100");
    g_strCurrentUser = "bob";
    g_dataManager.LoadReadings();
    EXPECT_EQ(seen(), (Seen{"201104020800", 4, 470, 150, 90}));

    // Back to anna, whose file now holds the download.
    g_strCurrentUser = "anna";
    g_dataManager.LoadReadings();
    EXPECT_EQ(seen(), (Seen{"201103250700", 4, 528, 200, 98}));

    g_strCurrentUser = "carol"; // no file yet
    g_dataManager.LoadReadings();
    EXPECT_EQ(g_dataManager.NewestReading(), nullptr);
    EXPECT_EQ(g_dataManager.CalcStatistics(), -1);
}

// A typed-in reading or a deletion that does not reach the file leaves the
// readings, the newest one and the statistics as they were; once the fault is
// gone the same change goes through.
TEST_F(CoreReadingChanges, AFailedSaveLeavesTheReadingsAsTheyWere) {
    enum Fault { FolderInTheWay, NoFileName };
    enum Change { Add, Delete };
    const struct {
        Fault fault;
        Change change;
        Seen after; // once the fault is gone
    } cases[] = {
        {FolderInTheWay, Add, {"201103200900", 4, 468, 140, 98}},
        {NoFileName, Add, {"201103200900", 4, 468, 140, 98}},
        // The middle one of three: put back anywhere else, the order would show it.
        {FolderInTheWay, Delete, {"201103050730", 2, 208, 110, 98}},
        {NoFileName, Delete, {"201103050730", 2, 208, 110, 98}},
    };
    const Seen before{"201103100800", 3, 328, 120, 98};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault == FolderInTheWay ? "folder in the way, " : "no file name, ") +
                     (c.change == Add ? "add" : "delete"));
        qvtest::WriteWholeFile(annaFile(), kTyped0301 + kMeter0310 + kMeter0305);
        g_strCurrentUser = "anna";
        g_dataManager.LoadReadings();
        ASSERT_EQ(seen(), before);
        const std::vector<ReadingRecord> readings = g_dataManager.Readings();

        if (c.fault == FolderInTheWay) {
            platform::RemoveFile(annaFile());
            platform::EnsureFolder(annaFile());
        } else {
            g_strCurrentUser = "../anna";
        }
        auto change = [&] {
            return c.change == Add ? g_dataManager.AddReading(typedIn("201103200900", "140"))
                                   : g_dataManager.DeleteReading(positionOf("201103100800"));
        };
        EXPECT_FALSE(change());
        EXPECT_TRUE(sameRecords(g_dataManager.Readings(), readings));
        EXPECT_EQ(seen(), before);

        if (c.fault == FolderInTheWay) {
            ::rmdir(annaFile().c_str());
            qvtest::WriteWholeFile(annaFile(), kTyped0301 + kMeter0310 + kMeter0305);
        } else {
            EXPECT_EQ(qvtest::ReadWholeFile(annaFile()), kTyped0301 + kMeter0310 + kMeter0305);
            g_strCurrentUser = "anna";
        }
        EXPECT_TRUE(change());
        EXPECT_EQ(seen(), c.after);
    }
}

TEST(CoreDataOrdering, ReadingGreaterComparesCodeThenDateTimeThenValue) {
    const struct {
        ReadingRecord a, b;
        bool aGreater, bGreater;
    } cases[] = {
        {reading("100", "201103050730", "120"), reading("100", "201103050730", "098"), true, false},
        {reading("100", "201103060730", "050"), reading("100", "201103050730", "300"), true, false},
        {reading("121", "200001010000", "050"), reading("100", "201103050730", "300"), true, false},
        {reading("100", "201103050730", "120"), reading("100", "201103050730", "120"), false, false},
        // A longer key is the greater one where the shorter is its prefix.
        {reading("100", "201103050730", "12"), reading("100", "201103050730", "120"), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadingGreater(c.a, c.b), c.aGreater)
            << c.a.m_strCode << c.a.m_strDateTime << c.a.m_strValue;
        EXPECT_EQ(ReadingGreater(c.b, c.a), c.bGreater)
            << c.b.m_strCode << c.b.m_strDateTime << c.b.m_strValue;
    }
}

TEST(CoreDataOrdering, TypedInReadingSortsFirstButIsNotTheNewest) {
    std::vector<ReadingRecord> v = {
        reading("100", "201103050730", "110"),
        reading("121", "200901010800", "098"), // typed in long ago
        reading("100", "201104011200", "140"), // the newest
        reading("099", "201103200900", "150"),
    };
    std::sort(v.begin(), v.end(), ReadingGreater);
    EXPECT_EQ(v[0].m_strCode, "121");
    EXPECT_EQ(v[1].m_strDateTime, "201104011200");
    EXPECT_EQ(v[2].m_strDateTime, "201103050730");
    EXPECT_EQ(v[3].m_strCode, "099");

    const ReadingRecord* newest = FindNewestReading(v);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->m_strDateTime, "201104011200");
    EXPECT_EQ(newest, &v[1]);
}

TEST(CoreDataOrdering, FindNewestReadingEdgeCases) {
    EXPECT_EQ(FindNewestReading({}), nullptr);

    // A damaged date-time (blank, letters, wrong length) never counts as newest.
    std::vector<ReadingRecord> damaged = {reading("100", "9999 1010000", "100"),
                                          reading("100", "99991231235", "100"), reading("100", "", "100"),
                                          reading("100", "201001010000", "100")};
    ASSERT_NE(FindNewestReading(damaged), nullptr);
    EXPECT_EQ(FindNewestReading(damaged), &damaged[3]);
    damaged.pop_back();
    EXPECT_EQ(FindNewestReading(damaged), nullptr);

    // Of readings sharing the newest minute, the first in the list's order.
    std::vector<ReadingRecord> same = {reading("121", "201001010000", "100"),
                                       reading("100", "201001010000", "300")};
    EXPECT_EQ(FindNewestReading(same), &same[0]);
}

TEST(CoreDataManager, ConstructionGivesConstructionDefaultsAndEmptyLists) {
    CDataManager dm;
    for (const UserProfile* p : {&dm.m_profile, &dm.m_newProfile}) {
        EXPECT_STREQ(p->m_szName, "");
        EXPECT_EQ(p->m_dtBirth.Format("%Y-%m-%d"), "2002-01-01");
        EXPECT_EQ(p->m_nDateFormat, 1);
        EXPECT_EQ(p->m_dtSlotStart[7].Format("%H:%M"), "20:30");
        EXPECT_EQ(p->m_nLimit[LIMIT_LOW], 100);
        EXPECT_EQ(p->m_nLimit[LIMIT_HIGH], 160);
    }
    EXPECT_TRUE(dm.Readings().empty());
    EXPECT_TRUE(dm.m_vecUserIds.empty());
    EXPECT_TRUE(dm.m_vecPeriodReadings.empty());
}

// Every writer leaves a file it may not write exactly as it was, and says so.
TEST(CoreDataUnwritableFiles, WritersLeaveTheFileAndReportFailure) {
    qvtest::IsolatedEnvironment env;
    ScopedUserData scope(env.userDataDir());

    const std::string list =
        "[User Count]\r\ncnt=2\r\ncurrent_user=alice\r\n[User Set]\r\nno1=alice\r\nno2=bob\r\n";
    const struct {
        const char* file;
        std::string content;
        std::function<bool(CDataManager&)> write;
    } cases[] = {
        {"alice.vxr", "1001201101010800120005",
         [](CDataManager& dm) {
             std::vector<ReadingRecord> readings = dm.Readings();
             readings.push_back(reading("121", "201102020900", "098"));
             dm.ReplaceReadings(std::move(readings));
             return dm.SaveReadings();
         }},
        {"alice.vxr", "1001201101010800120005",
         [](CDataManager& dm) {
             dm.ReplaceReadings({});
             return dm.SaveReadings();
         }},
        {"alice.info", std::string("old\0", 4) + "1", [](CDataManager& dm) { return dm.SaveUserInfo(); }},
        {"carol.info", std::string("old\0", 4) + "1",
         [](CDataManager& dm) { return dm.CreateUserInfo("carol"); }},
        {"user_info.ini", list, [](CDataManager& dm) { return dm.AddUserToList("carol"); }},
        {"user_info.ini", list,
         [](CDataManager& dm) {
             g_strCurrentUser = "bob";
             return dm.WriteCurrentUser();
         }},
        {"user_info.ini", list, [](CDataManager& dm) { return dm.DeleteCurrentUserFromList(); }},
    };
    for (const auto& c : cases) {
        const std::string path = g_strUserDataDir + "/" + c.file;
        qvtest::WriteWholeFile(path, c.content);
        CDataManager dm;
        dm.m_vecUserIds = {"alice", "bob"};
        g_strCurrentUser = "alice";
        {
            UnwritableFile guard(path);
            if (!guard.holds())
                GTEST_SKIP() << "cannot make a file unwritable here";
            EXPECT_FALSE(c.write(dm)) << c.file;
        }
        EXPECT_EQ(qvtest::ReadWholeFile(path), c.content) << c.file;
        platform::RemoveFile(path);
        // The list in memory still agrees with the file.
        EXPECT_EQ(dm.m_vecUserIds, (std::vector<CString>{"alice", "bob"})) << c.file;
    }
    EXPECT_FALSE(qvtest::FileExists(g_strUserDataDir + "/user_info_d.ini"));
}
