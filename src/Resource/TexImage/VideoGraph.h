#pragma once
// The playback of one video texture: the decoder hands every frame to BufferCB and every piece of
// the file's sound to SoundCB on its own thread; the texture update converts the newest frame and
// passes the sound on to the audio device. One lock guards the frame buffer and the sound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tovra {
namespace Media {
class VideoDecoder;
}
namespace Resource {
class VideoSound;
}
namespace TexImage {

class VideoGraph {
public:
    VideoGraph();
    // Stops playback and joins the decoder's thread.
    ~VideoGraph();
    VideoGraph(const VideoGraph&) = delete;
    VideoGraph& operator=(const VideoGraph&) = delete;

    // Opens the file (operating-system path) and learns the video size; false when it cannot
    // be played.
    bool Open(const char* fileName);
    // Starts the frames flowing: on a thread of their own at the machine's pace, or, while the
    // process clock is not the machine's (fixed-step runs), at that clock's pace through Step.
    bool Run();
    // UI thread, once per frame: under the process clock's pace, delivers the frame due now.
    void Step();
    // Copies one decoded NV12 frame in; the buffer is only grown.
    void BufferCB(const uint8_t* data, size_t length);
    // Keeps decoded sound until the UI thread passes it on.
    void SoundCB(const int16_t* samples, size_t frames, int channels, int rate);
    // UI thread: hands the sound that arrived to the audio device.
    void PumpSound();
    // The file's sound on the device; null when the file has none.
    Resource::VideoSound* GetSound() const { return sound.get(); }
    // Converts the newest frame into width x height texels; false while no frame has arrived.
    bool ConvertFrame(uint32_t* destination);
    bool HasFrame();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitCount() const { return bitCount; }
    // Tests (synchronous decoding): decodes and delivers the next frame; false at the end.
    bool DecodeNextFrameForTests();
    bool HasDecoderThread() const;

private:
    std::unique_ptr<Media::VideoDecoder> decoder;
    std::unique_ptr<Resource::VideoSound> sound;
    std::vector<int16_t> pendingSamples;  // interleaved, guarded by lock
    int soundChannels = 0;
    int soundRate = 0;
    std::vector<uint8_t> frame;
    size_t frameSize = 0;
    std::mutex lock;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool stepped = false;
    double startSeconds = 0.0;
};

}  // namespace TexImage
}  // namespace Tovra
