/*
 * Keeps a position and a size but no bytes: writing past the end grows the size, while reading
 * stops there and leaves the caller's buffer as it was.
 */
#include "foundation/NullFile.h"

namespace Tovra {
namespace FileIO {

int64_t NullFile::Seek(int64_t offset, int whence) {
    return position = SeekWithin(position, size, offset, whence);
}

int32_t NullFile::Read(void*, int32_t count) {
    int64_t n = count < 0 ? 0 : count;
    if (n > size - position) {
        n = size - position;
    }
    position += n;
    return static_cast<int32_t>(n);
}

void NullFile::Write(const void*, int32_t count) {
    if (count <= 0) {
        return;
    }
    position += count;
    if (position > size) {
        size = position;
    }
}

}  // namespace FileIO
}  // namespace Tovra
