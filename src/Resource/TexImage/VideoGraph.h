#pragma once
// The playback of one video texture: the decoder hands every frame to BufferCB on its own
// thread; the texture update converts the newest one. One lock guards the frame buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tovra {
namespace Media {
class VideoDecoder;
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
    // Starts the frames flowing.
    bool Run();
    // Copies one decoded NV12 frame in; the buffer is only grown.
    void BufferCB(const uint8_t* data, size_t length);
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
    std::vector<uint8_t> frame;
    size_t frameSize = 0;
    std::mutex lock;
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

}  // namespace TexImage
}  // namespace Tovra
