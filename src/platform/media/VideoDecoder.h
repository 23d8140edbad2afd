#pragma once
// Plays the best video stream of a file once: a worker thread demuxes and decodes it, converts
// every frame to NV12 with tight rows and hands it to the frame callback at the frame's time.
// The file's best sound stream is decoded along with it and handed on as 16-bit samples.
// Closing joins the worker. In synchronous mode (tests) no thread runs: DecodeNextFrame decodes
// and delivers one frame at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tovra {
namespace Media {

// NV12 of width x height: the luminance rows, then (height + 1) / 2 rows of U, V pairs, each
// row width rounded up to even bytes. Called on the worker thread.
using FrameCallback = std::function<void(const uint8_t* nv12, size_t size, int width, int height)>;

// Interleaved 16-bit samples: one channel for a mono stream, two for any other, at the stream's
// rate. Called on the worker thread as the sound's packets are demuxed.
using AudioCallback = std::function<void(const int16_t* samples, size_t frames, int channels, int rate)>;

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file (UTF-8 path) and its decoder; false when no video stream can be decoded.
    bool Open(const char* path);
    int GetWidth() const;
    int GetHeight() const;
    void SetFrameCallback(FrameCallback callback);
    // The file has a sound stream that can be decoded; its channels (1 or 2) and rate.
    bool HasAudio() const;
    int GetAudioChannels() const;
    int GetAudioRate() const;
    void SetAudioCallback(AudioCallback callback);
    // Starts playback (the worker, unless synchronous mode is on).
    bool Start();
    // Starts playback without a worker: the caller's clock paces it through DeliverDue.
    bool StartStepped();
    // After StartStepped: decodes the frames due within `seconds` of the first one and delivers
    // the newest of them; false when none was due.
    bool DeliverDue(double seconds);
    // Synchronous mode: decodes the next frame and delivers it; false at the end of the stream.
    bool DecodeNextFrame();
    // Stops and joins the worker and releases the decoder.
    void Close();
    bool HasWorker() const;

    // Tests: no worker thread; frames come only from DecodeNextFrame.
    static void SetSynchronous(bool on);
    static bool IsSynchronous();

    // The size of a tight NV12 frame of that picture size.
    static size_t FrameBytes(int width, int height);
    // Copies NV12 planes whose rows lie `stride` bytes apart into a tight frame, row by row.
    static void PackFrame(const uint8_t* luma, int lumaStride, const uint8_t* chroma, int chromaStride,
                          int width, int height, std::vector<uint8_t>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Media
}  // namespace Tovra
