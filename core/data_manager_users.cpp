// The user list user_info.ini: "User Count" holds "cnt" and "current_user",
// "User Set" the IDs under "no1" ... "no<cnt>".

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/profile_document.h"
#include "platform/profile_ini.h"
#include "platform/text_format.h"

namespace {

const char* const kUserCount = "User Count";
const char* const kUserSet = "User Set";
constexpr std::size_t kMaxValueChars = 99;

// A damaged "cnt" must not make the start-up read keys for ever.
constexpr int kMaxUsers = 9999;

const char kListName[] = "user_info.ini";

CString userListPath(const char* name) {
    if (g_strUserDataDir.empty())
        return CString();
    return g_strUserDataDir + "/" + name;
}

CString listPath() {
    return userListPath(kListName);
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

// A value as the profile functions read it: at most kMaxValueChars characters.
CString valueOf(const platform::CProfileDocument& doc, const char* section, const CString& key,
                const char* defaultValue, bool* found = nullptr) {
    std::string v;
    const bool has = doc.Find(section, key, v);
    if (found)
        *found = has;
    if (!has)
        v = defaultValue;
    if (v.size() > kMaxValueChars)
        v.resize(kMaxValueChars);
    return v;
}

int storedCount(const platform::CProfileDocument& doc, const char* defaultValue) {
    return decimalValue(valueOf(doc, kUserCount, "cnt", defaultValue));
}

CString userKey(std::size_t i) {
    return platform::Format("no%zu", i);
}

// Sets the list's values; keys past the remaining IDs are deleted.
void setList(platform::CProfileDocument& doc, int count, const CString& current,
             const std::vector<CString>& ids, std::size_t oldKeys) {
    doc.Set(kUserCount, "cnt", platform::Format("%d", count).c_str());
    doc.Set(kUserCount, "current_user", current.c_str());
    const std::size_t keys = count > 0 ? std::min(static_cast<std::size_t>(count), ids.size()) : 0;
    for (std::size_t i = 1; i <= keys; ++i)
        doc.Set(kUserSet, userKey(i).c_str(), ids[i - 1].c_str());
    for (std::size_t i = keys + 1; i <= oldKeys; ++i)
        doc.Set(kUserSet, userKey(i).c_str(), nullptr);
}

// True when the folder holds a profile or readings file, which a user list of
// no bytes beside it has lost the names of.
bool holdsUserFiles(const CString& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".info" || ext == ".vxr")
            return true;
    }
    return false;
}

// The IDs a user list holds, into ids, and the user it makes current.
CString listedUsers(const platform::CProfileDocument& doc, std::vector<CString>& ids) {
    const int n = std::min(storedCount(doc, "0"), kMaxUsers);
    for (int i = 1; i <= n; ++i) {
        // A missing key is a hole in the list, not a user called "-1".
        bool found = false;
        CString id = valueOf(doc, kUserSet, userKey(static_cast<std::size_t>(i)), "-1", &found);
        if (found)
            ids.push_back(id);
    }
    // Without a current user in the file the first listed one is current, not a
    // user "-1" whose files would be made; nobody when the list is empty. So is
    // he in place of one the list does not hold ("-1", as closing once wrote it).
    CString current = valueOf(doc, kUserCount, "current_user", "");
    const bool listed = std::find(ids.begin(), ids.end(), current) != ids.end();
    if (current.empty() || (!listed && !ids.empty()))
        current = ids.empty() ? CString() : ids.front();
    return current;
}

void pause200ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace

bool CDataManager::IsStorableUserId(const CString& id) {
    if (!platform::IsSafeFileComponent(id) || platform::Trim(id) != id)
        return false;
    const char q = id.front();
    return !(id.size() >= 2 && (q == '"' || q == '\'') && id.back() == q);
}

void CDataManager::LoadUserList() {
    const CString path = listPath();
    m_vecUserIds.clear();
    platform::CProfileDocument doc;
    if (!path.empty() && !doc.Load(path)) {
        // No user is known: no user's files are read or made.
        g_strCurrentUser.clear();
        NoteLoad(path, LoadProblem::Unreadable);
        return;
    }
    std::error_code sizeEc;
    if (!path.empty() && std::filesystem::file_size(path, sizeEc) == 0 && !sizeEc &&
        holdsUserFiles(g_strUserDataDir)) {
        g_strCurrentUser.clear();
        NoteLoad(path, LoadProblem::EmptyList);
        return;
    }
    NoteLoad(path, LoadProblem::None);
    if (!path.empty() && !platform::FileExists(path)) {
        doc.Set(kUserCount, "current_user", "USER");
        doc.Set(kUserCount, "cnt", "1");
        doc.Set(kUserSet, "no1", "USER");
        doc.Save(path);
    }

    g_strCurrentUser = listedUsers(doc, m_vecUserIds);
}

bool CDataManager::AddUserToList(const CString& id) {
    const CString path = listPath();
    if (path.empty() || !IsStorableUserId(id) || !MayRewrite(path) ||
        m_vecUserIds.size() >= static_cast<std::size_t>(kMaxUsers))
        return false;
    platform::CProfileDocument doc;
    if (!doc.Load(path))
        return false;
    // The stored count clamped as the reader clamps it, so that it never overflows.
    const int count = std::min(std::max(storedCount(doc, "0"), 0), kMaxUsers);
    // The next number after the listed IDs; past a hole, never over a listed ID.
    std::size_t key = m_vecUserIds.size() + 1;
    std::string taken;
    while (doc.Find(kUserSet, userKey(key), taken))
        ++key;
    doc.Set(kUserSet, userKey(key).c_str(), id.c_str());
    doc.Set(kUserCount, "cnt", platform::Format("%d", std::max(count + 1, static_cast<int>(key))).c_str());
    if (!doc.Save(path))
        return false;
    m_vecUserIds.push_back(id);
    return true;
}

bool CDataManager::DeleteCurrentUserFromList() {
    const CString path = listPath();
    const CString copyPath = listCopyPath();
    auto it = std::find(m_vecUserIds.begin(), m_vecUserIds.end(), g_strCurrentUser);
    // Someone must be left to become the current user.
    if (path.empty() || it == m_vecUserIds.end() || m_vecUserIds.size() < 2 || !MayRewrite(path))
        return false;
    // A rename would replace a list the process may not write: it is left as it is.
    if (platform::IsExistingReadOnly(path))
        return false;
    platform::CProfileDocument list;
    if (!list.Load(path))
        return false;

    std::vector<CString> remaining(m_vecUserIds.begin(), it);
    remaining.insert(remaining.end(), it + 1, m_vecUserIds.end());
    const CString newCurrent = remaining.front();
    const int stored = storedCount(list, "-1");
    const int count = stored - 1;
    const std::size_t oldKeys =
        std::max(m_vecUserIds.size(), static_cast<std::size_t>(std::min(std::max(stored, 0), kMaxUsers)));

    // The copy is written whole, then renamed over the list: user_info.ini is
    // never missing, and a crash leaves either the old or the new list.
    platform::RemoveFile(copyPath); // a copy left by an interrupted deletion must add no keys
    platform::CProfileDocument copy;
    setList(copy, count, newCurrent, remaining, 0);
    if (!copy.Save(copyPath)) {
        platform::RemoveFile(copyPath);
        return false;
    }
    bool replaced = false;
    for (int attempt = 0; attempt < 3 && !replaced; ++attempt) {
        if (attempt > 0)
            pause200ms();
        replaced = platform::RenameFile(copyPath, path);
    }
    if (replaced)
        platform::SyncFolderOf(path);
    if (!replaced) {
        setList(list, count, newCurrent, remaining, oldKeys);
        replaced = list.Save(path);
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
    if (path.empty() || !platform::IsSafeFileComponent(g_strCurrentUser) || !MayRewrite(path))
        return false;
    return platform::WritePrivateProfileString(kUserCount, "current_user", g_strCurrentUser.c_str(),
                                               path.c_str()) != FALSE;
}
