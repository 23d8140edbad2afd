/*
 * Serves codecs from a block of memory and drains a stream into a vector. In MemoryImageStream,
 * position moves through the source alone, so written bytes are never read back.
 */
#include "Resource/TexImage/ImageStream.h"

#include <cstring>

namespace Tovra {
namespace TexImage {

// The block is not copied, so it must outlive the reads. Null data counts as empty whatever size
// says.
MemoryImageStream::MemoryImageStream(const void* data, size_t size)
    : source(static_cast<const uint8_t*>(data)), sourceSize(data ? size : 0) {}

int MemoryImageStream::Read(void* buffer, int count) {
    if (count <= 0 || position >= sourceSize) {
        return 0;
    }
    size_t n = sourceSize - position;
    if (n > static_cast<size_t>(count)) {
        n = static_cast<size_t>(count);
    }
    std::memcpy(buffer, source + position, n);
    position += n;
    return static_cast<int>(n);
}

int MemoryImageStream::Write(const void* data, int count) {
    if (count <= 0) {
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    written.insert(written.end(), bytes, bytes + count);
    return count;
}

bool ReadWholeStream(ImageStream& stream, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    uint8_t block[65536];
    for (;;) {
        int n = stream.Read(block, sizeof(block));
        if (n <= 0) {
            // Read reports an error and the end alike, so true can also mean a stream that broke
            // off.
            return true;
        }
        // Tested before appending: exactly maxBytes passes, one more empties out.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            out.clear();
            return false;
        }
        out.insert(out.end(), block, block + n);
    }
}

}  // namespace TexImage
}  // namespace Tovra
