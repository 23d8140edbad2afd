#pragma once
// A fuzz input as a file, read in place: a memory file would allocate a whole block per run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/FileBase.h"

class FuzzInputFile : public Tovra::FileIO::FileBase {
public:
    FuzzInputFile(const uint8_t* data, size_t size) : bytes(data), length(static_cast<int64_t>(size)) {}
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = length; }
    void Rewind() override { position = 0; }
    int64_t GetSize() override { return length; }
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t n = count < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(count, length - position));
        if (n > 0)
            std::memcpy(buffer, bytes + position, static_cast<size_t>(n));
        position += n;
        return n;
    }

private:
    const uint8_t* bytes;
    int64_t length;
    int64_t position = 0;
};
