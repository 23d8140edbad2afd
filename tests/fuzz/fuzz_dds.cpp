// Fuzz target: DDS through the texture path (reader, decode of the first image, texels,
// mip-map atlas).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/DDSImage.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::DDSImage image;
    if (!image.LoadFromMemory(data, size) ||
        !FuzzTexturePath::Affordable(image.GetWidth(), image.GetHeight()))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    if (image.GetRGBA(rgba.data())) {
        FuzzTexturePath::Run(image, w, h, [&](std::vector<uint32_t>& texels) {
            Resource::TexelsOfRGBA(rgba.data(), w * h, texels);
        });
    }
    return 0;
}
