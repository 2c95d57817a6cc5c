#pragma once
// One profile (INI) file held in memory: read once, looked up and changed any
// number of times, written once. The profile functions (profile_ini.h) are this
// document loaded, changed once and saved, so both give the same text.

#include <string>
#include <vector>

namespace platform {

class CProfileDocument {
public:
    // Reads the file. A missing file gives an empty document and true; a file that
    // exists but could not be read whole (no permission, not a regular file, a
    // failed read, larger than the bound) gives an empty document and false: it
    // must then not be saved over the file, which would lose what it holds.
    bool Load(const std::string& file);

    // The value of the first matching key of the first matching section, trimmed,
    // one pair of surrounding quotes stripped; false when there is none.
    bool Find(const std::string& section, const std::string& key, std::string& value) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(const std::string& section) const;

    // Replaces a key in place, appends a missing key to the end of its section and
    // a missing section to the end of the text. A null value deletes the key, a null
    // key the whole section. False when there was nothing to delete.
    bool Set(const char* section, const char* key, const char* value);

    // Every line ended with CR LF.
    std::string Text() const;
    bool Save(const std::string& file) const;

private:
    std::vector<std::string> m_lines;
};

} // namespace platform
