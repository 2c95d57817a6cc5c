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
// instead of one per 4 KB, and a thread of its own faults that room in at once,
// beside the UI thread. Called first thing in main; the program's end waits for
// that thread. The room is resident from the start (no more than a start and
// the screens come to use). Where the C library or the kernel offers neither,
// nothing changes.
void ReserveHeapInLargePages(std::size_t bytes);

} // namespace platform
