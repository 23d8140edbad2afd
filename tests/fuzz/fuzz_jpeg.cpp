// Fuzz target: JPEG through the texture path (reader, texels, mip-map atlas).
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/TextureImageJPG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::RunStreamImage<Tovra::TexImage::TextureImageJPG>(data, size, false);
    return 0;
}
