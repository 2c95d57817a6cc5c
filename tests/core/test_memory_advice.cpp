#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_advice.h"

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

// The free room at the top of the heap.
std::size_t HeapTopRoom() {
    return mallinfo2().keepcost;
}

// Whether the kernel would give large pages to memory that asks for them.
bool LargePagesOnAsk() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// The flags of the mapping that holds address, as /proc/self/smaps lists them.
std::string MappingFlags(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return std::string();
}

// Each case runs in a process of its own: the heap's settings last as long as the process.
TEST(HeapReserve, KeepsTheRoomAtTheHeapTopAndAsksForLargePages) {
    EXPECT_EXIT(
        {
            const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
            platform::ReserveHeapInLargePages(16 * kMB);
            if (HeapTopRoom() < 16 * kMB - 64 * 1024)
                std::exit(1);
            // The room past the old end of the heap asks for large pages.
            if (LargePagesOnAsk() && MappingFlags(brk + 4 * kMB).find(" hg") == std::string::npos)
                std::exit(2);
            // Blocks of a megabyte are still mappings of their own afterwards.
            void* large = std::malloc(kMB);
            const auto at = reinterpret_cast<std::uintptr_t>(large);
            const bool inHeap = at >= brk && at < reinterpret_cast<std::uintptr_t>(sbrk(0));
            std::free(large);
            std::exit(inHeap ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Resident pages of [from, from + bytes), as mincore counts them.
std::size_t ResidentPages(std::uintptr_t from, std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    from &= ~(page - 1);
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), bytes, in.data()) != 0)
        return 0;
    std::size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return n;
}

// The room is faulted in at once, without anything written to it.
TEST(HeapReserve, TheRoomBecomesResidentWithoutBeingWritten) {
    EXPECT_EXIT(
        {
            const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
            platform::ReserveHeapInLargePages(16 * kMB);
            // Well inside the room, clear of the heap's own bookkeeping.
            const std::uintptr_t from = brk + 4 * kMB;
            const std::size_t bytes = 8 * kMB;
            const std::size_t pages = bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            std::exit(ResidentPages(from, bytes) == pages ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HeapReserve, NothingOrMoreThan32MegabytesChangesNothing) {
    for (std::size_t bytes : {std::size_t(0), 33 * kMB}) {
        EXPECT_EXIT(
            {
                const void* end = sbrk(0);
                platform::ReserveHeapInLargePages(bytes);
                std::exit(sbrk(0) == end ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << bytes;
    }
}

} // namespace
