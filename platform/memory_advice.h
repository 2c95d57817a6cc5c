#pragma once
// Advice to the kernel on how a block of memory will be used.

#include <cstddef>

namespace platform {

// A large block about to be filled whole: asks for it in large pages where they
// fit wholly inside it, and for all its pages at once, so that filling it costs
// one call instead of a page fault per 4 KB page. Changes no content; a kernel
// that knows neither request ignores them.
void PrepareToFill(void* block, std::size_t bytes);

// Grows the C library's heap once by bytes (at most 32 MB), kept at its top for
// the allocations to come, and asks for that room in large pages: the many small
// blocks of a start and of each first screen then cost a page fault per 2 MB
// instead of one per 4 KB. That room is faulted in at once, before anything is
// shown (about 2 ms), so that no screen pays for it later; it is resident from
// the start, no more than a start and the screens come to use. Called first
// thing in main. Where the C library or the kernel offers neither, nothing
// changes.
void ReserveHeapInLargePages(std::size_t bytes);

} // namespace platform
