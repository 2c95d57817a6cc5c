#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "tests/core/user_files_fixture.h"
#include "tests/test_support.h"

namespace {

// The 50 fields of a profile written for a missing file, straight from the field
// table and the missing-file defaults.
std::vector<std::string> missingFileFields() {
    std::vector<std::string> f = {"", "0", "1975-01-01"};
    f.insert(f.end(), 17, "");                      // 4-20 texts
    f.insert(f.end(), {"0", "2011-01-01", "", ""}); // 21-24
    f.insert(f.end(), 6, "0");                      // 25-30 flags
    f.insert(f.end(), {"", "0", "0", "1"});         // 31-34
    f.insert(f.end(), {"00:00:00", "05:00:00", "07:00:00", "11:00:00", "12:00:00", "15:00:00", "19:00:00",
                       "21:00:00"});                               // 35-42 slots
    f.insert(f.end(), {"0", "1"});                                 // 43-44
    f.insert(f.end(), {" 65", "120", "100", "155", " 65", "155"}); // 45-50 limits
    return f;
}

// Fields joined by one NUL each, none after the last.
std::string joinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\0';
        out += fields[i];
    }
    return out;
}

// The formatter lays this list out differently on each pass.
// clang-format off
#define QV_PROFILE_TEXTS(X)                                                                \
    X(m_szName) X(m_szInfo1) X(m_szInfo2) X(m_szMailTo) X(m_szInfo3) X(m_szInfo4)          \
    X(m_szInfo5) X(m_szInfo6) X(m_szInfo7) X(m_szInfo8) X(m_szInfo9) X(m_szInfo10)         \
    X(m_szInfo11) X(m_szInfo12) X(m_szInfo13) X(m_szInfo14) X(m_szMailFrom) X(m_szInfo15)  \
    X(m_szInfo16) X(m_szComplications) X(m_szInfo17)
// clang-format on

// A profile in which every member differs from every default set; each text fills
// its member to the last character and holds blanks, "%" and non-ASCII bytes.
UserProfile distinctiveProfile() {
    UserProfile p;
    int n = 0;
#define QV_FILL(m)                                                                                           \
    {                                                                                                        \
        std::string t = std::string(#m) + " %s \xc3\xa9 " + std::to_string(n++);                             \
        t.resize(sizeof p.m - 1, static_cast<char>('a' + n));                                                \
        std::memcpy(p.m, t.c_str(), t.size() + 1);                                                           \
    }
    QV_PROFILE_TEXTS(QV_FILL)
#undef QV_FILL
    p.m_nSex = 1;
    p.m_dtBirth.SetDate(1948, 2, 29);
    p.m_nDiabetesType = 4;
    p.m_dtDiagnosed.SetDate(2019, 12, 31);
    const int flags[6] = {1, -2, 3, 2147483647, -2147483647 - 1, 10};
    std::copy(flags, flags + 6, p.m_nFlags);
    p.m_nDateFormat = 2;
    p.m_b24Hour = 0;
    p.m_nOption1 = 9;
    const int slots[8][3] = {{0, 0, 1},   {4, 59, 59},  {6, 20, 0},  {10, 30, 30},
                             {12, 40, 0}, {16, 50, 10}, {18, 15, 0}, {23, 59, 59}};
    for (int k = 0; k < 8; ++k)
        p.m_dtSlotStart[k].SetTime(slots[k][0], slots[k][1], slots[k][2]);
    p.m_bMmol = 1;
    p.m_nOption2 = 8;
    const int limits[6] = {0, 999, 72, 600, 5, 1000};
    std::copy(limits, limits + 6, p.m_nLimit);
    return p;
}

void expectSameProfile(const UserProfile& a, const UserProfile& b) {
#define QV_SAME(m) EXPECT_STREQ(a.m, b.m) << #m;
    QV_PROFILE_TEXTS(QV_SAME)
#undef QV_SAME
    EXPECT_EQ(a.m_nSex, b.m_nSex);
    EXPECT_EQ(a.m_dtBirth.Format("%Y-%m-%d"), b.m_dtBirth.Format("%Y-%m-%d"));
    EXPECT_EQ(a.m_nDiabetesType, b.m_nDiabetesType);
    EXPECT_EQ(a.m_dtDiagnosed.Format("%Y-%m-%d"), b.m_dtDiagnosed.Format("%Y-%m-%d"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.m_nFlags[i], b.m_nFlags[i]) << "flag " << i;
    EXPECT_EQ(a.m_nDateFormat, b.m_nDateFormat);
    EXPECT_EQ(a.m_b24Hour, b.m_b24Hour);
    EXPECT_EQ(a.m_nOption1, b.m_nOption1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(a.m_dtSlotStart[k].Format("%Y-%m-%d %H:%M:%S"),
                  b.m_dtSlotStart[k].Format("%Y-%m-%d %H:%M:%S"))
            << "slot " << k;
    EXPECT_EQ(a.m_bMmol, b.m_bMmol);
    EXPECT_EQ(a.m_nOption2, b.m_nOption2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.m_nLimit[i], b.m_nLimit[i]) << "limit " << i;
}

class CoreUserProfile : public qvtest::UserFilesTest {
protected:
    void SetUp() override {
        qvtest::UserFilesTest::SetUp();
        g_strCurrentUser = "alice";
    }
    std::string path(const char* id = "alice") const { return m_env.userDataDir() + "/" + id + ".info"; }
    void load(const std::string& bytes) {
        qvtest::WriteWholeFile(path(), bytes);
        m_dm.LoadUserInfo();
    }

    CDataManager m_dm;
};

TEST_F(CoreUserProfile, MissingFileIsCreatedWithTheMissingFileDefaults) {
    m_dm.m_profile = distinctiveProfile();
    m_dm.LoadUserInfo();
    EXPECT_EQ(qvtest::ReadWholeFile(path()), joinFields(missingFileFields()));
    const UserProfile& p = m_dm.m_profile;
    EXPECT_EQ(p.m_bMmol, 0);
    EXPECT_EQ(p.m_nLimit[LIMIT_LOW], 65);
    EXPECT_EQ(p.m_nLimit[LIMIT_HIGH], 155);
    EXPECT_EQ(p.m_dtBirth.Format("%Y-%m-%d"), "1975-01-01");
    EXPECT_STREQ(p.m_szComplications, "");
}

TEST_F(CoreUserProfile, SaveAndLoadReturnEveryMember) {
    const UserProfile original = distinctiveProfile();
    m_dm.m_profile = original;
    ASSERT_TRUE(m_dm.SaveUserInfo());
    m_dm.m_profile = UserProfile();
    m_dm.LoadUserInfo();
    expectSameProfile(m_dm.m_profile, original);
    EXPECT_EQ(std::filesystem::directory_iterator(m_env.userDataDir())->path().filename(), "alice.info")
        << "only the profile is left in the folder";
}

TEST_F(CoreUserProfile, LimitsAreWrittenRightAlignedInThreeCharacters) {
    const struct {
        int limit;
        const char* text;
    } cases[] = {{72, " 72"}, {600, "600"}, {5, "  5"}, {155, "155"}, {-7, " -7"}, {1000, "1000"}};
    for (const auto& c : cases) {
        m_dm.m_profile.SetMissingFileDefaults();
        m_dm.m_profile.m_nLimit[LIMIT_HIGH] = c.limit;
        ASSERT_TRUE(m_dm.SaveUserInfo());
        std::vector<std::string> fields = missingFileFields();
        fields.back() = c.text;
        EXPECT_EQ(qvtest::ReadWholeFile(path()), joinFields(fields)) << c.limit;
        m_dm.m_profile.m_nLimit[LIMIT_HIGH] = 0;
        m_dm.LoadUserInfo();
        EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], c.limit);
    }
}

// An unparsable date or time takes its own field's fallback; the rest is read.
TEST_F(CoreUserProfile, UnparsableDatesTakeTheirFallback) {
    std::vector<std::string> fields = missingFileFields();
    const char* fileSlots[8] = {"01:10:00", "05:30:00", "06:20:00", "10:30:00",
                                "12:40:00", "16:50:00", "18:15:00", "22:45:00"};
    for (int k = 0; k < 8; ++k)
        fields[34 + k] = fileSlots[k];
    fields[2] = "1981-07-08";
    fields[21] = "2005-06-07";
    const std::string good = joinFields(fields);

    const struct {
        std::size_t field; // 1-based, as in the file table
        const char* text;
        const char* member; // which value changes
        const char* expected;
    } cases[] = {
        {36, "xx", "slot1", "05:00:00"},
        {37, "25:00:00", "slot2", "08:00:00"},
        {39, "", "slot4", "13:00:00"},
        {41, "7pm", "slot6", "17:00:00"},
        {3, "1975-13-01", "birth", "1900-01-01"},
        {22, "garbage", "diagnosed", "2002-01-01"},
        {3, "", "birth", "1900-01-01"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> f = fields;
        f[c.field - 1] = c.text;
        load(joinFields(f));
        const UserProfile& p = m_dm.m_profile;
        for (int k = 0; k < 8; ++k) {
            const std::string name = "slot" + std::to_string(k);
            EXPECT_EQ(p.m_dtSlotStart[k].Format("%H:%M:%S"), name == c.member ? c.expected : fileSlots[k])
                << c.text << " " << name;
        }
        EXPECT_EQ(p.m_dtBirth.Format("%Y-%m-%d"),
                  std::string("birth") == c.member ? c.expected : "1981-07-08");
        EXPECT_EQ(p.m_dtDiagnosed.Format("%Y-%m-%d"),
                  std::string("diagnosed") == c.member ? c.expected : "2005-06-07");
        EXPECT_EQ(p.m_nLimit[LIMIT_HIGH], 155) << "later fields stay in step";
    }
    load(good);
    EXPECT_EQ(m_dm.m_profile.m_dtSlotStart[1].Format("%H:%M:%S"), "05:30:00");
}

TEST_F(CoreUserProfile, IntegerFieldsReadAsPercentI) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0x1F", 31}, {"010", 8},    {"  42", 42},
                 {"-3", -3},   {"12abc", 12}, {"99999999999", 2147483647},
                 {"", 1},      {"abc", 1}};
    for (const auto& c : cases) {
        std::vector<std::string> f = missingFileFields();
        f[33] = c.text;     // field 34, m_nOption1 (missing-file default 1)
        f[34] = "03:04:05"; // the next field
        load(joinFields(f));
        EXPECT_EQ(m_dm.m_profile.m_nOption1, c.value) << c.text;
        EXPECT_EQ(m_dm.m_profile.m_dtSlotStart[0].Format("%H:%M:%S"), "03:04:05") << c.text;
    }
}

TEST_F(CoreUserProfile, OverlongTextIsCutAndTheNextFieldStaysInStep) {
    std::vector<std::string> f = missingFileFields();
    f[0] = std::string(300, 'n'); // name, 200 wide
    f[1] = "1";
    f[3] = std::string(25, 'i'); // m_szInfo1, 20 wide
    f[4] = "next";
    load(joinFields(f));
    EXPECT_EQ(std::string(m_dm.m_profile.m_szName), std::string(199, 'n'));
    EXPECT_EQ(m_dm.m_profile.m_nSex, 1);
    EXPECT_EQ(std::string(m_dm.m_profile.m_szInfo1), std::string(19, 'i'));
    EXPECT_STREQ(m_dm.m_profile.m_szInfo2, "next");
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_LOW], 65);
}

// A file that ends early gives the missing-file defaults for the fields it lacks,
// never what the previous user's profile held; the file is left as it is.
TEST_F(CoreUserProfile, ShortFileGivesDefaultsForTheMissingFields) {
    UserProfile written = distinctiveProfile();
    m_dm.m_profile = written;
    ASSERT_TRUE(m_dm.SaveUserInfo());
    const std::string full = qvtest::ReadWholeFile(path());
    auto cutAfterField = [&](int n) {
        std::size_t pos = 0;
        for (int i = 0; i < n; ++i)
            pos = full.find('\0', pos) + 1;
        return full.substr(0, pos);
    };
    UserProfile defaults;
    defaults.SetMissingFileDefaults();

    const struct {
        int fields;
        bool sexFromFile, limit1FromFile, limit2FromFile;
    } cases[] = {{0, false, false, false},
                 {1, false, false, false},
                 {3, true, false, false},
                 {46, true, true, false},
                 {49, true, true, true}};
    for (const auto& c : cases) {
        const std::string bytes = cutAfterField(c.fields);
        m_dm.m_profile = distinctiveProfile();
        load(bytes);
        const UserProfile& p = m_dm.m_profile;
        EXPECT_EQ(p.m_nSex, (c.sexFromFile ? written : defaults).m_nSex) << c.fields;
        EXPECT_EQ(p.m_nLimit[1], (c.limit1FromFile ? written : defaults).m_nLimit[1]) << c.fields;
        EXPECT_EQ(p.m_nLimit[2], (c.limit2FromFile ? written : defaults).m_nLimit[2]) << c.fields;
        EXPECT_EQ(p.m_nLimit[LIMIT_HIGH], defaults.m_nLimit[LIMIT_HIGH]) << c.fields;
        EXPECT_STREQ(p.m_szInfo17, c.fields >= 31 ? written.m_szInfo17 : "") << c.fields;
        EXPECT_EQ(qvtest::ReadWholeFile(path()), bytes) << "a short file is not rewritten";
    }
}

TEST_F(CoreUserProfile, CreateUserInfoWritesTheNewUserDefaults) {
    m_dm.m_newProfile = distinctiveProfile();
    std::strcpy(m_dm.m_newProfile.m_szName, "Carol");
    ASSERT_TRUE(m_dm.CreateUserInfo("carol"));
    EXPECT_STREQ(m_dm.m_newProfile.m_szInfo3, "");
    EXPECT_FALSE(qvtest::FileExists(path())) << "the current user's file is not touched";

    g_strCurrentUser = "carol";
    m_dm.LoadUserInfo();
    const UserProfile& p = m_dm.m_profile;
    EXPECT_STREQ(p.m_szName, "Carol");
    EXPECT_EQ(p.m_nSex, 1);
    EXPECT_EQ(p.m_dtBirth.Format("%Y-%m-%d"), "1948-02-29");
    EXPECT_STREQ(p.m_szMailTo, "");
    EXPECT_EQ(p.m_dtDiagnosed.Format("%Y-%m-%d"), "2002-01-01");
    EXPECT_EQ(p.m_bMmol, 1);
    EXPECT_EQ(p.m_b24Hour, 1);
    EXPECT_EQ(p.m_dtSlotStart[5].Format("%H:%M"), "17:00");
    const int limits[6] = {65, 120, 100, 155, 72, 162};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.m_nLimit[i], limits[i]) << i;
}

TEST_F(CoreUserProfile, RefusedIdsGetDefaultsAndNoFile) {
    qvtest::WriteWholeFile(m_env.appData() + "/evil.info", joinFields({"Evil", "1"}));
    for (const char* id : {"../evil", "a/b", "", ".", "..", ".hidden", "bell\a"}) {
        g_strCurrentUser = id;
        m_dm.m_profile = distinctiveProfile();
        m_dm.LoadUserInfo();
        EXPECT_STREQ(m_dm.m_profile.m_szName, "") << id;
        EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], 155) << id;
        EXPECT_FALSE(m_dm.SaveUserInfo()) << id;
        EXPECT_FALSE(m_dm.CreateUserInfo(id)) << id;
    }
    EXPECT_FALSE(m_dm.CreateUserInfo(nullptr));
    EXPECT_TRUE(std::filesystem::is_empty(m_env.userDataDir()));
}

TEST_F(CoreUserProfile, MissingFolderIsCreatedWithoutChangingTheCurrentFolder) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    g_strUserDataDir = m_env.root() + "/fresh/Dayvella";
    m_dm.LoadUserInfo();
    EXPECT_TRUE(qvtest::FileExists(g_strUserDataDir + "/alice.info"));
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
}

TEST_F(CoreUserProfile, UnreadableEntryIsNotReplaced) {
    std::filesystem::create_directory(path()); // exists, but is no file
    m_dm.m_profile = distinctiveProfile();
    m_dm.LoadUserInfo();
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], 155);
    EXPECT_FALSE(m_dm.SaveUserInfo());
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

} // namespace
