// Fuzz target: BMP reader through RawImage.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/RawImage.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RawImage image;
    image.LoadBMPFromMemory(data, size);
    return 0;
}
