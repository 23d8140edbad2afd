#pragma once
// Counts the program's heap allocations by replacing the global new/delete pair. A benchmark
// program includes it in its one source file: the replacement may exist once per program.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> heapAllocations{0};

// These replace the global pair, so new and free do match; GCC 12 cannot see that once it inlines
// the replacement into a call site.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
