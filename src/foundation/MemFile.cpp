/*
 * Stores a file in equal blocks, with one position shared by reads and writes. Both cut a request
 * at block edges: with blocks of 4 bytes, 6 bytes from position 3 move as 1, 4 and 1. The position
 * never passes size, so writes leave no gaps.
 */
#include "foundation/MemFile.h"

#include <cstring>

namespace Tovra {
namespace FileIO {

int64_t MemFile::Seek(int64_t offset, int whence) {
    return position = SeekWithin(position, size, offset, whence);
}

int32_t MemFile::Read(void* buffer, int32_t count) {
    int64_t n = count < 0 ? 0 : count;
    // Past the end a read is cut short, down to 0 bytes, rather than failing.
    if (n > size - position) {
        n = size - position;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int64_t done = 0;
    while (done < n) {
        int64_t block = position / blockSize;
        int64_t offset = position % blockSize;
        int64_t chunk = blockSize - offset;
        if (chunk > n - done) {
            chunk = n - done;
        }
        memcpy(out + done, blocks[block].get() + offset, static_cast<size_t>(chunk));
        done += chunk;
        position += chunk;
    }
    return static_cast<int32_t>(n);
}

void MemFile::Write(const void* data, int32_t count) {
    if (count <= 0) {
        return;
    }
    int64_t end = position + count;
    // All blocks must exist before the copy loop indexes them.
    while (static_cast<int64_t>(blocks.size()) * blockSize < end) {
        blocks.emplace_back(new unsigned char[blockSize]);
    }
    const unsigned char* in = static_cast<const unsigned char*>(data);
    int64_t done = 0;
    while (done < count) {
        int64_t block = position / blockSize;
        int64_t offset = position % blockSize;
        int64_t chunk = blockSize - offset;
        if (chunk > count - done) {
            chunk = count - done;
        }
        memcpy(blocks[block].get() + offset, in + done, static_cast<size_t>(chunk));
        done += chunk;
        position += chunk;
    }
    // Overwriting inside the file leaves its size alone.
    if (position > size) {
        size = position;
    }
}

}  // namespace FileIO
}  // namespace Tovra
