#include "foundation/StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VL_STARTUP_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_STARTUP_HEAP_ASAN 1
#endif
#endif

namespace Tovra {
namespace Memory {
namespace StartupHeap {

namespace {
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
// glibc's own starting values of the limits Begin changes.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr int kDefaultTopPad = 128 * 1024;
constexpr size_t kProbeMargin = size_t(64) << 10;
// Above the size whose free makes glibc consider trimming (64 KiB), below its mapping threshold.
constexpr size_t kTrimmingBlock = size_t(96) << 10;

[[maybe_unused]] bool begun = false;  // the limits are changed (nothing is under AddressSanitizer)
bool active = false;                  // and the grown heap is marked
// The heap's free top from where it began up to the marked range, held until End.
[[maybe_unused]] void* unmarkedTop = nullptr;

// Takes the part of the heap's free top below the marked range, so that blocks come from huge
// pages from the first on instead of filling that part in 4 KiB faults first. Its pages are never
// touched: the block is only held.
[[maybe_unused]] void* HoldUnmarkedTop(uintptr_t markedStart) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t top = end - mallinfo2().keepcost;
    // A chunk of this request size spans exactly [top, markedStart): its size word comes first.
    constexpr size_t kSizeWord = sizeof(size_t);
    if (markedStart <= top + 4 * kSizeWord) {
        return nullptr;
    }
    void* held = std::malloc(markedStart - top - kSizeWord);
    if (held && end - mallinfo2().keepcost != markedStart) {
        // Not taken from the top (a free block of that size was found): it would not help.
        std::free(held);
        return nullptr;
    }
    return held;
}
}  // namespace

bool Begin() {
#ifdef VL_STARTUP_HEAP_ASAN
    return false;
#else
    if (begun) {
        return active;
    }
    begun = true;
    // Blocks of a few MiB from the heap, which keeps what is freed for the next one; the top of
    // the heap is kept while the program starts.
    if (!mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) ||
        !mallopt(M_TRIM_THRESHOLD, static_cast<int>(kGrowth)) ||
        !mallopt(M_TOP_PAD, static_cast<int>(kGrowth))) {
        End();
        return false;
    }
    char* const before = static_cast<char*>(sbrk(0));
    // A block larger than the heap's free top makes it grow by the pad now, before anything is
    // placed in the new range.
    const size_t freeTop = mallinfo2().keepcost;
    if (freeTop + kProbeMargin >= kLargestHeapBlock) {
        return false;
    }
    void* volatile probe = std::malloc(freeTop + kProbeMargin);
    std::free(probe);
    char* const after = static_cast<char*>(sbrk(0));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(after);
    // Refused where the kernel has no transparent huge pages: the limits alone still spare the
    // mappings made and unmapped for each large block.
    active = end > start + kHugePage &&
             madvise(reinterpret_cast<void*>(start), static_cast<size_t>(end - start), MADV_HUGEPAGE) == 0;
    if (active) {
        unmarkedTop = HoldUnmarkedTop(start);
    }
    return active;
#endif
}

void End() {
#ifndef VL_STARTUP_HEAP_ASAN
    if (!begun) {
        return;
    }
    begun = false;
    active = false;
    std::free(unmarkedTop);
    unmarkedTop = nullptr;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    // The heap's free top goes back now rather than at the next large free: freeing a block of
    // this size makes glibc trim the top to its pad. (malloc_trim would also give back every free
    // page inside the heap, at some 15 ms.)
    void* volatile block = std::malloc(kTrimmingBlock);
    std::free(block);
#endif
}

bool Active() {
    return active;
}

}  // namespace StartupHeap
}  // namespace Memory
}  // namespace Tovra
