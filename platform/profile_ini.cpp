#include "platform/profile_ini.h"

#include <cstring>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_format.h"

namespace platform {
namespace {

constexpr std::size_t kMaxIniBytes = 16 * 1024 * 1024;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

bool parseSection(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    std::size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool parseEntry(const std::string& line, std::string& key, std::string& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        key = Trim(line);
        value.clear();
        return !key.empty();
    }
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

struct Lookup {
    bool found = false;
    std::string value;
};

Lookup findValue(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
    Lookup r;
    bool inSection = false;
    bool sectionSeen = false;
    for (const std::string& line : lines) {
        std::string name;
        if (parseSection(line, name)) {
            if (inSection)
                return r; // first matching section only
            inSection = EqualsNoCase(name, section) && !sectionSeen;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        std::string k, v;
        if (parseEntry(line, k, v) && EqualsNoCase(k, key)) {
            r.found = true;
            r.value = v;
            return r;
        }
    }
    return r;
}

// complete is false when the file exists but could not be read whole (no read
// permission, not a regular file, larger than the bound): a rewrite would lose it.
std::vector<std::string> readLines(const char* file, bool& complete) {
    std::string text;
    ReadResult rr = ReadFileBounded(file, kMaxIniBytes, text);
    complete = rr == ReadResult::Ok || rr == ReadResult::Missing;
    return splitLines(text);
}

DWORD copyOut(const std::string& text, char* buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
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
    buf[pos] = '\0';
    return pos;
}

} // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                              DWORD size, const char* file) {
    bool complete = false;
    std::vector<std::string> lines = file ? readLines(file, complete) : std::vector<std::string>();
    if (!section) {
        std::vector<std::string> names;
        for (const std::string& l : lines) {
            std::string n;
            if (parseSection(l, n))
                names.push_back(n);
        }
        return copyList(names, buf, size);
    }
    if (!key) {
        std::vector<std::string> names;
        bool in = false, seen = false;
        for (const std::string& l : lines) {
            std::string n;
            if (parseSection(l, n)) {
                if (in)
                    break;
                in = EqualsNoCase(n, section) && !seen;
                seen = seen || in;
                continue;
            }
            std::string k, v;
            if (in && parseEntry(l, k, v))
                names.push_back(k);
        }
        return copyList(names, buf, size);
    }
    Lookup r = findValue(lines, section, key);
    if (r.found)
        return copyOut(r.value, buf, size);
    // Win32 drops trailing blanks of the default.
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    return copyOut(def, buf, size);
}

std::string GetProfileText(const std::string& section, const std::string& key, const std::string& defaultValue,
                           const std::string& file, std::size_t maxChars) {
    std::vector<char> buf(maxChars + 1);
    DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue.c_str(), buf.data(),
                                      static_cast<DWORD>(buf.size()), file.c_str());
    return std::string(buf.data(), n);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    bool complete = false;
    std::vector<std::string> lines = file ? readLines(file, complete) : std::vector<std::string>();
    Lookup r = findValue(lines, section ? section : "", key ? key : "");
    if (!r.found)
        return static_cast<UINT>(defaultValue);
    long v = 0;
    bool neg = false;
    std::size_t i = 0;
    if (i < r.value.size() && (r.value[i] == '-' || r.value[i] == '+'))
        neg = r.value[i++] == '-';
    while (i < r.value.size() && r.value[i] >= '0' && r.value[i] <= '9' && v < 0x7FFFFFFF)
        v = v * 10 + (r.value[i++] - '0');
    return neg ? 0u : static_cast<UINT>(v);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section || !file)
        return FALSE;
    bool complete = false;
    std::vector<std::string> lines = readLines(file, complete);
    if (!complete)
        return FALSE;
    // A trailing empty piece after the last CR LF is not a line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();

    // Find the first matching section: its header line and the line after its last entry.
    long header = -1, sectionEnd = -1, keyLine = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (parseSection(lines[i], name)) {
            if (header >= 0)
                break;
            if (EqualsNoCase(name, section)) {
                header = static_cast<long>(i);
                sectionEnd = header + 1;
            }
            continue;
        }
        if (header < 0)
            continue;
        if (!Trim(lines[i]).empty())
            sectionEnd = static_cast<long>(i) + 1;
        std::string k, v;
        if (key && keyLine < 0 && parseEntry(lines[i], k, v) && EqualsNoCase(k, key))
            keyLine = static_cast<long>(i);
    }

    if (!key) {
        if (header < 0)
            return TRUE;
        // Delete the section up to the next header.
        std::size_t end = static_cast<std::size_t>(header) + 1;
        while (end < lines.size()) {
            std::string n;
            if (parseSection(lines[end], n))
                break;
            ++end;
        }
        lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
    } else if (!value) {
        if (keyLine < 0)
            return TRUE;
        lines.erase(lines.begin() + keyLine);
    } else {
        std::string entry = std::string(key) + "=" + value;
        if (keyLine >= 0) {
            std::string oldKey, oldValue;
            parseEntry(lines[static_cast<std::size_t>(keyLine)], oldKey, oldValue);
            lines[static_cast<std::size_t>(keyLine)] = oldKey + "=" + value;
        } else if (header >= 0) {
            lines.insert(lines.begin() + sectionEnd, entry);
        } else {
            lines.push_back(std::string("[") + section + "]");
            lines.push_back(entry);
        }
    }

    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += "\r\n";
    }
    return WriteFileAtomic(file, text) ? TRUE : FALSE;
}

} // namespace platform
