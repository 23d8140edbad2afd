// Fuzz target: a texture's ".info" sidecar, read by the texture load of a small valid image
// whose settings it holds (mip-maps, filters, addressing), then written again.
#include "EngineFuzz.h"
#include "Resource/Texture/Base/Texture.h"

namespace {

// A 2 x 2 uncompressed 32-bit TGA.
const uint8_t kImage[] = {0, 0,   2, 0, 0,   0, 0,   0, 0,   0, 0, 0,   2,   0,   2,   0,   32,
                          8, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = EngineFuzz::FreshFolder();
    if (!EngineFuzz::WriteProjectFile(folder + "/image.tga", kImage, sizeof kImage) ||
        !EngineFuzz::WriteProjectFile(folder + "/image.tga.info", data, size))
        return 0;
    Tovra::Resource::Texture texture;
    texture.Load(EngineFuzz::ProjectPath(folder + "/image.tga"));
    EngineFuzz::SaveToSink(texture.GetInfo());
    return 0;
}
