#pragma once
// The largest single heap allocation made while a watch lives, from every thread. Only the
// sanitized build can see allocations (through the sanitizer's malloc hook); elsewhere
// Available() is false and the largest stays 0.
#include <cstddef>

namespace TestSupport {

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool Available();
    size_t Largest() const;
};

}  // namespace TestSupport
