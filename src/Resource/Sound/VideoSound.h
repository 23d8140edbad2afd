#pragma once
// The sound of a playing video through the audio device: 16-bit samples arrive in pieces as the
// video is decoded and are queued on one streaming OpenAL source, which is started again when it
// ran dry. Registered with the device as long as it lives, so the device stays open for it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Resource {

class VideoSound {
public:
    VideoSound();
    // Stops the source and leaves the device (closed when nothing else uses it).
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // UI thread: queues interleaved samples (1 or 2 channels) and keeps the source playing;
    // false when there is no device or the format is not one OpenAL plays.
    bool Queue(const int16_t* samples, size_t frames, int channels, int rate);

    // Frames handed to OpenAL so far, and whether the source is playing now.
    size_t GetQueuedFrames() const { return queuedFrames; }
    bool IsPlaying() const;
    unsigned GetSource() const { return source; }

private:
    void ReclaimPlayedBuffers();

    unsigned source = 0;
    std::vector<unsigned> buffers;  // every buffer made, freed with the source
    std::vector<unsigned> idle;     // played or never used
    size_t queuedFrames = 0;
};

}  // namespace Resource
}  // namespace Tovra
