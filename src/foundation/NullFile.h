#pragma once
// A file that stores nothing and only counts: writing an object into it
// measures the size of its record.
#include "foundation/FileBase.h"

namespace Tovra {
namespace FileIO {

class NullFile : public FileBase {
public:
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = size; }
    void Rewind() override { position = 0; }
    int64_t Seek(int64_t offset, int whence) override;
    int64_t GetSize() override { return size; }
    int32_t Read(void* buffer, int32_t count) override;
    void Write(const void* data, int32_t count) override;

private:
    int64_t size = 0;
    int64_t position = 0;
};

}  // namespace FileIO
}  // namespace Tovra
