#pragma once
// A test whose user data folder is a fresh temporary one; the program's folder
// and current user are put back afterwards.

#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/file_io.h"
#include "tests/test_support.h"

namespace qvtest {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDir = g_strUserDataDir;
        m_savedUser = g_strCurrentUser;
        g_strUserDataDir = m_env.userDataDir();
        ASSERT_TRUE(platform::EnsureFolder(g_strUserDataDir));
    }
    void TearDown() override {
        g_strUserDataDir = m_savedDir;
        g_strCurrentUser = m_savedUser;
    }

    IsolatedEnvironment m_env;
    CString m_savedDir, m_savedUser;
};

} // namespace qvtest
