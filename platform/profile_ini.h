#pragma once
// Profile (INI) files with the semantics the stored files rely on: section and key
// names match case-insensitively, blanks around names and values are trimmed, one
// pair of surrounding quotes is stripped from a value, there are no escapes and no
// inline comments, the first of duplicate sections or keys wins, "key=" reads as ""
// (not the default), and the text is cut to the buffer size minus one. Writing
// creates the file (not its folder), replaces a key in place, appends a missing key
// to the end of its section and a missing section to the end of the file, keeps
// every other line, and ends every line with CR LF.

#include <string>

#include "platform/win_types.h"

namespace platform {

// Copies the value (or the default) into buf, cut to size - 1 characters, and
// returns the number of characters copied. A null key lists the section's keys, a
// null section the file's sections, each NUL-terminated, the list ending in a
// second NUL.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                              DWORD size, const char* file);

class CProfileDocument;

// GetPrivateProfileString of one key, from a file loaded already: a reader of many
// keys of one file reads and parses it once instead of once per key.
DWORD GetProfileStringFrom(const CProfileDocument& doc, const char* section, const char* key,
                           const char* defaultValue, char* buf, DWORD size);

// The value as a string, cut to maxChars characters.
std::string GetProfileText(const std::string& section, const std::string& key,
                           const std::string& defaultValue, const std::string& file,
                           std::size_t maxChars = 65535);

// The leading decimal number of the value (negative values give 0, as Win32), or
// the default when the key is missing.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// A null value deletes the key, a null key the whole section. Returns FALSE when the
// file cannot be written (missing folder, no permission, disk full); the old file
// is then unchanged.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

} // namespace platform
