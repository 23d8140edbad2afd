#pragma once
// An ImageStream over a file of the engine's virtual file layer (packages, the disk, or an
// archive entry of the project). Writes go to the operating-system file behind the stream.
#include <vector>

#include "Resource/TexImage/ImageStream.h"

namespace Tovra {
namespace FileIO {
class Path;
struct VirtualFileStream;
}  // namespace FileIO
namespace TexImage {

class FileImageStream : public ImageStream {
public:
    // Opens the path's operating-system text with the C library mode ("rb", "wb").
    FileImageStream(const FileIO::Path& path, const char* mode);
    ~FileImageStream() override;
    FileImageStream(const FileImageStream&) = delete;
    FileImageStream& operator=(const FileImageStream&) = delete;

    bool IsOpen() const { return stream != nullptr; }
    int Read(void* buffer, int count) override;
    // Short, or 0 for a stream without a file on disk (a package entry).
    int Write(const void* data, int count) override;
    bool Flush() override;
    int64_t Size() override;

private:
    FileIO::VirtualFileStream* stream = nullptr;  // owned
};

// The whole file, up to the image size limit; false when it cannot be opened or is larger.
bool ReadWholeFile(const FileIO::Path& path, std::vector<uint8_t>& out);

}  // namespace TexImage
}  // namespace Tovra
