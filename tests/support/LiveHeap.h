#pragma once
// The bytes the heap holds for the program right now: what a step keeps is the difference
// before and after it. glibc's own count in the plain build; under the address sanitizer, whose
// allocator glibc does not see, the sanitizer's count of the bytes asked for.
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VL_LIVE_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_LIVE_HEAP_ASAN 1
#endif
#endif

#ifdef VL_LIVE_HEAP_ASAN
// From the sanitizer runtime's allocator interface (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace TestSupport {

inline size_t LiveHeapBytes() {
#ifdef VL_LIVE_HEAP_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace TestSupport
