// The user list user_info.ini: "User Count" holds "cnt" and "current_user",
// "User Set" the IDs under "no1" ... "no<cnt>".

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/profile_ini.h"
#include "platform/text_format.h"

namespace {

const char* const kUserCount = "User Count";
const char* const kUserSet = "User Set";
constexpr std::size_t kMaxValueChars = 99;

// A damaged "cnt" must not make the start-up read keys for ever.
constexpr int kMaxUsers = 9999;

CString userListPath(const char* name) {
    if (g_strUserDataDir.empty())
        return CString();
    return g_strUserDataDir + "/" + name;
}

CString listPath() {
    return userListPath("user_info.ini");
}
CString listCopyPath() {
    return userListPath("user_info_d.ini");
}

// The leading decimal number of a text, as atoi reads it; 0 when there is none.
int decimalValue(const CString& text) {
    int v = 0;
    if (platform::Scan(text.c_str(), "%d", &v) != 1)
        return 0;
    return v;
}

int storedCount(const CString& file, const char* defaultValue) {
    return decimalValue(platform::GetProfileText(kUserCount, "cnt", defaultValue, file, kMaxValueChars));
}

CString userKey(std::size_t i) {
    return platform::Format("no%zu", i);
}

bool write(const char* section, const CString& key, const char* value, const CString& file) {
    return platform::WritePrivateProfileString(section, key.c_str(), value, file.c_str()) != FALSE;
}

// Writes the list's values into file; keys past the remaining IDs are deleted.
bool writeList(const CString& file, int count, const CString& current, const std::vector<CString>& ids,
               std::size_t oldKeys) {
    bool ok = write(kUserCount, "cnt", platform::Format("%d", count).c_str(), file) &&
              write(kUserCount, "current_user", current.c_str(), file);
    const std::size_t keys = count > 0 ? std::min(static_cast<std::size_t>(count), ids.size()) : 0;
    for (std::size_t i = 1; ok && i <= keys; ++i)
        ok = write(kUserSet, userKey(i), ids[i - 1].c_str(), file);
    for (std::size_t i = keys + 1; ok && i <= oldKeys; ++i)
        ok = write(kUserSet, userKey(i), nullptr, file);
    return ok;
}

void pause200ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace

void CDataManager::LoadUserList() {
    const CString path = listPath();
    if (!path.empty() && !platform::FileExists(path)) {
        write(kUserCount, "current_user", "USER", path);
        write(kUserCount, "cnt", "1", path);
        write(kUserSet, "no1", "USER", path);
    }

    m_vecUserIds.clear();
    int n = storedCount(path, "0");
    g_strCurrentUser = platform::GetProfileText(kUserCount, "current_user", "-1", path, kMaxValueChars);
    if (n <= 0)
        return;
    n = std::min(n, kMaxUsers);
    for (int i = 1; i <= n; ++i)
        m_vecUserIds.push_back(platform::GetProfileText(kUserSet, userKey(static_cast<std::size_t>(i)), "-1",
                                                        path, kMaxValueChars));
}

bool CDataManager::AddUserToList(const CString& id) {
    const CString path = listPath();
    if (path.empty() || !platform::IsSafeFileComponent(id))
        return false;
    const int count = storedCount(path, "0");
    // The key first: should the count fail to follow, the list still reads as before,
    // never with a phantom "-1" user.
    if (!write(kUserSet, userKey(m_vecUserIds.size() + 1), id.c_str(), path))
        return false;
    if (!write(kUserCount, "cnt", platform::Format("%d", count + 1).c_str(), path))
        return false;
    m_vecUserIds.push_back(id);
    return true;
}

bool CDataManager::DeleteCurrentUserFromList() {
    const CString path = listPath();
    const CString copyPath = listCopyPath();
    auto it = std::find(m_vecUserIds.begin(), m_vecUserIds.end(), g_strCurrentUser);
    // Someone must be left to become the current user.
    if (path.empty() || it == m_vecUserIds.end() || m_vecUserIds.size() < 2)
        return false;
    // A rename would replace a list the process may not write: it is left as it is.
    if (platform::IsExistingReadOnly(path))
        return false;

    std::vector<CString> remaining(m_vecUserIds.begin(), it);
    remaining.insert(remaining.end(), it + 1, m_vecUserIds.end());
    const CString newCurrent = remaining.front();
    const int stored = storedCount(path, "-1");
    const int count = stored - 1;
    const std::size_t oldKeys = std::max(m_vecUserIds.size(), static_cast<std::size_t>(std::max(stored, 0)));

    // The copy is written whole, then renamed over the list: user_info.ini is
    // never missing, and a crash leaves either the old or the new list.
    platform::RemoveFile(copyPath); // a copy left by an interrupted deletion must add no keys
    if (!writeList(copyPath, count, newCurrent, remaining, 0)) {
        platform::RemoveFile(copyPath);
        return false;
    }
    bool replaced = false;
    for (int attempt = 0; attempt < 3 && !replaced; ++attempt) {
        if (attempt > 0)
            pause200ms();
        replaced = platform::RenameFile(copyPath, path);
    }
    if (!replaced) {
        replaced = writeList(path, count, newCurrent, remaining, oldKeys);
        pause200ms();
        platform::RemoveFile(copyPath);
    }
    if (!replaced)
        return false;

    m_vecUserIds = remaining;
    g_strCurrentUser = newCurrent;
    return true;
}

bool CDataManager::WriteCurrentUser() {
    const CString path = listPath();
    if (path.empty() || !platform::IsSafeFileComponent(g_strCurrentUser))
        return false;
    return write(kUserCount, "current_user", g_strCurrentUser.c_str(), path);
}
