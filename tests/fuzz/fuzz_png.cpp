// Fuzz target: PNG reader, then the writer on whatever was decoded.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImagePNG.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryImageStream in(data, size);
    TextureImagePNG image;
    if (image.LoadFromStream(in) && image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        uint8_t r, g, b;
        image.GetPixelColor(image.GetWidth() - 1, 0, r, g, b);
        MemoryImageStream out;
        image.SaveToStream(out);
    }
    return 0;
}
