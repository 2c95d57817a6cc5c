#include "platform/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// The whole units of size unit (a power of two) inside [from, from + bytes).
bool innerRange(std::uintptr_t from, std::size_t bytes, std::uintptr_t unit, void*& start,
                std::size_t& length) {
    const std::uintptr_t first = (from + unit - 1) & ~(unit - 1);
    const std::uintptr_t last = (from + bytes) & ~(unit - 1);
    if (last <= first)
        return false;
    start = reinterpret_cast<void*>(first);
    length = last - first;
    return true;
}

} // namespace

void PrepareToFill(void* block, std::size_t bytes) {
    // Below this the calls cost more than the faults they save.
    constexpr std::size_t kWorthIt = 64 * 1024;
    if (!block || bytes < kWorthIt)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    void* start = nullptr;
    std::size_t length = 0;
#ifdef MADV_HUGEPAGE
    if (innerRange(from, bytes, std::uintptr_t(2) << 20, start, length))
        ::madvise(start, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0 && innerRange(from, bytes, static_cast<std::uintptr_t>(page), start, length))
        ::madvise(start, length, MADV_POPULATE_WRITE);
#endif
}

void ReserveHeapInLargePages(std::size_t bytes) {
#if defined(__GLIBC__) && defined(M_TOP_PAD) && defined(M_MMAP_THRESHOLD) && defined(MADV_HUGEPAGE)
    // The C library takes blocks from 32 MB up as mappings of their own, whatever it is told.
    constexpr std::size_t kMostBytes = std::size_t(32) << 20;
    // Where blocks start to be mappings of their own when nobody says otherwise.
    constexpr int kLibraryMmapThreshold = 128 * 1024;
    if (bytes == 0 || bytes > kMostBytes)
        return;
    // Every growth of the heap, this one too, keeps this much room at its top.
    if (::mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1)
        return;
    // One block from the heap, not a mapping, makes it grow now; freed, its room
    // stays at the top.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMostBytes));
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    void* block = std::malloc(bytes / 2);
    const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    void* start = nullptr;
    std::size_t length = 0;
    // A heap that could not grow in place grew elsewhere, or not at all: no advice.
    if (block && after > before &&
        innerRange(before, after - before, std::uintptr_t(2) << 20, start, length)) {
        ::madvise(start, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        // Faulted in now, before anything is shown: left to the first writes,
        // each 2 MB would cost the screen being painted at that moment its fault
        // or, where no large page is free then, 512 small faults of some
        // microseconds each in a virtual machine. No content changes.
        ::madvise(start, length, MADV_POPULATE_WRITE);
#endif
    }
    std::free(block);
    ::mallopt(M_MMAP_THRESHOLD, kLibraryMmapThreshold);
#else
    (void)bytes;
#endif
}

} // namespace platform
