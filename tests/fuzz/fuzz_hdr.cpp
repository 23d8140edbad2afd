// Fuzz target: Radiance HDR through the texture path (reader, shared-exponent texels,
// mip-map atlas).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/HDRImage.h"

using namespace Tovra;

// Loads the input as an HDR picture, joins each packed pixel with its separately stored exponent,
// and builds the atlas from the result, stopping early on a failed load or an unaffordable size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::HDRImage image;
    if (!image.LoadFromMemory(data, size) ||
        !FuzzTexturePath::Affordable(image.GetWidth(), image.GetHeight()))
        return 0;
    const std::vector<uint32_t>& packed = image.GetPixels();
    const std::vector<uint8_t>& exponents = image.GetExponents();
    std::vector<uint32_t> texels(packed.size());
    // Pixels beyond the end of the exponent list take 128, so a shorter list is not read out of
    // bounds.
    for (size_t i = 0; i < packed.size(); ++i)
        texels[i] = TexImage::WithSharedExponent(packed[i], i < exponents.size() ? exponents[i] : 128, 15);
    FuzzTexturePath::BuildAtlas(texels, image.GetWidth(), image.GetHeight(), true);
    return 0;
}
