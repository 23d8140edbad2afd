/*
 * Gives a stream that overrides nothing neutral behaviour: reads deliver 0 bytes, writes are
 * dropped, and the path is one static empty object, so the returned reference stays valid.
 */
#include "foundation/FileBase.h"

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

int64_t FileBase::Seek(int64_t, int) {
    return 0;
}

int32_t FileBase::Read(void*, int32_t) {
    return 0;
}

void FileBase::Write(const void*, int32_t) {}

BasicType::String FileBase::GetName() const {
    return BasicType::String();
}

const Path& FileBase::GetPath() const {
    static const Path empty;
    return empty;
}

int64_t SeekWithin(int64_t position, int64_t size, int64_t offset, int whence) {
    if (whence == 0) {
        position = offset;
    } else if (whence == 2) {
        // With size 100, offset 30 lands on 70.
        position = size - offset;
    } else {
        position += offset;
    }
    if (position < 0) {
        position = 0;
    }
    if (position > size) {
        position = size;
    }
    return position;
}

}  // namespace FileIO
}  // namespace Tovra
