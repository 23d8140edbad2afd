// Fuzz target: GIF reader, then the writer on whatever was decoded.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/ImageStream.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryImageStream in(data, size);
    CTextureImageGIF image;
    if (image.LoadFromStream(in) && image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        MemoryImageStream out;
        image.SaveToStream(out);
    }
    return 0;
}
