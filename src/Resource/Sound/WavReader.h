#pragma once
// Reads a RIFF/WAVE image: PCM only, with the data chunk directly after the fmt chunk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Resource/Sound/WavHeader.h"

namespace Tovra {
namespace Resource {

// Fills the header as read and the samples as 16-bit words (8- and 24-bit data converted; the
// header then describes 16-bit data). False, with no samples, for anything else. A data size
// beyond the end of the image is cut to the bytes present.
bool ReadWav(const uint8_t* bytes, size_t size, WavHeader& header, std::vector<int16_t>& samples);

}  // namespace Resource
}  // namespace Tovra
