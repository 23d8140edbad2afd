#pragma once
// What a texture load does after its reader, without the GPU: a picture whose sides are
// both not powers of two is resampled to the powers of two below them, the result becomes
// 32-bit texels, and the texels the mip-map atlas.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/Texture/Base/ConvertedImageCache.h"
#include "Resource/Texture/Base/MipAtlas.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "foundation/Debugger.h"

namespace FuzzTexturePath {

using namespace Tovra;

// Log lines of refused inputs would only slow the run.
inline void Quiet() {
    Debugger::LogMask = 0;
}

// The readers run with the engine's own limits, so their allocations are checked by the
// run's memory caps at full size. The steps after them cost time in proportion to the
// picture, which under the sanitizers is minutes for a picture of the engine's largest
// size: they run on pictures up to 16 M texels.
inline bool Affordable(int w, int h) {
    return w > 0 && h > 0 && int64_t(w) * int64_t(h) <= int64_t(4096) * 4096;
}

inline void BuildAtlas(const std::vector<uint32_t>& texels, int w, int h, bool hdr) {
    Resource::MipAtlas atlas;
    if (Affordable(w, h) && texels.size() == size_t(w) * size_t(h))
        Resource::BuildMipAtlas(texels.data(), w, h, 0.25f, hdr, atlas);
}

// Source is any image kind ResampleImage reads; texelsOfSource fills the texels of the
// picture as read when no conversion is made.
template <class Source, class TexelsOfSource>
void Run(const Source& source, int w, int h, TexelsOfSource texelsOfSource) {
    if (!Affordable(w, h))
        return;
    std::vector<uint32_t> texels;
    if (Resource::ConvertedImageCache::NeedsConversion(w, h)) {
        TexImage::TextureImageBase converted;
        if (TexImage::ResampleImage(source, converted, Resource::ConvertedImageCache::PowerOfTwoBelow(w),
                                    Resource::ConvertedImageCache::PowerOfTwoBelow(h))) {
            Resource::TexelsOfImage(converted, texels);
            BuildAtlas(texels, converted.GetWidth(), converted.GetHeight(), false);
            return;
        }
    }
    texelsOfSource(texels);
    BuildAtlas(texels, w, h, false);
}

// A reader of streams (GIF, PNG, JPEG) through the path; with write, its writer on small
// pictures afterwards (writing is no part of a load, so large pictures skip it).
// The same bytes decoded straight into texel rows, as the texture loader does when no conversion is
// needed: the answer must be the image path's, and so must the texels where both decode.
template <class Image>
void CompareDecodingIntoTexels(const uint8_t* data, size_t size, bool imageLoaded, const Image& image) {
    Resource::TexelBuffer texels;
    Resource::TexelRowsTarget rows(texels, [](int w, int h) { return Affordable(w, h); });
    TexImage::MemoryImageStream in(data, size);
    Image direct;
    direct.DecodeInto(&rows);
    const bool directLoaded = direct.LoadFromStream(in);
    if (directLoaded != imageLoaded)
        __builtin_trap();
    if (!directLoaded || !rows.Taken())
        return;
    std::vector<uint32_t> expected;
    Resource::TexelsOfImage(image, expected);
    if (rows.Width() != image.GetWidth() || rows.Height() != image.GetHeight() ||
        !std::equal(expected.begin(), expected.end(), texels.begin(), texels.end()))
        __builtin_trap();
}

template <class Image>
void RunStreamImage(const uint8_t* data, size_t size, bool write) {
    Quiet();
    TexImage::MemoryImageStream in(data, size);
    Image image;
    const bool loaded = image.LoadFromStream(in);
    CompareDecodingIntoTexels(data, size, loaded, image);
    if (!loaded)
        return;
    Run(image, image.GetWidth(), image.GetHeight(),
        [&](std::vector<uint32_t>& texels) { Resource::TexelsOfImage(image, texels); });
    if (write && image.GetWidth() * int64_t(image.GetHeight()) <= 4096 * 64) {
        TexImage::MemoryImageStream out;
        image.SaveToStream(out);
    }
}

}  // namespace FuzzTexturePath
