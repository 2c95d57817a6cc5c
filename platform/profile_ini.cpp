/*
 * Win32-style profile calls built on CProfileDocument. Each read loads the file into a fresh
 * document and copies the result into the caller's buffer through copyOut or copyList. Each write
 * loads the file, applies one Set and saves it. Nothing is cached between calls.
 */
#include "platform/profile_ini.h"

#include <cstring>
#include <vector>

#include "platform/profile_document.h"

namespace platform {
namespace {

DWORD copyOut(const std::string& text, char* buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    // E.g. "hello" with size 4 writes "hel" and a NUL and returns 3.
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of NUL-terminated names; cut lists still end in two NULs.
DWORD copyList(const std::vector<std::string>& names, char* buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    DWORD pos = 0;
    for (const std::string& n : names) {
        for (char c : n) {
            // Two bytes stay free for the closing NULs: ["ab","cd"] with size 5 writes a, b and
            // three NULs and returns 3, which is size - 2.
            if (pos + 2 >= size) {
                buf[pos] = '\0';
                buf[pos + 1] = '\0';
                return size - 2;
            }
            buf[pos++] = c;
        }
        if (pos + 2 >= size) {
            buf[pos] = '\0';
            buf[pos + 1] = '\0';
            return size - 2;
        }
        buf[pos++] = '\0';
    }
    // The final NUL is not counted: ["ab","cd"] with room returns 6.
    buf[pos] = '\0';
    return pos;
}

} // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                              DWORD size, const char* file) {
    CProfileDocument doc;
    // Load's result is ignored, so an unreadable file reads like an empty one and gives the
    // default or an empty list.
    if (file)
        doc.Load(file);
    if (!section)
        return copyList(doc.SectionNames(), buf, size);
    if (!key)
        return copyList(doc.KeyNames(section), buf, size);
    return GetProfileStringFrom(doc, section, key, defaultValue, buf, size);
}

DWORD GetProfileStringFrom(const CProfileDocument& doc, const char* section, const char* key,
                           const char* defaultValue, char* buf, DWORD size) {
    std::string value;
    if (section && key && doc.Find(section, key, value))
        return copyOut(value, buf, size);
    // Win32 drops trailing blanks of the default.
    std::string def = defaultValue ? defaultValue : "";
    // Only spaces are dropped, not tabs.
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    return copyOut(def, buf, size);
}

std::string GetProfileText(const std::string& section, const std::string& key,
                           const std::string& defaultValue, const std::string& file, std::size_t maxChars) {
    // One extra byte for the NUL lets maxChars characters through; the returned count is the
    // string's length.
    std::vector<char> buf(maxChars + 1);
    DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue.c_str(), buf.data(),
                                      static_cast<DWORD>(buf.size()), file.c_str());
    return std::string(buf.data(), n);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    CProfileDocument doc;
    if (file)
        doc.Load(file);
    std::string value;
    // A missing key gives the default, but a present value without leading digits, such as "" or
    // "abc", gives 0.
    if (!doc.Find(section ? section : "", key ? key : "", value))
        return static_cast<UINT>(defaultValue);
    long v = 0;
    bool neg = false;
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        neg = value[i++] == '-';
    // Reading stops at the first non-digit or once v reaches 0x7FFFFFFF; "12abc" gives 12.
    while (i < value.size() && value[i] >= '0' && value[i] <= '9' && v < 0x7FFFFFFF)
        v = v * 10 + (value[i++] - '0');
    return neg ? 0u : static_cast<UINT>(v);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section || !file)
        return FALSE;
    CProfileDocument doc;
    // A file that could not be read whole would lose what it holds.
    if (!doc.Load(file))
        return FALSE;
    // Deleting what is not there leaves the file as it is.
    if (!doc.Set(section, key, value))
        return TRUE;
    return doc.Save(file) ? TRUE : FALSE;
}

} // namespace platform
