#pragma once
// A video file handed to the demuxer through reader callbacks, never by name: the file layer opens
// it (a regular file only, so a FIFO never holds the open) and the demuxer opens no other file or
// address that the video names, so that a playlist cannot reach outside the project.
#include <cstdio>

struct AVFormatContext;
struct AVIOContext;

namespace Tovra {
namespace Media {

class VideoFileInput {
public:
    VideoFileInput() = default;
    ~VideoFileInput() { Close(); }
    VideoFileInput(const VideoFileInput&) = delete;
    VideoFileInput& operator=(const VideoFileInput&) = delete;

    // A new format context that reads the file at path, for avformat_open_input; null when the
    // file is no regular file (with the file layer's line) or cannot be opened.
    AVFormatContext* Open(const char* path);
    // After the format context is closed (or its open failed).
    void Close();

private:
    FILE* file = nullptr;
    AVIOContext* io = nullptr;
};

}  // namespace Media
}  // namespace Tovra
