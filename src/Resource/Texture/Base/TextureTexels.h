#pragma once
// Every decoded image kind as 32-bit texels for the GPU: rows top-down, R in the lowest
// byte, then G, B and A (255 where the source has no alpha).
#include <cstdint>
#include <vector>

#include "Resource/TexImage/PSDImage.h"

namespace Tovra {
namespace psdlite {
struct document;
}
namespace TexImage {
class RawImage;
class TextureImageBase;
}  // namespace TexImage
namespace Resource {

inline uint32_t PackTexel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24);
}

// A factory image is stored bottom-up: texture row r is its row height - 1 - r.
void TexelsOfImage(const TexImage::TextureImageBase& image, std::vector<uint32_t>& texels);
void TexelsOfRawImage(const TexImage::RawImage& image, std::vector<uint32_t>& texels);
void TexelsOfRGBA(const uint8_t* rgba, int count, std::vector<uint32_t>& texels);
void TexelsOfComposite(const std::vector<TexImage::PSDImage::RGBA>& composite, std::vector<uint32_t>& texels);

// Lays the document's layers over each other in document order into a width x height
// composite: the first layer is copied, each later one blended by its alpha.
void CompositePsdLayers(const psdlite::document& document, int width, int height,
                        std::vector<TexImage::PSDImage::RGBA>& composite);

}  // namespace Resource
}  // namespace Tovra
