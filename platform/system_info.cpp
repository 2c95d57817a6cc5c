/*
 * Asks uname for the hardware name, or returns an empty string when the call fails.
 */
#include "platform/system_info.h"

#include <sys/utsname.h>

namespace platform {

std::string MachineName() {
    struct utsname u {};
    if (::uname(&u) != 0)
        return std::string();
    return u.machine;
}

} // namespace platform
