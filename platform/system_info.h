#pragma once
// What the running system says about itself.

#include <string>

namespace platform {

// The kernel's machine name ("x86_64", "aarch64", "i686", ...); "" when the
// system does not say.
std::string MachineName();

} // namespace platform
