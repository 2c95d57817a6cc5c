// The language loaders: lang_info.ini names the language in use, the chosen
// language file overwrites the built-in texts. A missing file, section or key
// gives the text "-1", so a damaged installation shows where texts are missing.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_document.h"
#include "platform/profile_ini.h"

namespace {

constexpr DWORD kTextBufferSize = 100;
// The "Messages" section is the program's own; its texts run longer.
constexpr DWORD kMessageBufferSize = 1000;
// A count beyond this can only come from a damaged lang_info.ini; reading that
// many keys would stall the start.
constexpr int kMaxLanguages = 100;

// The leading decimal number of the text, as atoi, saturated instead of
// overflowing.
int toInt(const char* s) {
    while (*s == ' ' || *s == '\t')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v <= static_cast<long long>(INT_MAX) + 1)
            v = v * 10 + (*s - '0');
        ++s;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

CString languageFilePath(int lang) {
    switch (lang) {
    case 1:
        return g_strProgramDataDir + "/lang_english.ini";
    case 2:
        return g_strProgramDataDir + "/lang_czech.ini";
    case 3:
        return g_strProgramDataDir + "/lang_deutsch.ini";
    case 4:
        return g_strProgramDataDir + "/lang_francais.ini";
    default:
        return CString();
    }
}

// The texts are UTF-8: when the buffer cut a multi-byte character, drop its
// leading bytes rather than hand the screens a broken character.
void dropCutCharacter(CString& s) {
    std::size_t n = s.size();
    std::size_t lead = n;
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        unsigned char c = static_cast<unsigned char>(s[n - back]);
        if ((c & 0xC0) != 0x80) {
            lead = n - back;
            break;
        }
    }
    if (lead == n)
        return;
    unsigned char c = static_cast<unsigned char>(s[lead]);
    std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (lead + need > n)
        s.erase(lead);
}

// One value through a buffer of the given size (100 bytes unless told), default "-1".
CString readValue(const platform::CProfileDocument& doc, const char* section, const char* key,
                  DWORD size = kTextBufferSize) {
    std::vector<char> buffer(size, '\0');
    platform::GetProfileStringFrom(doc, section, key, "-1", buffer.data(), size);
    CString text(buffer.data());
    if (text.size() == size - 1)
        dropCutCharacter(text);
    return text;
}

// A line cannot hold CR LF, so the files write CR as \r, LF as \n and a
// backslash as \\; any other backslash stands for itself.
CString unescape(const CString& raw) {
    CString out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            char next = raw[i + 1];
            if (next == 'r' || next == 'n' || next == '\\') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The file is read once for the whole section, not once per text.
void loadSection(const LangSectionRef& section, const CString& path, DWORD size = kTextBufferSize) {
    platform::CProfileDocument doc;
    doc.Load(path);
    for (const LangEntryRef& entry : section.entries)
        *entry.text = unescape(readValue(doc, section.name, entry.key.c_str(), size));
}

} // namespace

void CDataManager::LoadLanguageList() {
    platform::CProfileDocument doc;
    doc.Load(g_strProgramDataDir + "/lang_info.ini");
    m_vecLanguages.clear();
    int count = toInt(readValue(doc, "Lang Count", "total_cnt").c_str());
    g_nCurrentLang = toInt(readValue(doc, "Lang Count", "current_lang").c_str());
    if (count <= 0)
        return;
    if (count > kMaxLanguages)
        count = kMaxLanguages;
    for (int i = 1; i <= count; ++i) {
        CString name = readValue(doc, "User Set", std::to_string(i).c_str());
        m_vecLanguages.push_back(name);
        if (i == g_nCurrentLang)
            g_strCurrentLangName = name;
    }
}

void CDataManager::LoadTotalSetTexts(int lang) {
    loadSection(LangSection(g_langTotalSet), languageFilePath(lang));
}

void CDataManager::LoadSummarySetTexts(int lang) {
    loadSection(LangSection(g_langSummarySet), languageFilePath(lang));
}

void CDataManager::LoadGraphTexts(int lang) {
    const CString path = languageFilePath(lang);
    loadSection(LangSection(g_langByDateSet), path);
    loadSection(LangSection(g_langByTimeSet), path);
    loadSection(LangSection(g_langByMealtimeSet), path);
}

void CDataManager::LoadQuestionTexts(int lang) {
    loadSection(LangSection(g_langQuestionSet), languageFilePath(lang));
}

void CDataManager::LoadGeneralTexts(int lang) {
    const CString path = languageFilePath(lang);
    loadSection(LangSection(g_langManualInput), path);
    loadSection(LangSection(g_langTotalPrint), path);
    loadSection(LangSection(g_langManager), path);
    loadSection(LangSection(g_langSystemEtc), path);
}

void CDataManager::LoadMessageTexts(int lang) {
    loadSection(LangSection(g_langMessages), languageFilePath(lang), kMessageBufferSize);
}
