#include "Resource/TexImage/VideoGraph.h"

#include <cstring>

#include "Resource/Sound/VideoSound.h"
#include "Resource/TexImage/VideoColorTable.h"
#include "foundation/SystemTime.h"
#include "platform/media/VideoDecoder.h"

namespace Tovra {
namespace TexImage {

VideoGraph::VideoGraph() : decoder(new Media::VideoDecoder) {
    VideoColorTable();
}

VideoGraph::~VideoGraph() {
    decoder->Close();
    sound.reset();
}

bool VideoGraph::Open(const char* fileName) {
    if (!decoder->Open(fileName))
        return false;
    width = decoder->GetWidth();
    height = decoder->GetHeight();
    bitCount = 12;
    decoder->SetFrameCallback([this](const uint8_t* data, size_t size, int, int) { BufferCB(data, size); });
    if (decoder->HasAudio()) {
        soundChannels = decoder->GetAudioChannels();
        soundRate = decoder->GetAudioRate();
        sound.reset(new Resource::VideoSound);
        decoder->SetAudioCallback([this](const int16_t* samples, size_t frames, int channels, int rate) {
            SoundCB(samples, frames, channels, rate);
        });
    }
    return true;
}

bool VideoGraph::Run() {
    // A run on a fixed-step clock draws the same frames every time: the video's frames follow
    // that clock rather than the wall clock a decoding thread would wait on.
    stepped = !Time::SystemTime::ReadsMachineCounter() && !Media::VideoDecoder::IsSynchronous();
    if (!stepped)
        return decoder->Start();
    startSeconds = Time::SystemTime::Instance()->GetSeconds();
    return decoder->StartStepped();
}

void VideoGraph::Step() {
    if (stepped)
        decoder->DeliverDue(Time::SystemTime::Instance()->GetSeconds() - startSeconds);
}

void VideoGraph::BufferCB(const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    if (frame.size() < length)
        frame.resize(length);
    std::memcpy(frame.data(), data, length);
    frameSize = length;
}

void VideoGraph::SoundCB(const int16_t* samples, size_t frames, int channels, int rate) {
    std::lock_guard<std::mutex> guard(lock);
    // The format is the stream's and stays; a piece in another one is not played.
    if (channels != soundChannels || rate != soundRate)
        return;
    // At most ten seconds wait for the UI thread; older sound is dropped rather than kept.
    const size_t limit = size_t(soundRate) * size_t(soundChannels) * 10;
    const size_t count = frames * size_t(channels);
    if (pendingSamples.size() + count > limit)
        pendingSamples.clear();
    if (count <= limit)
        pendingSamples.insert(pendingSamples.end(), samples, samples + count);
}

void VideoGraph::PumpSound() {
    if (!sound)
        return;
    std::vector<int16_t> samples;
    {
        std::lock_guard<std::mutex> guard(lock);
        samples.swap(pendingSamples);
    }
    if (!samples.empty())
        sound->Queue(samples.data(), samples.size() / size_t(soundChannels), soundChannels, soundRate);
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
