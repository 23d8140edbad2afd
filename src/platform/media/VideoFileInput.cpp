/*
 * Feeds FFmpeg's demuxer from a stdio file through read and seek callbacks. Open chains the file,
 * an I/O context and a format context together; the caller owns the format context, while the file
 * and I/O context stay here until Close, which must follow the closing of the format context.
 */
#include "platform/media/VideoFileInput.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/OsFileSystem.h"
#include "platform/media/FfmpegLibrary.h"

namespace Tovra {
namespace Media {

namespace {

constexpr int kReadBlock = 64 * 1024;

int ReadBlock(void* opaque, uint8_t* buffer, int size) {
    const size_t got = std::fread(buffer, 1, size_t(size), static_cast<FILE*>(opaque));
    // FFmpeg expects an explicit end code, not a count of zero.
    return got > 0 ? int(got) : AVERROR_EOF;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    FILE* file = static_cast<FILE*>(opaque);
    // A size query, answered without moving the read position.
    if (whence & AVSEEK_SIZE) {
        struct stat info;
        return fstat(fileno(file), &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    // The force bit is removed because fseeko accepts only the plain whence values.
    if (fseeko(file, off_t(offset), whence & ~AVSEEK_FORCE) != 0)
        return AVERROR(errno);
    return int64_t(ftello(file));
}

// Playlists, concatenation lists and references to other files are not followed.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

AVFormatContext* VideoFileInput::Open(const char* path) {
    Close();
    const FfmpegApi* ff = OpenedFfmpeg();
    file = path && ff ? FileIO::Os::OpenRegular(path, "rb") : nullptr;
    if (!file)
        return nullptr;
    uint8_t* buffer = static_cast<uint8_t*>(ff->av_malloc(kReadBlock));
    io = buffer ? ff->avio_alloc_context(buffer, kReadBlock, 0, file, ReadBlock, nullptr, SeekFile) : nullptr;
    AVFormatContext* format = io ? ff->avformat_alloc_context() : nullptr;
    if (!format) {
        // Once the I/O context exists it holds the buffer and Close frees both; before that the
        // buffer is freed here.
        if (!io)
            ff->av_freep(&buffer);
        Close();
        return nullptr;
    }
    format->pb = io;
    // Makes avformat_close_input leave the I/O context alone, so that Close frees it once.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = RefuseNestedOpen;
    return format;
}

void VideoFileInput::Close() {
    if (io) {
        // The context's buffer may have been replaced by FFmpeg: the one it holds now is freed.
        OpenedFfmpeg()->av_freep(&io->buffer);
        OpenedFfmpeg()->avio_context_free(&io);
    }
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

}  // namespace Media
}  // namespace Tovra
