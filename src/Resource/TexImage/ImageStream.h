#pragma once
// Byte streams the image codecs read from and write to. Codecs work on these so that the
// same decoder serves engine files, memory buffers and fuzzing input.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace TexImage {

class ImageStream {
public:
    virtual ~ImageStream() = default;
    // Returns the number of bytes delivered (0 at the end or on error).
    virtual int Read(void* buffer, int count) = 0;
    // Returns the number of bytes taken; fewer than count means a write error.
    virtual int Write(const void* data, int count) = 0;
    // False when buffered output could not be handed on.
    virtual bool Flush() { return true; }
    // Bytes from the stream's start to its end, or -1 when it cannot tell.
    virtual int64_t Size() { return -1; }
};

// Reads a caller-owned block of bytes; writes append to an owned buffer.
class MemoryImageStream : public ImageStream {
public:
    MemoryImageStream() = default;
    MemoryImageStream(const void* data, size_t size);
    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    int64_t Size() override { return int64_t(sourceSize); }

    const std::vector<uint8_t>& Written() const { return written; }

private:
    const uint8_t* source = nullptr;
    size_t sourceSize = 0;
    size_t position = 0;
    std::vector<uint8_t> written;
};

// Reads a whole stream into memory, giving up beyond maxBytes (false then).
bool ReadWholeStream(ImageStream& stream, std::vector<uint8_t>& out, size_t maxBytes);

}  // namespace TexImage
}  // namespace Tovra
