// Fuzz target: DDS reader and the decode of its first image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Resource/TexImage/DDSImage.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DDSImage image;
    if (image.LoadFromMemory(data, size) && image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        std::vector<uint8_t> rgba(size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4);
        image.GetRGBA(rgba.data());
    }
    return 0;
}
