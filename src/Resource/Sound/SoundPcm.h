#pragma once
// Sample conversions between what the decoders give and what the OpenAL buffers take: every
// buffer is 16-bit signed mono.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Resource {

// Little-endian PCM of 8 (unsigned), 16 or 24 bits to 16-bit samples; false for other depths.
// A trailing partial sample is dropped.
bool ConvertPcmTo16(const uint8_t* data, size_t size, int bitsPerSample, std::vector<int16_t>& out);

// One channel of interleaved frames: the average of each frame's channels.
std::vector<int16_t> MixToMono(const std::vector<int16_t>& interleaved, int channels);

// Channel 0 and channel 1 of each frame (channel 0 twice for a mono source).
void SplitStereo(const std::vector<int16_t>& interleaved, int channels, std::vector<int16_t>& left,
                 std::vector<int16_t>& right);

}  // namespace Resource
}  // namespace Tovra
