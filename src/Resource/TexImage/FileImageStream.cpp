/*
 * Gives the image code a stream over a file of the virtual file layer. Reading, seeking and
 * closing go through VirtualFile, while Write and Flush use the C library file behind the stream
 * and do nothing without one.
 */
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
    // The error flag is sticky, so a write that failed earlier is still reported here even when
    // this flush itself succeeds.
    return std::fflush(stream->file) == 0 && !std::ferror(stream->file);
}

int64_t FileImageStream::Size() {
    int64_t at = 0, end = 0;
    if (!stream || FileIO::VirtualFile::GetPos(stream, at) != 0 ||
        FileIO::VirtualFile::Seek(stream, 0, SEEK_END) < 0 || FileIO::VirtualFile::GetPos(stream, end) != 0) {
        return -1;
    }
    // Measuring moved the position to the end; it has to go back, or the next Read would find
    // nothing.
    if (FileIO::VirtualFile::Seek(stream, int32_t(at), SEEK_SET) < 0) {
        return -1;
    }
    return end >= at ? end : -1;
}

bool ReadWholeFile(const FileIO::Path& path, std::vector<uint8_t>& out) {
    FileImageStream in(path, "rb");
    out.clear();
    return in.IsOpen() && ReadWholeStream(in, out, size_t(kMaxImageBytes));
}

}  // namespace TexImage
}  // namespace Tovra
