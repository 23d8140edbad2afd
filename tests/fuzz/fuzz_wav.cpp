// Fuzz target: the WAV reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Resource/Sound/WavReader.h"

// Hands the bytes straight to the reader with fresh outputs and ignores the result, since refusing
// is acceptable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Resource::WavHeader header;
    std::vector<int16_t> samples;
    Tovra::Resource::ReadWav(data, size, header, samples);
    return 0;
}
