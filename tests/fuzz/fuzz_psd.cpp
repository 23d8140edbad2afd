// Fuzz target: PSD through the texture path (reader, layer compositing, texels, mip-map
// atlas).
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/PSDImage.h"

using namespace Tovra;

// Loads the input as a layered picture, flattens its layers into the image's composite, and feeds
// that composite to the texture path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    TexImage::PSDImage image;
    // Left to right: the size counts only after a successful load, and a null document must stop
    // here because it is dereferenced below.
    if (!image.LoadFromMemory(data, size) || !image.GetDocument() ||
        !FuzzTexturePath::Affordable(image.GetWidth(), image.GetHeight()))
        return 0;
    // Must precede the run, whose callback takes its texels from this composite.
    Resource::CompositePsdLayers(*image.GetDocument(), image.GetWidth(), image.GetHeight(),
                                 image.GetComposite());
    FuzzTexturePath::Run(image, image.GetWidth(), image.GetHeight(), [&](std::vector<uint32_t>& texels) {
        Resource::TexelsOfComposite(image.GetComposite(), texels);
    });
    return 0;
}
