// Fuzz target: JPEG reader.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImageJPG.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryImageStream in(data, size);
    TextureImageJPG image;
    if (image.LoadFromStream(in)) {
        uint8_t r, g, b;
        image.GetPixelColor(0, image.GetHeight() - 1, r, g, b);
    }
    return 0;
}
