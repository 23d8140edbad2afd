// Fuzz target: JPEG through the texture path (reader, texels, mip-map atlas).
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImageJPG.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::MemoryImageStream in(data, size);
    TexImage::TextureImageJPG image;
    if (!image.LoadFromStream(in))
        return 0;
    FuzzTexturePath::Run(image, image.GetWidth(), image.GetHeight(),
                         [&](std::vector<uint32_t>& texels) { Resource::TexelsOfImage(image, texels); });
    return 0;
}
