/*
 * Derives the 20 or 21 state from the machine name the platform reports.
 */
#include "core/windows_version.h"

#include <string>

#include "platform/system_info.h"

int g_nWow64State = 0;

bool IsWow64() {
    const std::string machine = platform::MachineName();
    // With no machine name, falls back to this build's pointer width.
    if (machine.empty())
        return sizeof(void*) == 8;
    // Names such as x86_64 or aarch64 contain "64"; s390x is matched by name.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

void DetectWindowsVersion() {
    g_nWow64State = 20 + (IsWow64() ? 1 : 0);
}
