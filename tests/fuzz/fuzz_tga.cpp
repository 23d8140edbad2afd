// Fuzz target: TGA through the texture path (reader, texels, mip-map atlas).
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/RawImage.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::RawImage image;
    if (image.LoadTGAFromMemory(data, size, "fuzz.tga")) {
        FuzzTexturePath::Run(image, image.GetWidth(), image.GetHeight(), [&](std::vector<uint32_t>& texels) {
            Resource::TexelsOfRawImage(image, texels);
        });
    }
    return 0;
}
