/*
 * Normalises decoded sound in two independent stages: bytes become 16-bit words, then interleaved
 * frames are averaged or pulled apart by channel. Nothing is kept between calls. Counts are
 * rounded down, to whole samples in the first stage and whole frames in the second, so no loop
 * reads past its input.
 */
#include "Resource/Sound/SoundPcm.h"

#include <cstring>

namespace Tovra {
namespace Resource {

bool ConvertPcmTo16(const uint8_t* data, size_t size, int bitsPerSample, std::vector<int16_t>& out) {
    out.clear();
    if (!data && size > 0)
        return false;
    switch (bitsPerSample) {
        case 8:
            out.resize(size);
            // Unsigned 8-bit silence is 128, so that midpoint is subtracted before scaling: 0
            // becomes -32768, 128 becomes 0 and 255 becomes 32512.
            for (size_t i = 0; i < size; ++i)
                out[i] = static_cast<int16_t>((int(data[i]) - 128) * 256);
            return true;
        case 16:
            out.resize(size / 2);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<int16_t>(uint16_t(data[2 * i]) | uint16_t(data[2 * i + 1]) << 8);
            return true;
        case 24:
            // The two high bytes of each sample are its 16-bit value.
            out.resize(size / 3);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<int16_t>(uint16_t(data[3 * i + 1]) | uint16_t(data[3 * i + 2]) << 8);
            return true;
        default:
            return false;
    }
}

std::vector<int16_t> MixToMono(const std::vector<int16_t>& interleaved, int channels) {
    if (channels <= 1)
        return interleaved;
    const size_t frames = interleaved.size() / size_t(channels);
    std::vector<int16_t> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        // Summed in 32 bits because two 16-bit samples can already overflow 16. The division
        // truncates toward zero: 5 and -8 average to -1.
        int32_t sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[f * size_t(channels) + size_t(c)];
        mono[f] = static_cast<int16_t>(sum / channels);
    }
    return mono;
}

void SplitStereo(const std::vector<int16_t>& interleaved, int channels, std::vector<int16_t>& left,
                 std::vector<int16_t>& right) {
    // Neither output may be the interleaved vector itself, which would be emptied before it is
    // read.
    left.clear();
    right.clear();
    if (channels < 1)
        return;
    const size_t frames = interleaved.size() / size_t(channels);
    left.resize(frames);
    right.resize(frames);
    const size_t second = channels > 1 ? 1 : 0;
    for (size_t f = 0; f < frames; ++f) {
        left[f] = interleaved[f * size_t(channels)];
        right[f] = interleaved[f * size_t(channels) + second];
    }
}

}  // namespace Resource
}  // namespace Tovra
