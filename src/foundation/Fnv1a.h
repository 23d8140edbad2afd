#pragma once
// The 64-bit FNV-1a hash of bytes: the cache files' keys and checksums. Not for hostile input's
// hash tables.
#include <cstddef>
#include <cstdint>

namespace Tovra {

inline uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace Tovra
