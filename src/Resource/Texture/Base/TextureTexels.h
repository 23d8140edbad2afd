#pragma once
// Every decoded image kind as 32-bit texels for the GPU: rows top-down, R in the lowest
// byte, then G, B and A (255 where the source has no alpha).
#include <cstdint>
#include <memory>
#include <vector>

#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/RgbaRowsTarget.h"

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

// Readers write texels as their bytes R, G, B, A: that is PackTexel's value on this byte order only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "texels are stored as R, G, B, A bytes");

// An allocator whose elements start uninitialised: a texel array that is written whole right after
// it is made is not cleared first.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using TexelBuffer = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

// Takes a reader's rows straight into a texel buffer when the picture's size is accepted.
class TexelRowsTarget : public TexImage::RgbaRowsTarget {
public:
    using Accept = bool (*)(int width, int height);
    TexelRowsTarget(TexelBuffer& texels, Accept accept) : texels(texels), accept(accept) {}
    uint8_t* Rows(int w, int h) override;
    // Whether a reader was given the rows (its load may still have failed).
    bool Taken() const { return taken; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    TexelBuffer& texels;
    Accept accept;
    bool taken = false;
    int width = 0;
    int height = 0;
};

// A factory image is stored bottom-up: texture row r is its row height - 1 - r.
void TexelsOfImage(const TexImage::TextureImageBase& image, std::vector<uint32_t>& texels);
void TexelsOfImage(const TexImage::TextureImageBase& image, TexelBuffer& texels);
void TexelsOfRawImage(const TexImage::RawImage& image, std::vector<uint32_t>& texels);
void TexelsOfRGBA(const uint8_t* rgba, int count, std::vector<uint32_t>& texels);
void TexelsOfComposite(const std::vector<TexImage::PSDImage::RGBA>& composite, std::vector<uint32_t>& texels);

// Lays the document's layers over each other in document order into a width x height
// composite: the first layer is copied, each later one blended by its alpha.
void CompositePsdLayers(const psdlite::document& document, int width, int height,
                        std::vector<TexImage::PSDImage::RGBA>& composite);

}  // namespace Resource
}  // namespace Tovra
