// The profile file <ID>.info: 50 text fields in a fixed order, one NUL after each
// but the last.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/text_format.h"

namespace {

// A written profile is a few kilobytes; anything past this is not a profile.
constexpr std::size_t kMaxProfileBytes = 1000000;

enum class FieldKind { Text, Int, Limit, Date, Time };

struct Field {
    explicit Field(FieldKind k) : kind(k) {}
    FieldKind kind;
    char* text = nullptr;
    std::size_t width = 0; // of text, terminator included
    int* number = nullptr;
    COleDateTime* date = nullptr;
    COleDateTime fallback; // what an unparsable date or time becomes
};

Field text(char* member, std::size_t width) {
    Field f(FieldKind::Text);
    f.text = member;
    f.width = width;
    return f;
}

Field number(int* member, FieldKind kind = FieldKind::Int) {
    Field f(kind);
    f.number = member;
    return f;
}

Field date(COleDateTime* member, int year, int month, int day) {
    Field f(FieldKind::Date);
    f.date = member;
    f.fallback.SetDate(year, month, day);
    return f;
}

Field timeOfDay(COleDateTime* member, int hour, int minute) {
    Field f(FieldKind::Time);
    f.date = member;
    f.fallback.SetTime(hour, minute, 0);
    return f;
}

#define QV_TEXT(m) text(p.m, sizeof p.m)

// The fields of the file, in file order.
std::vector<Field> profileFields(UserProfile& p) {
    std::vector<Field> f;
    f.reserve(50);
    f.push_back(QV_TEXT(m_szName));
    f.push_back(number(&p.m_nSex));
    f.push_back(date(&p.m_dtBirth, 1900, 1, 1));
    for (Field t :
         {QV_TEXT(m_szInfo1), QV_TEXT(m_szInfo2), QV_TEXT(m_szMailTo), QV_TEXT(m_szInfo3), QV_TEXT(m_szInfo4),
          QV_TEXT(m_szInfo5), QV_TEXT(m_szInfo6), QV_TEXT(m_szInfo7), QV_TEXT(m_szInfo8), QV_TEXT(m_szInfo9),
          QV_TEXT(m_szInfo10), QV_TEXT(m_szInfo11), QV_TEXT(m_szInfo12), QV_TEXT(m_szInfo13),
          QV_TEXT(m_szInfo14), QV_TEXT(m_szMailFrom), QV_TEXT(m_szInfo15)})
        f.push_back(t);
    f.push_back(number(&p.m_nDiabetesType));
    f.push_back(date(&p.m_dtDiagnosed, 2002, 1, 1));
    f.push_back(QV_TEXT(m_szInfo16));
    f.push_back(QV_TEXT(m_szComplications));
    for (int& flag : p.m_nFlags)
        f.push_back(number(&flag));
    f.push_back(QV_TEXT(m_szInfo17));
    f.push_back(number(&p.m_nDateFormat));
    f.push_back(number(&p.m_b24Hour));
    f.push_back(number(&p.m_nOption1));
    const int fallbackSlots[8][2] = {{0, 0}, {5, 0}, {8, 0}, {11, 0}, {13, 0}, {15, 0}, {17, 0}, {21, 0}};
    for (int k = 0; k < 8; ++k)
        f.push_back(timeOfDay(&p.m_dtSlotStart[k], fallbackSlots[k][0], fallbackSlots[k][1]));
    f.push_back(number(&p.m_bMmol));
    f.push_back(number(&p.m_nOption2));
    for (int& limit : p.m_nLimit)
        f.push_back(number(&limit, FieldKind::Limit));
    return f;
}

#undef QV_TEXT

std::string serialise(const UserProfile& profile) {
    UserProfile p = profile; // the field table points into a profile it may change
    std::string out;
    bool first = true;
    for (const Field& f : profileFields(p)) {
        if (!first)
            out += '\0';
        first = false;
        switch (f.kind) {
        case FieldKind::Text:
            out.append(f.text, strnlen(f.text, f.width));
            break;
        case FieldKind::Int:
            out += platform::Format("%d", *f.number);
            break;
        case FieldKind::Limit:
            out += platform::Format("%3d", *f.number);
            break;
        case FieldKind::Date:
            out += f.date->Format("%Y-%m-%d");
            break;
        case FieldKind::Time:
            out += f.date->Format("%H:%M:%S");
            break;
        }
    }
    return out;
}

// "%i": blanks skipped, "0x" hexadecimal, a leading "0" octal. A field without a
// number leaves the member as it is.
void readNumber(const std::string& field, int& member) {
    long v = 0;
    if (platform::Scan(field.c_str(), "%li", &v) != 1)
        return;
    member = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Reads the fields in order into p. Each field ends at its NUL, so an over-long
// text or a number with rubbish after it never puts the next field out of step.
// Fields past the end of a short file keep what p held.
void parse(const std::string& bytes, UserProfile& p) {
    std::size_t pos = 0;
    for (const Field& f : profileFields(p)) {
        if (pos >= bytes.size())
            break;
        std::size_t nul = bytes.find('\0', pos);
        std::size_t end = nul == std::string::npos ? bytes.size() : nul;
        const std::string field = bytes.substr(pos, end - pos);
        pos = end + 1;
        switch (f.kind) {
        case FieldKind::Text: {
            std::size_t n = field.size() < f.width - 1 ? field.size() : f.width - 1;
            std::memset(f.text, 0, f.width);
            std::memcpy(f.text, field.data(), n);
            break;
        }
        case FieldKind::Int:
        case FieldKind::Limit:
            readNumber(field, *f.number);
            break;
        case FieldKind::Date:
            if (!f.date->ParseDateTime(field, COleDateTime::VAR_DATEVALUEONLY))
                *f.date = f.fallback;
            break;
        case FieldKind::Time:
            if (!f.date->ParseDateTime(field, COleDateTime::VAR_TIMEVALUEONLY))
                *f.date = f.fallback;
            break;
        }
    }
}

// Empty when the ID is refused or the data folder is not known yet.
CString profilePath(const CString& id) {
    if (g_strUserDataDir.empty())
        return CString();
    return UserFilePath(id, ".info");
}

bool writeProfile(const CString& id, const UserProfile& profile) {
    const CString path = profilePath(id);
    if (path.empty())
        return false;
    return platform::WriteFileAtomic(path, serialise(profile));
}

} // namespace

void CDataManager::LoadUserInfo() {
    platform::EnsureFolder(g_strUserDataDir);
    const CString path = profilePath(g_strCurrentUser);
    if (path.empty()) {
        // A refused ID gets the defaults in memory and no file.
        m_profile.SetMissingFileDefaults();
        return;
    }
    std::string bytes;
    switch (platform::ReadFileBounded(path, kMaxProfileBytes, bytes)) {
    case platform::ReadResult::Missing:
        NoteLoad(path, LoadProblem::None);
        m_profile.SetMissingFileDefaults();
        SaveUserInfo();
        return;
    case platform::ReadResult::Unreadable:
    case platform::ReadResult::TooLarge:
        // It exists: defaults in memory, but the file is not replaced by them.
        m_profile.SetMissingFileDefaults();
        NoteLoad(path, LoadProblem::Unreadable);
        return;
    case platform::ReadResult::Ok:
        break;
    }
    NoteLoad(path, LoadProblem::None);
    // A file that ends early gives the missing-file defaults for the fields it lacks,
    // never values left over from the previous user.
    UserProfile loaded;
    loaded.SetMissingFileDefaults();
    parse(bytes, loaded);
    m_profile = loaded;
}

bool CDataManager::SaveUserInfo() {
    platform::EnsureFolder(g_strUserDataDir);
    const CString path = profilePath(g_strCurrentUser);
    if (!MayRewrite(path))
        return false;
    return writeProfile(g_strCurrentUser, m_profile);
}

bool CDataManager::CreateUserInfo(const char* userId) {
    platform::EnsureFolder(g_strUserDataDir);
    m_newProfile.SetNewUserDefaults();
    if (!userId)
        return false;
    const CString id = userId;
    // Files of an ID that is not listed belong to a user whose deletion was cut
    // short: they are kept, under another name, and the new user starts afresh.
    if (std::find(m_vecUserIds.begin(), m_vecUserIds.end(), id) == m_vecUserIds.end()) {
        for (const char* extension : {".info", ".vxr"}) {
            const CString old = UserFilePath(id, extension);
            // Only files: anything else in the way makes the write below fail, as before.
            if (old.empty() || !platform::FileExists(old) || platform::IsDirectory(old))
                continue;
            if (!platform::MoveAside(old))
                return false;
            m_setUnloadedFiles.erase(old);
        }
    }
    return writeProfile(id, m_newProfile);
}
