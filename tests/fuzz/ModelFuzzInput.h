#pragma once
// The fuzz input as a read-only file, so the model readers see a file of its
// exact size, and a sink that takes whatever a writer writes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/Archive.h"
#include "foundation/FileBase.h"

class FuzzInputFile : public Tovra::FileIO::FileBase {
public:
    FuzzInputFile(const uint8_t* bytes, size_t length) : data(bytes), size(static_cast<int64_t>(length)) {}
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = size; }
    void Rewind() override { position = 0; }
    int64_t GetSize() override { return size; }
    int32_t Read(void* buffer, int32_t count) override {
        const int64_t left = size - position;
        const int32_t n = count < 0 ? 0 : static_cast<int32_t>(count < left ? count : left);
        if (n > 0)
            std::memcpy(buffer, data + position, static_cast<size_t>(n));
        position += n;
        return n;
    }

private:
    const uint8_t* data;
    int64_t size;
    int64_t position = 0;
};

// Reads the object from the input and, when that worked, writes it again into a sink.
template <class T>
void LoadThenSave(T& object, const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    Tovra::FileIO::Archive in(&file);
    if (!object.Load(in))
        return;
    Tovra::FileIO::FileBase sink;
    Tovra::FileIO::Archive out(&sink);
    object.Save(out);
}
