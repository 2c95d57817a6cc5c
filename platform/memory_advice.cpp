#include "platform/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

} // namespace platform
