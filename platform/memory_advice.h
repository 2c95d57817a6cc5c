#pragma once
// Advice to the kernel on how a block of memory will be used.

#include <cstddef>

namespace platform {

// A large block about to be filled whole: asks for it in large pages where they
// fit wholly inside it, and for all its pages at once, so that filling it costs
// one call instead of a page fault per 4 KB page. Changes no content; a kernel
// that knows neither request ignores them.
void PrepareToFill(void* block, std::size_t bytes);

} // namespace platform
