#pragma once
// Settings of the main program kept in the registry store.

#include "platform/win_types.h"

// The installation values read at start-up.
extern int g_nInstDll;
extern int g_bFirstRun;

// The framework profile root of the main program, under HKEY_CURRENT_USER.
inline constexpr const char* PROFILE_REGISTRY_KEY = "Software\\Velmora Glucose Management Applications";
inline constexpr const char* PROFILE_APP_KEY = "Software\\Velmora Glucose Management Applications\\Quorvane";
// The installation values, under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
inline constexpr const char* INSTALL_REGISTRY_KEY = "Software\\VelmoraSoft\\DuzaravSW\\";

// The maker's web page ("Web Home"): the string value "WebHome" under
// PROFILE_APP_KEY\Settings, or the built-in address. Only http and https
// addresses are returned; anything else gives "".
CString GetWebHomeAddress();
bool IsWebAddress(const CString& address);
inline constexpr const char* DEFAULT_WEB_HOME = "https://www.velmorasoft.com/";

// The user's guide in the program data folder.
inline constexpr const char* USER_GUIDE_FILE = "Dayvella Program User's guide.pdf";
