// Fuzz target: PSD reader, then a resample of the composite.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageBase.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PSDImage image;
    if (image.LoadFromMemory(data, size) && image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        TextureImageBase target;
        ResampleImage(image, target, 3, 2);
    }
    return 0;
}
