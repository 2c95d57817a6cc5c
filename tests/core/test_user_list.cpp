#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/profile_ini.h"
#include "tests/core/user_files_fixture.h"
#include "tests/test_support.h"

namespace {

class CoreUserList : public qvtest::UserFilesTest {
protected:
    std::string file() const { return m_env.userDataDir() + "/user_info.ini"; }
    std::string copyFile() const { return m_env.userDataDir() + "/user_info_d.ini"; }
    std::string value(const char* section, const char* key) const {
        return platform::GetProfileText(section, key, "<missing>", file());
    }
    // A list file with the given users, the first of them current.
    void writeList(const std::vector<std::string>& ids) {
        std::string text = "[User Count]\r\ncnt=" + std::to_string(ids.size()) +
                           "\r\ncurrent_user=" + (ids.empty() ? "" : ids[0]) + "\r\n[User Set]\r\n";
        for (std::size_t i = 0; i < ids.size(); ++i)
            text += "no" + std::to_string(i + 1) + "=" + ids[i] + "\r\n";
        qvtest::WriteWholeFile(file(), text);
        m_dm.LoadUserList();
    }

    CDataManager m_dm;
};

TEST_F(CoreUserList, FirstStartCreatesTheListWithUser) {
    m_dm.LoadUserList();
    EXPECT_EQ(value("User Count", "current_user"), "USER");
    EXPECT_EQ(value("User Count", "cnt"), "1");
    EXPECT_EQ(value("User Set", "no1"), "USER");
    EXPECT_EQ(m_dm.m_vecUserIds, std::vector<CString>{"USER"});
    EXPECT_EQ(g_strCurrentUser, "USER");

    // The first profile load then creates USER.info with the missing-file defaults.
    m_dm.LoadUserInfo();
    EXPECT_TRUE(qvtest::FileExists(m_env.userDataDir() + "/USER.info"));
    EXPECT_EQ(m_dm.m_profile.m_bMmol, 0);
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_LOW], 65);
    EXPECT_EQ(m_dm.m_profile.m_nLimit[LIMIT_HIGH], 155);
}

TEST_F(CoreUserList, MissingKeysReadAsTheirDefaults) {
    const struct {
        const char* what;
        std::string text;
        std::vector<CString> ids;
        CString current;
    } cases[] = {
        {"cnt 0", "[User Count]\r\ncnt=0\r\ncurrent_user=bob\r\n[User Set]\r\nno1=bob\r\n", {}, "bob"},
        {"no cnt", "[User Count]\r\ncurrent_user=bob\r\n[User Set]\r\nno1=bob\r\n", {}, "bob"},
        // Without a current user the first listed one is current, never a user "-1".
        {"no current_user",
         "[User Count]\r\ncnt=2\r\n[User Set]\r\nno1=bob\r\nno2=anna\r\n",
         {"bob", "anna"},
         "bob"},
        {"an empty current_user",
         "[User Count]\r\ncnt=1\r\ncurrent_user=\r\n[User Set]\r\nno1=bob\r\n",
         {"bob"},
         "bob"},
        {"no current_user, no users", "[User Count]\r\ncnt=0\r\n", {}, ""},
        {"a current_user not listed",
         "[User Count]\r\ncnt=2\r\ncurrent_user=-1\r\n[User Set]\r\nno1=bob\r\nno2=anna\r\n",
         {"bob", "anna"},
         "bob"},
        // A missing key is a hole in the list, never a user called "-1".
        {"a key missing",
         "[User Count]\r\ncnt=3\r\ncurrent_user=c\r\n[User Set]\r\nno1=a\r\nno3=c\r\n",
         {"a", "c"},
         "c"},
        {"negative cnt", "[User Count]\r\ncnt=-2\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\n", {}, "a"},
        {"an empty file", "", {}, ""},
    };
    for (const auto& c : cases) {
        qvtest::WriteWholeFile(file(), c.text);
        m_dm.m_vecUserIds = {"stale"};
        m_dm.LoadUserList();
        EXPECT_EQ(m_dm.m_vecUserIds, c.ids) << c.what;
        EXPECT_EQ(g_strCurrentUser, c.current) << c.what;
        EXPECT_EQ(qvtest::ReadWholeFile(file()), c.text) << c.what << ": an existing file is not rewritten";
    }
}

TEST_F(CoreUserList, DamagedCountDoesNotHangTheStart) {
    qvtest::WriteWholeFile(file(),
                           "[User Count]\r\ncnt=2000000000\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\n");
    m_dm.LoadUserList();
    ASSERT_FALSE(m_dm.m_vecUserIds.empty());
    EXPECT_LE(m_dm.m_vecUserIds.size(), 9999u);
    EXPECT_EQ(m_dm.m_vecUserIds[0], "a");
}

TEST_F(CoreUserList, AddingToTwoUsersWritesCountThreeAndNo3) {
    writeList({"alice", "bob"});
    ASSERT_TRUE(m_dm.AddUserToList("carol"));
    EXPECT_EQ(value("User Count", "cnt"), "3");
    EXPECT_EQ(value("User Set", "no3"), "carol");
    EXPECT_EQ(value("User Set", "no1"), "alice");
    EXPECT_EQ(value("User Count", "current_user"), "alice");
    EXPECT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"alice", "bob", "carol"}));

    // What is written reads back as the same list.
    CDataManager reread;
    reread.LoadUserList();
    EXPECT_EQ(reread.m_vecUserIds, m_dm.m_vecUserIds);
}

TEST_F(CoreUserList, DeletingKeepsTheOthersInOrder) {
    const struct {
        std::vector<std::string> before;
        CString current;
        std::vector<CString> after;
    } cases[] = {
        {{"alice", "bob", "carol"}, "bob", {"alice", "carol"}},
        {{"alice", "bob", "carol"}, "alice", {"bob", "carol"}},
        {{"alice", "bob", "carol"}, "carol", {"alice", "bob"}},
        {{"alice", "bob"}, "alice", {"bob"}},
    };
    for (const auto& c : cases) {
        writeList(c.before);
        // A copy left over from an interrupted deletion must add nothing.
        qvtest::WriteWholeFile(copyFile(), "[User Set]\r\nno9=ghost\r\n");
        g_strCurrentUser = c.current;
        ASSERT_TRUE(m_dm.DeleteCurrentUserFromList()) << c.current;
        EXPECT_EQ(m_dm.m_vecUserIds, c.after) << c.current;
        EXPECT_EQ(g_strCurrentUser, c.after[0]);
        EXPECT_EQ(value("User Count", "cnt"), std::to_string(c.after.size()));
        EXPECT_EQ(value("User Count", "current_user"), c.after[0]);
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(value("User Set", ("no" + std::to_string(i + 1)).c_str()), c.after[i]);
        for (std::size_t i = c.after.size() + 1; i <= c.before.size(); ++i)
            EXPECT_EQ(value("User Set", ("no" + std::to_string(i)).c_str()), "<missing>") << i;
        EXPECT_EQ(value("User Set", "no9"), "<missing>");
        EXPECT_FALSE(qvtest::FileExists(copyFile()));
    }
}

TEST_F(CoreUserList, DeletingIsRefusedWithoutAUserToFollow) {
    const struct {
        std::vector<std::string> list;
        CString current;
    } cases[] = {{{"alice"}, "alice"}, {{"alice", "bob"}, "nobody"}, {{}, "-1"}};
    for (const auto& c : cases) {
        writeList(c.list);
        const std::string before = qvtest::ReadWholeFile(file());
        const std::vector<CString> ids = m_dm.m_vecUserIds;
        g_strCurrentUser = c.current;
        EXPECT_FALSE(m_dm.DeleteCurrentUserFromList()) << c.current;
        EXPECT_EQ(qvtest::ReadWholeFile(file()), before);
        EXPECT_EQ(m_dm.m_vecUserIds, ids);
        EXPECT_EQ(g_strCurrentUser, c.current);
    }
}

TEST_F(CoreUserList, ClosingWritesTheCurrentUserOnly) {
    writeList({"alice", "bob"});
    g_strCurrentUser = "bob";
    ASSERT_TRUE(m_dm.WriteCurrentUser());
    EXPECT_EQ(value("User Count", "current_user"), "bob");
    EXPECT_EQ(value("User Count", "cnt"), "2");
    EXPECT_EQ(value("User Set", "no2"), "bob");
}

// An ID that could name another file, or break the list's lines, is never written.
TEST_F(CoreUserList, RefusedIdsAreNeverWritten) {
    writeList({"alice", "bob"});
    const std::string before = qvtest::ReadWholeFile(file());
    const std::string ids[] = {"",
                               ".",
                               "..",
                               ".hidden",
                               "../evil",
                               "a/b",
                               "a\\b",
                               "x\r\ncnt=99",
                               "tab\tid",
                               std::string(65, 'a'),
                               std::string("nul\0id", 6)};
    for (const std::string& id : ids) {
        EXPECT_FALSE(m_dm.AddUserToList(id)) << id;
        g_strCurrentUser = id;
        EXPECT_FALSE(m_dm.WriteCurrentUser()) << id;
    }
    EXPECT_EQ(qvtest::ReadWholeFile(file()), before);
    EXPECT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"alice", "bob"}));

    // The longest accepted ID, and one that differs only in case.
    EXPECT_TRUE(m_dm.AddUserToList(std::string(64, 'a')));
    EXPECT_TRUE(m_dm.AddUserToList("ALICE"));
    EXPECT_EQ(value("User Count", "cnt"), "4");
}

TEST_F(CoreUserList, WritersFailWhenTheFolderIsMissing) {
    writeList({"alice", "bob"});
    g_strUserDataDir = m_env.root() + "/nowhere";
    g_strCurrentUser = "alice";
    EXPECT_FALSE(m_dm.AddUserToList("carol"));
    EXPECT_FALSE(m_dm.WriteCurrentUser());
    EXPECT_FALSE(m_dm.DeleteCurrentUserFromList());
    EXPECT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"alice", "bob"}));
    EXPECT_FALSE(qvtest::FileExists(m_env.root() + "/nowhere"));
}

TEST_F(CoreUserList, AHugeCountDoesNotOverflowWhenAUserIsAdded) {
    qvtest::WriteWholeFile(file(),
                           "[User Count]\r\ncnt=2147483647\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\n");
    m_dm.LoadUserList();
    ASSERT_EQ(m_dm.m_vecUserIds, std::vector<CString>{"a"});
    ASSERT_TRUE(m_dm.AddUserToList("b"));
    // Clamped as the reader clamps it (9999), then one more.
    EXPECT_EQ(value("User Count", "cnt"), "10000");
    EXPECT_EQ(value("User Set", "no2"), "b");
    CDataManager reread;
    reread.LoadUserList();
    EXPECT_EQ(reread.m_vecUserIds, (std::vector<CString>{"a", "b"}));
}

TEST_F(CoreUserList, ADamagedCountWritesNoPlaceholderUsers) {
    qvtest::WriteWholeFile(file(),
                           "[User Count]\r\ncnt=9999\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\nno2=b\r\n"
                           "no3=c\r\n");
    m_dm.LoadUserList();
    ASSERT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"a", "b", "c"}));
    g_strCurrentUser = "a";
    ASSERT_TRUE(m_dm.DeleteCurrentUserFromList());
    EXPECT_EQ(g_strCurrentUser, "b");
    EXPECT_EQ(qvtest::ReadWholeFile(file()),
              "[User Count]\r\ncnt=9998\r\ncurrent_user=b\r\n[User Set]\r\nno1=b\r\nno2=c\r\n");
}

TEST_F(CoreUserList, DeletingWritesTheListInItsUsualForm) {
    writeList({"alice", "bob", "carol"});
    g_strCurrentUser = "bob";
    ASSERT_TRUE(m_dm.DeleteCurrentUserFromList());
    EXPECT_EQ(qvtest::ReadWholeFile(file()),
              "[User Count]\r\ncnt=2\r\ncurrent_user=alice\r\n[User Set]\r\nno1=alice\r\nno2=carol\r\n");
}

TEST_F(CoreUserList, AddingPastAHoleNeverOverwritesAListedUser) {
    qvtest::WriteWholeFile(file(),
                           "[User Count]\r\ncnt=3\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\nno3=c\r\n");
    m_dm.LoadUserList();
    ASSERT_EQ(m_dm.m_vecUserIds, (std::vector<CString>{"a", "c"}));
    ASSERT_TRUE(m_dm.AddUserToList("d"));
    EXPECT_EQ(qvtest::ReadWholeFile(file()),
              "[User Count]\r\ncnt=4\r\ncurrent_user=a\r\n[User Set]\r\nno1=a\r\nno3=c\r\nno4=d\r\n");
    CDataManager reread;
    reread.LoadUserList();
    EXPECT_EQ(reread.m_vecUserIds, (std::vector<CString>{"a", "c", "d"}));
}

TEST_F(CoreUserList, IdsTheListCannotKeepAreRefused) {
    const struct {
        const char* id;
        bool storable;
    } cases[] = {
        {"'bob'", false}, {"\"carl\"", false}, {"''", false},  {" bob", false},
        {"bob ", false},  {"'bob", true},      {"bob'", true}, {"o'neil", true},
        {"'bob\"", true}, {"b", true},         {"\"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDataManager::IsStorableUserId(c.id), c.storable) << c.id;

    writeList({"alice"});
    const std::string before = qvtest::ReadWholeFile(file());
    EXPECT_FALSE(m_dm.AddUserToList("'bob'"));
    EXPECT_FALSE(m_dm.AddUserToList("\"carl\""));
    EXPECT_EQ(qvtest::ReadWholeFile(file()), before);
}

TEST_F(CoreUserList, ANewUserNeverInheritsADeletedUsersFiles) {
    writeList({"alice"});
    // What a deletion cut short leaves behind: the list rewritten, the files not removed.
    const std::string info = m_env.userDataDir() + "/bob.info";
    const std::string vxr = m_env.userDataDir() + "/bob.vxr";
    qvtest::WriteWholeFile(info, "Old Bob");
    qvtest::WriteWholeFile(vxr, "0011201103050730098100");
    ASSERT_TRUE(m_dm.CreateUserInfo("bob"));
    ASSERT_TRUE(m_dm.AddUserToList("bob"));
    EXPECT_FALSE(qvtest::FileExists(vxr));
    EXPECT_EQ(m_dm.m_newProfile.m_bMmol, 1);
    g_strCurrentUser = "bob";
    m_dm.LoadUserInfo();
    EXPECT_EQ(std::string(m_dm.m_profile.m_szName), m_dm.m_newProfile.m_szName);
    m_dm.LoadReadings();
    EXPECT_TRUE(m_dm.Readings().empty());

    // The old files are kept under another name.
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(m_env.userDataDir())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("bob.", 0) == 0 && name.find(".orphan-") != std::string::npos)
            kept.push_back(qvtest::ReadWholeFile(e.path().string()));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"0011201103050730098100", "Old Bob"}));
}

} // namespace
