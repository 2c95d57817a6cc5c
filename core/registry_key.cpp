/*
 * Keeps a root key and the path of one subkey, and stores DWORD settings under it as four
 * little-endian bytes. OpenKey only checks or creates the subkey and records its path; ReadDword
 * and WriteDword each open that path again and close it before returning, so no handle stays open
 * between calls. The global instance starts at HKEY_CURRENT_USER with an empty path.
 */
#include "core/registry_key.h"

using namespace platform;

CRegistryKey g_registryKey;

CRegistryKey::CRegistryKey() : m_hRootKey(HKEY_CURRENT_USER) {}

CRegistryKey::~CRegistryKey() {
    Reset();
}

// Only the path and root are reset; no handle is ever kept open.
void CRegistryKey::Reset() {
    m_strSubKey.clear();
    m_hRootKey = HKEY_CURRENT_USER;
}

BOOL CRegistryKey::SetRootKey(HKEY root) {
    // Any root other than these four is refused and leaves the current root in place.
    if (root != HKEY_CLASSES_ROOT && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE &&
        root != HKEY_USERS)
        return FALSE;
    m_hRootKey = root;
    return TRUE;
}

BOOL CRegistryKey::OpenKey(const CString& subKey, BOOL create) {
    // An empty path makes later reads and writes open the root key itself.
    if (subKey.empty()) {
        m_strSubKey.clear();
        return TRUE;
    }
    HKEY key = nullptr;
    LONG rc = create ? RegCreateKeyEx(m_hRootKey, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr)
                     : RegOpenKeyEx(m_hRootKey, subKey.c_str(), 0, KEY_ALL_ACCESS, &key);
    // On failure the previously recorded path stays in use.
    if (rc != ERROR_SUCCESS)
        return FALSE;
    m_strSubKey = subKey;
    RegCloseKey(key);
    return TRUE;
}

DWORD CRegistryKey::ReadDword(const CString& valueName, DWORD defaultValue) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strSubKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    BYTE data[4] = {0, 0, 0, 0};
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, data, &size);
    RegCloseKey(key);
    // A value longer than four bytes fails the query and gives the default; a shorter one leaves
    // its upper bytes at 0.
    if (rc != ERROR_SUCCESS)
        return defaultValue;
    // The type is not examined: a DWORD and four binary bytes read alike.
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
           (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
}

BOOL CRegistryKey::WriteDword(const CString& valueName, DWORD value) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strSubKey.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return FALSE;
    BYTE data[4] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>((value >> 8) & 0xFF),
                    static_cast<BYTE>((value >> 16) & 0xFF), static_cast<BYTE>((value >> 24) & 0xFF)};
    // Stored as REG_BINARY, e.g. 0x01020304 as the bytes 04 03 02 01, which ReadDword puts back
    // together.
    LONG rc = RegSetValueEx(key, valueName.c_str(), 0, REG_BINARY, data, sizeof data);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? TRUE : FALSE;
}
