/*
 * Converts decoded pictures of several kinds into 32-bit texels packed by PackTexel. Both
 * TexelsOfImage overloads run the same template, which turns a bottom-up factory image into
 * top-down rows, while the raw, RGBA and composite converters keep the order of their source.
 * TexelRowsTarget skips the conversion by handing a reader the texel memory to write into. Layered
 * documents take two steps: CompositePsdLayers flattens the layers into an RGBA array, and
 * TexelsOfComposite packs such an array.
 */
#include "Resource/Texture/Base/TextureTexels.h"

#include <algorithm>

#include "Resource/TexImage/PsdLite.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImageBase.h"

namespace Tovra {
namespace Resource {

namespace {

// PackTexel keeps only the low byte, so without this 300 would wrap to 44; here it gives 255, and
// -5 gives 0.
uint32_t Clamp255(int v) {
    return v < 0 ? 0u : (v > 255 ? 255u : uint32_t(v));
}

// Every texel is written: a buffer that does not clear its elements may come in uninitialised.
template <class Texels>
void FillTexelsOfImage(const TexImage::TextureImageBase& image, Texels& texels) {
    const int w = image.GetWidth(), h = image.GetHeight();
    texels.clear();
    // A negative side counts as 0 before the cast, which would otherwise make it a huge size.
    texels.resize(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0));
    const int bits = image.GetBitsPerPixel();
    const bool alpha = bits == 32;
    if (!image.GetPalette() && (bits == 24 || bits == 32)) {
        // Direct colour: read the rows themselves instead of one texel call at a time.
        const int step = bits / 8;
        // Red sits at byte 0 in RGB order and at byte 2 in BGR order; blue takes the other end and
        // green is byte 1 in both.
        const int red = image.IsRgbOrder() ? 0 : 2;
        const int blue = 2 - red;
        for (int r = 0; r < h; ++r) {
            // With h = 4, texture row 0 reads image row 3 and texture row 3 reads image row 0.
            const uint8_t* p = image.Row(h - 1 - r);
            uint32_t* row = texels.data() + size_t(r) * size_t(w);
            if (!p) {
                std::fill(row, row + w, 0u);
                continue;
            }
            for (int x = 0; x < w; ++x, p += step)
                row[x] = PackTexel(p[red], p[1], p[blue], alpha ? p[3] : 255);
        }
        return;
    }
    // Palette images and the other bit depths go through the image's own colour lookup. Alpha
    // stays 255 unless the image has 32 bits.
    for (int r = 0; r < h; ++r) {
        uint32_t* row = texels.data() + size_t(r) * size_t(w);
        const int y = h - 1 - r;
        for (int x = 0; x < w; ++x) {
            uint8_t cr = 0, cg = 0, cb = 0, ca = 255;
            if (alpha)
                image.GetPixelRGBA(x, y, cr, cg, cb, ca);
            else
                image.GetPixelColor(x, y, cr, cg, cb);
            row[x] = PackTexel(cr, cg, cb, ca);
        }
    }
}

}  // namespace

uint8_t* TexelRowsTarget::Rows(int w, int h) {
    // A refused size returns null and leaves the buffer and Taken() as they were. A null accept
    // takes every positive size. The pointer returned points into texels, so it holds only until
    // that vector is resized.
    if (w <= 0 || h <= 0 || (accept != nullptr && !accept(w, h)))
        return nullptr;
    texels.clear();
    texels.resize(size_t(w) * size_t(h));
    taken = true;
    width = w;
    height = h;
    return reinterpret_cast<uint8_t*>(texels.data());
}

void TexelsOfImage(const TexImage::TextureImageBase& image, std::vector<uint32_t>& texels) {
    FillTexelsOfImage(image, texels);
}

void TexelsOfImage(const TexImage::TextureImageBase& image, TexelBuffer& texels) {
    FillTexelsOfImage(image, texels);
}

void TexelsOfRawImage(const TexImage::RawImage& image, std::vector<uint32_t>& texels) {
    const int w = image.GetWidth(), h = image.GetHeight(), c = image.GetChannels();
    const size_t count = size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
    texels.assign(count, PackTexel(0, 0, 0, 255));
    // Too few channels or bytes leaves the opaque black set above. A 2 x 2 picture with 3 channels
    // needs 12 bytes.
    if (c < 3 || image.GetByteCount() < count * size_t(c))
        return;
    const uint8_t* p = image.GetPixels();
    for (size_t i = 0; i < count; ++i, p += c)
        texels[i] = PackTexel(p[0], p[1], p[2], c > 3 ? p[3] : 255);
}

void TexelsOfRGBA(const uint8_t* rgba, int count, std::vector<uint32_t>& texels) {
    // A count of 0 or less gives an empty array and rgba is not read; otherwise rgba must hold 4 *
    // count bytes.
    texels.assign(size_t(count > 0 ? count : 0), 0);
    for (size_t i = 0; i < texels.size(); ++i, rgba += 4)
        texels[i] = PackTexel(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void TexelsOfComposite(const std::vector<TexImage::PSDImage::RGBA>& composite,
                       std::vector<uint32_t>& texels) {
    texels.resize(composite.size());
    for (size_t i = 0; i < composite.size(); ++i) {
        const TexImage::PSDImage::RGBA& p = composite[i];
        texels[i] = PackTexel(Clamp255(p.r), Clamp255(p.g), Clamp255(p.b), Clamp255(p.a));
    }
}

void CompositePsdLayers(const psdlite::document& document, int width, int height,
                        std::vector<TexImage::PSDImage::RGBA>& composite) {
    if (width <= 0 || height <= 0) {
        composite.clear();
        return;
    }
    composite.assign(size_t(width) * size_t(height), TexImage::PSDImage::RGBA());
    bool first = true;
    for (const psdlite::layer& layer : document.layers) {
        // A layer without enough pixels is skipped but still uses up the first place, so the next
        // layer follows the alpha rules instead of being copied outright.
        if (layer.width <= 0 || layer.height <= 0 ||
            layer.pixels.size() < size_t(layer.width) * size_t(layer.height)) {
            first = false;
            continue;
        }
        for (int y = 0; y < layer.height; ++y) {
            // Layers may hang over the edge: with left = -3 the first three columns are skipped.
            // The sum is 64-bit so that large offsets cannot overflow.
            const int64_t dy = int64_t(layer.top) + y;
            if (dy < 0 || dy >= height)
                continue;
            for (int x = 0; x < layer.width; ++x) {
                const int64_t dx = int64_t(layer.left) + x;
                if (dx < 0 || dx >= width)
                    continue;
                const psdlite::pixel& p = layer.pixels[size_t(y) * size_t(layer.width) + size_t(x)];
                TexImage::PSDImage::RGBA& c = composite[size_t(dy) * size_t(width) + size_t(dx)];
                // The first layer is copied with its transparent pixels too; a later one is copied
                // only where it shows and the composite is still fully transparent.
                if (first || (p.a != 0 && c.a == 0)) {
                    c.a = p.a;
                    c.r = p.r;
                    c.g = p.g;
                    c.b = p.b;
                } else if (p.a != 0) {
                    // Red 200 with alpha 51 over red 100 gives about 100 * 0.8 + 200 * 0.2 = 120,
                    // the fraction being cut. The composite's alpha stays as it was.
                    const float a = p.a / 255.0f;
                    c.r = static_cast<uint8_t>(c.r * (1.0f - a) + p.r * a);
                    c.g = static_cast<uint8_t>(c.g * (1.0f - a) + p.g * a);
                    c.b = static_cast<uint8_t>(c.b * (1.0f - a) + p.b * a);
                }
            }
        }
        first = false;
    }
}

}  // namespace Resource
}  // namespace Tovra
