// Fuzz target: PNG through the texture path (reader, texels, mip-map atlas), then the
// writer on small pictures.
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImagePNG.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::MemoryImageStream in(data, size);
    TexImage::TextureImagePNG image;
    if (!image.LoadFromStream(in))
        return 0;
    FuzzTexturePath::Run(image, image.GetWidth(), image.GetHeight(),
                         [&](std::vector<uint32_t>& texels) { Resource::TexelsOfImage(image, texels); });
    // Writing is no part of a load; small pictures keep the run fast.
    if (image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        TexImage::MemoryImageStream out;
        image.SaveToStream(out);
    }
    return 0;
}
