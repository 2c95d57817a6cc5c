/*
 * Holds an INI file as its raw lines and parses them again on each query, so every line Set leaves
 * alone, blanks and comments included, is written back unchanged. Load fills the lines from a
 * bounded read. Find, SectionNames and KeyNames scan them, Set edits them in place, and Text and
 * Save join them with CR LF. Names compare without regard to case, and only the first section of a
 * given name is read or changed.
 */
#include "platform/profile_document.h"

#include "platform/file_io.h"
#include "platform/text_format.h"

namespace platform {
namespace {

constexpr std::size_t kMaxIniBytes = 16 * 1024 * 1024;

// Lines without their LF or CR LF; a blank line at the end stays a line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // E.g. "a\r\n\r\n" gives "a" and "": the final newline ends a line without starting one, so
    // Text writes the same bytes back.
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
    // The name runs to the first ']' or to the end when there is none; "[ Main ] x" gives "Main".
    std::size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool parseEntry(const std::string& line, std::string& key, std::string& value) {
    std::size_t eq = line.find('=');
    // A non-blank line without '=' counts as a key with an empty value.
    if (eq == std::string::npos) {
        key = Trim(line);
        value.clear();
        return !key.empty();
    }
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    // Only a matching pair is stripped and the value must hold at least two characters, so a lone
    // '"' stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

} // namespace

bool CProfileDocument::Load(const std::string& file) {
    std::string text;
    ReadResult rr = ReadFileBounded(file, kMaxIniBytes, text);
    // A missing file leaves text empty and gives an empty document with true.
    if (rr != ReadResult::Ok && rr != ReadResult::Missing) {
        // Cleared so a failed load leaves no earlier content that Save could write out.
        m_lines.clear();
        return false;
    }
    m_lines = splitLines(text);
    return true;
}

bool CProfileDocument::Find(const std::string& section, const std::string& key, std::string& value) const {
    bool inSection = false;
    bool sectionSeen = false;
    // Lines before the first header belong to no section and never match.
    for (const std::string& line : m_lines) {
        std::string name;
        if (parseSection(line, name)) {
            if (inSection)
                return false; // first matching section only
            inSection = EqualsNoCase(name, section) && !sectionSeen;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        std::string k, v;
        if (parseEntry(line, k, v) && EqualsNoCase(k, key)) {
            value = v;
            return true;
        }
    }
    return false;
}

std::vector<std::string> CProfileDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& l : m_lines) {
        std::string n;
        if (parseSection(l, n))
            names.push_back(n);
    }
    return names;
}

std::vector<std::string> CProfileDocument::KeyNames(const std::string& section) const {
    std::vector<std::string> names;
    bool in = false, seen = false;
    for (const std::string& l : m_lines) {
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
    return names;
}

bool CProfileDocument::Set(const char* section, const char* key, const char* value) {
    if (!section)
        return false;
    std::vector<std::string>& lines = m_lines;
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
        // Blank lines do not move sectionEnd, so a new key lands before the blank lines:
        // ["[A]","x=1","","[B]"] plus y=2 gives ["[A]","x=1","y=2","","[B]"].
        if (!Trim(lines[i]).empty())
            sectionEnd = static_cast<long>(i) + 1;
        std::string k, v;
        if (key && keyLine < 0 && parseEntry(lines[i], k, v) && EqualsNoCase(k, key))
            keyLine = static_cast<long>(i);
    }

    if (!key) {
        if (header < 0)
            return false;
        // Delete the section up to the next header.
        std::size_t end = static_cast<std::size_t>(header) + 1;
        while (end < lines.size()) {
            std::string n;
            if (parseSection(lines[end], n))
                break;
            ++end;
        }
        // Removes the header and every line up to the next header, blank lines and comments too.
        lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
    } else if (!value) {
        if (keyLine < 0)
            return false;
        lines.erase(lines.begin() + keyLine);
    } else if (keyLine >= 0) {
        std::string oldKey, oldValue;
        parseEntry(lines[static_cast<std::size_t>(keyLine)], oldKey, oldValue);
        // The new line keeps the stored key's spelling, trimmed, with no blanks around '=' and no
        // quotes.
        lines[static_cast<std::size_t>(keyLine)] = oldKey + "=" + value;
    } else if (header >= 0) {
        lines.insert(lines.begin() + sectionEnd, std::string(key) + "=" + value);
    } else {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(std::string(key) + "=" + value);
    }
    return true;
}

std::string CProfileDocument::Text() const {
    std::string text;
    for (const std::string& l : m_lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

bool CProfileDocument::Save(const std::string& file) const {
    return WriteFileAtomic(file, Text());
}

} // namespace platform
