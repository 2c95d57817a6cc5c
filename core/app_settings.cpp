/*
 * Reads the web home address from the user's registry settings, falling back to the built-in
 * default when nothing is read, and returns it only when IsWebAddress accepts it.
 */
#include "core/app_settings.h"

#include "platform/registry.h"
#include "platform/text_format.h"

using namespace platform;

int g_nInstDll = 0;
int g_bFirstRun = 0;

bool IsWebAddress(const CString& address) {
    CString lower = ToLowerAscii(address);
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme)
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return address.size() > (lower.rfind("https://", 0) == 0 ? 8u : 7u);
}

CString GetWebHomeAddress() {
    CString address = DEFAULT_WEB_HOME;
    HKEY key = nullptr;
    CString path = CString(PROFILE_APP_KEY) + "\\Settings";
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char buf[1024] = {};
        DWORD size = sizeof buf - 1;
        DWORD type = 0;
        if (RegQueryValueEx(key, "WebHome", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            buf[size < sizeof buf ? size : sizeof buf - 1] = '\0';
            address = buf;
        }
        RegCloseKey(key);
    }
    // A stored value that fails the check gives "", not the default.
    return IsWebAddress(address) ? address : CString();
}
