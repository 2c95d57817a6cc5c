#pragma once
// The 64-bit check both programs share: 21 on a 64-bit system, 20 on a 32-bit one.

extern int g_nWow64State;

// Sets g_nWow64State from the running system.
void DetectWindowsVersion();
// True when the machine runs a 64-bit kernel.
bool IsWow64();
