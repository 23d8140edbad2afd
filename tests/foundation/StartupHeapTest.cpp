// The start-up heap: while it is on, large blocks come from a heap range marked for huge pages;
// once it ends the free top goes back and large blocks are mappings of their own again.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/StartupHeap.h"

using namespace Tovra;
namespace StartupHeap = Memory::StartupHeap;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The VmFlags line of the mapping holding address in /proc/self/smaps; empty when none holds it.
std::string FlagsOfMappingHolding(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (line.find("VmFlags:") == 0) {
            if (inside) {
                return line;
            }
        } else if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = at >= from && at < to;
        }
    }
    return {};
}

bool InHeap(const void* address) {
    // The heap ends at the break; every block it handed out lies below it, mappings above.
    return address < sbrk(0);
}

// Larger than glibc's own limit for heap blocks, below the start-up heap's.
constexpr size_t kBlock = size_t(24) << 20;

}  // namespace

TEST(StartupHeapTest, LargeBlocksComeFromTheMarkedHeapUntilItEnds) {
    if (kSanitized) {
        EXPECT_FALSE(StartupHeap::Begin());
        EXPECT_FALSE(StartupHeap::Active());
        GTEST_SKIP() << "the sanitizer's allocator has no heap to grow";
    }
    const bool marked = StartupHeap::Begin();
    EXPECT_EQ(marked, StartupHeap::Active());
    // A second Begin changes nothing.
    EXPECT_EQ(marked, StartupHeap::Begin());
    void* during = std::malloc(kBlock);
    ASSERT_NE(during, nullptr);
    const bool duringInHeap = InHeap(during);
    const char* last = static_cast<const char*>(during) + kBlock - 1;
    // Freed first, so that it goes back to the heap's top (the look-ups below allocate).
    std::free(during);
    EXPECT_TRUE(duringInHeap);
    if (marked) {
        // The heap's free top below the marked range is held: the block lay in huge pages from its
        // first byte on.
        EXPECT_NE(FlagsOfMappingHolding(during).find(" hg"), std::string::npos)
            << FlagsOfMappingHolding(during);
        // Still the heap's: its top is kept until the end.
        EXPECT_NE(FlagsOfMappingHolding(last).find(" hg"), std::string::npos) << FlagsOfMappingHolding(last);
    }

    StartupHeap::End();
    EXPECT_FALSE(StartupHeap::Active());
    // The free top of the heap went back at once.
    EXPECT_LT(mallinfo2().keepcost, size_t(1) << 20);
    void* after = std::malloc(kBlock);
    ASSERT_NE(after, nullptr);
    const bool afterInHeap = InHeap(after);
    const std::string afterFlags = FlagsOfMappingHolding(after);
    std::free(after);
    EXPECT_FALSE(afterInHeap);
    EXPECT_EQ(afterFlags.find(" hg"), std::string::npos) << afterFlags;
    // Ended twice, or without a Begin: nothing changes.
    StartupHeap::End();
    EXPECT_FALSE(StartupHeap::Active());
}
