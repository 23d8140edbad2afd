#pragma once
// A File read through a 64 KiB buffer. One file is read either through
// BufferedFile::Read or through the FileBase interface, never both.
#include <memory>

#include "foundation/File.h"

namespace Tovra {
namespace FileIO {

class BufferedFile : public File {
public:
    static constexpr int32_t kBufferSize = 0x10000;

    BufferedFile();
    // True when all n bytes were delivered (through the buffer). C++ cannot
    // overload the interface's Read on the result type, hence the name.
    bool ReadBuffered(void* buffer, int32_t count);
    // Dropping the buffered bytes keeps reads right after a seek.
    void DiscardBuffer() { readPos = fillEnd = 0; }

private:
    std::unique_ptr<unsigned char[]> buffer;
    int32_t readPos = 0;
    int32_t fillEnd = 0;
};

}  // namespace FileIO
}  // namespace Tovra
