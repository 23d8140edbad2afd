// Fuzz target: Radiance HDR reader.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/HDRImage.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HDRImage image;
    image.LoadFromMemory(data, size);
    return 0;
}
