#pragma once
// Remembers one registry root and sub-key and reads or writes single four-byte
// values under it, opening the key afresh for every operation.

#include "platform/registry.h"
#include "platform/win_types.h"

class CRegistryKey {
public:
    CRegistryKey();
    ~CRegistryKey();

    void Reset();
    BOOL SetRootKey(platform::HKEY root);
    BOOL OpenKey(const CString& subKey, BOOL create);
    DWORD ReadDword(const CString& valueName, DWORD defaultValue);
    BOOL WriteDword(const CString& valueName, DWORD value);

    platform::HKEY m_hRootKey;
    CString m_strSubKey;
};

extern CRegistryKey g_registryKey;
