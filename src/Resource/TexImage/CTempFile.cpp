/*
 * Keeps a byte buffer with a movable position, where writes overwrite or extend the contents and
 * the length marks the furthest byte written.
 */
#include "Resource/TexImage/CTempFile.h"

#include <climits>
#include <cstring>
#include <new>

namespace Tovra {
namespace TexImage {

CTempFile::CTempFile() : buffer(new uint8_t[kGrowth]()), capacity(kGrowth) {}

CTempFile::~CTempFile() = default;

int CTempFile::Write(const void* bytes, int n) {
    if (n <= 0 || position < 0) {
        return 0;
    }
    int64_t end = int64_t(position) + n;
    // Leaves room for the rounding below, so the new capacity cannot overflow an int.
    if (end > INT_MAX - kGrowth) {
        return 0;
    }
    if (end > capacity) {
        // An end of 300000 gives 524288; an exact multiple gains a further step.
        int grown = static_cast<int>((end / kGrowth + 1) * kGrowth);
        // Zero-filled, so a gap left by SetPosition beyond the length reads as zeros.
        std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[size_t(grown)]());
        if (!larger) {
            return 0;
        }
        std::memcpy(larger.get(), buffer.get(), size_t(length));
        buffer = std::move(larger);
        capacity = grown;
    }
    std::memcpy(buffer.get() + position, bytes, size_t(n));
    position += n;
    if (position > length) {
        length = position;
    }
    return n;
}

}  // namespace TexImage
}  // namespace Tovra
