/*
 * A malloc hook raises a shared maximum while a flag is up; the constructor zeroes the one and
 * sets the other, and the destructor drops the flag. Both are process-wide, so watches must not
 * overlap: a second would reset the first's maximum and, on its end, stop its recording.
 */
#include "support/AllocationWatch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VL_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef VL_ALLOCATION_HOOKS
// From the sanitizer runtime's allocator interface (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace TestSupport {

namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

#ifdef VL_ALLOCATION_HOOKS
void OnMalloc(const volatile void*, size_t size) {
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once a size at least as large is stored:
    // with size 100, should another thread raise 50 to 200, the 200 stays.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void*) {}

bool InstallHooks() {
    // Hooks cannot be removed again: installed once, they record only while a watch lives.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#endif

}  // namespace

AllocationWatch::AllocationWatch() {
#ifdef VL_ALLOCATION_HOOKS
    InstallHooks();
#endif
    // Zeroed before the flag goes up, so that the reset cannot wipe a size recorded for this
    // watch.
    largest = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch() {
    watching = false;
}

bool AllocationWatch::Available() {
#ifdef VL_ALLOCATION_HOOKS
    return InstallHooks();
#else
    return false;
#endif
}

size_t AllocationWatch::Largest() const {
    return largest.load();
}

}  // namespace TestSupport
