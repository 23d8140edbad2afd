// The start-up heap: while it is on, large blocks come from a heap range marked for huge pages;
// once it ends the free top goes back and large blocks are mappings of their own again.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
std::string FlagsOfMappingHolding(uintptr_t at) {
    std::ifstream smaps("/proc/self/smaps");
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

// The checks, in a process that runs nothing else: glibc serves a large request from any free
// chunk big enough, and cases run before in the same process may have left one inside the heap.
// Prints each failed check to standard error; the exit status says whether any failed.
void CheckLargeBlocksInThisProcess() {
    int failed = 0;
    const auto check = [&failed](bool holds, const char* what, const std::string& detail = {}) {
        if (!holds) {
            ++failed;
            std::fprintf(stderr, "failed: %s %s\n", what, detail.c_str());
        }
    };
    const bool marked = StartupHeap::Begin();
    check(marked == StartupHeap::Active(), "Active() after Begin() says whether the heap was marked");
    // A second Begin changes nothing.
    check(marked == StartupHeap::Begin(), "a second Begin() answers as the first");
    void* during = std::malloc(kBlock);
    if (during == nullptr) {
        std::fprintf(stderr, "failed: no block while the start-up heap is on\n");
        std::_Exit(1);
    }
    const bool duringInHeap = InHeap(during);
    const uintptr_t first = reinterpret_cast<uintptr_t>(during);
    const uintptr_t last = first + kBlock - 1;
    // Freed first, so that it goes back to the heap's top (the look-ups below allocate).
    std::free(during);
    check(duringInHeap, "the block while the start-up heap is on lies in the heap");
    if (marked) {
        // The heap's free top below the marked range is held: the block lay in huge pages from its
        // first byte on.
        const std::string firstFlags = FlagsOfMappingHolding(first);
        check(firstFlags.find(" hg") != std::string::npos,
              "the block's first byte is in huge pages:", firstFlags);
        // Still the heap's: its top is kept until the end.
        const std::string lastFlags = FlagsOfMappingHolding(last);
        check(lastFlags.find(" hg") != std::string::npos,
              "the block's last byte is in huge pages:", lastFlags);
    }

    StartupHeap::End();
    check(!StartupHeap::Active(), "not active after End()");
    // The free top of the heap went back at once.
    const size_t keepcost = mallinfo2().keepcost;
    check(keepcost < (size_t(1) << 20), "the heap's free top went back: keepcost", std::to_string(keepcost));
    void* after = std::malloc(kBlock);
    if (after == nullptr) {
        std::fprintf(stderr, "failed: no block after the start-up heap ended\n");
        std::_Exit(1);
    }
    const bool afterInHeap = InHeap(after);
    const std::string afterFlags = FlagsOfMappingHolding(reinterpret_cast<uintptr_t>(after));
    std::free(after);
    check(!afterInHeap, "the block after End() is a mapping of its own, not in the heap");
    check(afterFlags.find(" hg") == std::string::npos,
          "the block after End() is not in huge pages:", afterFlags);
    // Ended twice, or without a Begin: nothing changes.
    StartupHeap::End();
    check(!StartupHeap::Active(), "not active after a second End()");
    std::fflush(stderr);
    std::_Exit(failed == 0 ? 0 : 1);
}

}  // namespace

TEST(StartupHeapTest, LargeBlocksComeFromTheMarkedHeapUntilItEnds) {
    if (kSanitized) {
        EXPECT_FALSE(StartupHeap::Begin());
        EXPECT_FALSE(StartupHeap::Active());
        GTEST_SKIP() << "the sanitizer's allocator has no heap to grow";
    }
    // "threadsafe" starts this program anew for the case alone, with a heap of its own; a forked
    // child ("fast") would inherit this process's heap. The flag goes back after the case.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckLargeBlocksInThisProcess(), ::testing::ExitedWithCode(0), "");
}
