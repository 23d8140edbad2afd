#pragma once
// A file in memory, grown in whole blocks that never move once written.
#include <memory>
#include <vector>

#include "foundation/FileBase.h"

namespace Tovra {
namespace FileIO {

class MemFile : public FileBase {
public:
    static constexpr int32_t kBlockSize = 0x100000;

    MemFile() = default;
    // Blocks of blockBytes each (at least one byte): a small file need not cost a whole megabyte.
    explicit MemFile(int32_t blockBytes) : blockSize(blockBytes > 0 ? blockBytes : 1) {}

    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = size; }
    void Rewind() override { position = 0; }
    int64_t Seek(int64_t offset, int whence) override;
    int64_t GetSize() override { return size; }
    int32_t Read(void* buffer, int32_t count) override;
    void Write(const void* data, int32_t count) override;

    int GetBlockCount() const { return static_cast<int>(blocks.size()); }

private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    int64_t size = 0;
    int64_t position = 0;
    int32_t blockSize = kBlockSize;
};

}  // namespace FileIO
}  // namespace Tovra
