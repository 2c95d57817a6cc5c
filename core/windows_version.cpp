#include "core/windows_version.h"

#include <cstring>
#include <sys/utsname.h>

int g_nWow64State = 0;

bool IsWow64() {
    struct utsname u {};
    if (uname(&u) != 0)
        return sizeof(void*) == 8;
    return std::strstr(u.machine, "64") != nullptr || std::strcmp(u.machine, "s390x") == 0;
}

void DetectWindowsVersion() { g_nWow64State = 20 + (IsWow64() ? 1 : 0); }
