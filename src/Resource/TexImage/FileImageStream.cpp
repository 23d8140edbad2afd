#include "Resource/TexImage/FileImageStream.h"

#include <cstdio>

#include "Resource/TexImage/ImageLimits.h"
#include "foundation/Path.h"
#include "foundation/VirtualFile.h"

namespace Tovra {
namespace TexImage {

FileImageStream::FileImageStream(const FileIO::Path& path, const char* mode)
    : stream(FileIO::VirtualFile::Open(path.GetWindowsPath().GetText(), mode)) {}

FileImageStream::~FileImageStream() {
    if (stream) {
        FileIO::VirtualFile::Close(stream);
    }
}

int FileImageStream::Read(void* buffer, int count) {
    if (!stream || count <= 0) {
        return 0;
    }
    return static_cast<int>(FileIO::VirtualFile::Read(buffer, 1, size_t(count), stream));
}

int FileImageStream::Write(const void* data, int count) {
    if (!stream || !stream->file || count <= 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(data, 1, size_t(count), stream->file));
}

bool FileImageStream::Flush() {
    if (!stream || !stream->file) {
        return false;
    }
    return std::fflush(stream->file) == 0 && !std::ferror(stream->file);
}

bool ReadWholeFile(const FileIO::Path& path, std::vector<uint8_t>& out) {
    FileImageStream in(path, "rb");
    out.clear();
    return in.IsOpen() && ReadWholeStream(in, out, size_t(kMaxImageBytes));
}

}  // namespace TexImage
}  // namespace Tovra
