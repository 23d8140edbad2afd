// Fuzz target: GIF through the texture path (reader, texels, mip-map atlas), then the
// writer on small pictures.
#include <cstddef>
#include <cstdint>

#include "FuzzTexturePath.h"
#include "Resource/TexImage/CTextureImageGIF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::RunStreamImage<Tovra::TexImage::CTextureImageGIF>(data, size, true);
    return 0;
}
