#include "Resource/TexImage/VideoGraph.h"

#include <cstring>

#include "Resource/TexImage/VideoColorTable.h"
#include "platform/media/VideoDecoder.h"

namespace Tovra {
namespace TexImage {

VideoGraph::VideoGraph() : decoder(new Media::VideoDecoder) {
    VideoColorTable();
}

VideoGraph::~VideoGraph() {
    decoder->Close();
}

bool VideoGraph::Open(const char* fileName) {
    if (!decoder->Open(fileName))
        return false;
    width = decoder->GetWidth();
    height = decoder->GetHeight();
    bitCount = 12;
    decoder->SetFrameCallback([this](const uint8_t* data, size_t size, int, int) { BufferCB(data, size); });
    return true;
}

bool VideoGraph::Run() {
    return decoder->Start();
}

void VideoGraph::BufferCB(const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    if (frame.size() < length)
        frame.resize(length);
    std::memcpy(frame.data(), data, length);
    frameSize = length;
}

bool VideoGraph::HasFrame() {
    std::lock_guard<std::mutex> guard(lock);
    return frameSize > 0;
}

bool VideoGraph::ConvertFrame(uint32_t* destination) {
    std::lock_guard<std::mutex> guard(lock);
    return frameSize > 0 && ConvertNV12(frame.data(), frameSize, width, height, destination);
}

bool VideoGraph::DecodeNextFrameForTests() {
    return decoder->DecodeNextFrame();
}

bool VideoGraph::HasDecoderThread() const {
    return decoder->HasWorker();
}

}  // namespace TexImage
}  // namespace Tovra
