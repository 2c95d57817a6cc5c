#pragma once
// A file-backed registry store: predefined roots, sub-keys, typed values and the
// Win32 result codes. HKEY_CURRENT_USER lives under $XDG_CONFIG_HOME/quorvane,
// the machine-wide roots under /etc/quorvane (writable by root only); the
// environment variable QUORVANE_REGISTRY (a folder) moves all of them, for tests.
// Key paths and value names match case-insensitively; writes are atomic.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

struct RegKeyHandle;
using HKEY = RegKeyHandle*;
using REGSAM = DWORD;

extern HKEY const HKEY_CLASSES_ROOT;   // 0x80000000
extern HKEY const HKEY_CURRENT_USER;   // 0x80000001
extern HKEY const HKEY_LOCAL_MACHINE;  // 0x80000002
extern HKEY const HKEY_USERS;          // 0x80000003
extern HKEY const HKEY_CURRENT_CONFIG; // 0x80000005, not stored: every access fails

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                    REGSAM sam, const void* security, HKEY* result, DWORD* disposition);
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* cbData);
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD cbData);
LONG RegDeleteValue(HKEY key, const char* valueName);
LONG RegCloseKey(HKEY key);

// True for the four predefined roots the store keeps.
bool IsStoredRoot(HKEY key);
// The file that holds a root's keys (for tests and diagnostics).
std::string RegistryFileForRoot(HKEY root);

} // namespace platform
