/*
 * Lays out an image and its smaller levels in one texel array. BuildMipAtlas first copies the
 * image with wrapped borders to the upper left, then makes each next level by averaging 2 x 2
 * blocks of the level before it, read back from the same array. Positions outside the atlas are
 * skipped on both reading and writing, so wide borders are cut off.
 */
#include "Resource/Texture/Base/MipAtlas.h"

#include <cstddef>

#include "Resource/TexImage/ImageLimits.h"

namespace Tovra {
namespace Resource {

namespace {

// Maps a border coordinate to the opposite edge: with size 8, -2 gives 6 and 9 gives 1. With size
// 2, -5 becomes -3, then -1, then 1. The size must be above 0.
int Wrap(int v, int size) {
    if (v < 0)
        v += size;
    else if (v >= size)
        v -= size;
    // Borders wider than the image (tiny images) wrap more than once.
    v %= size;
    return v < 0 ? v + size : v;
}

// Field layouts: four bytes, or the 9/9/9/5 bits of a shared-exponent texel.
const int kByteShift[4] = {0, 8, 16, 24};
const uint32_t kByteMask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
const int kHdrShift[4] = {0, 9, 18, 27};
const uint32_t kHdrMask[4] = {0x1FF, 0x1FF, 0x1FF, 0x1F};

// Averages each bit field on its own, so no carry crosses into the next one; fractions are dropped
// (1, 2, 2, 2 gives 1). The count must not be 0.
uint32_t Average(const uint32_t* texels, int count, bool hdr) {
    const int* shift = hdr ? kHdrShift : kByteShift;
    const uint32_t* mask = hdr ? kHdrMask : kByteMask;
    uint32_t out = 0;
    for (int f = 0; f < 4; ++f) {
        uint32_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (texels[i] >> shift[f]) & mask[f];
        out |= ((sum / uint32_t(count)) & mask[f]) << shift[f];
    }
    return out;
}

}  // namespace

// Room for a border of a quarter on each side (w x 1.5), doubled because the halving levels beside
// it add up to less than that width again.
int MipAtlasWidth(int w) {
    return static_cast<int>(2.0 * w * 1.5);
}

int MipAtlasHeight(int h) {
    return static_cast<int>(h * 1.5);
}

bool BuildMipAtlas(const uint32_t* image, int w, int h, float borderFraction, bool hdr, MipAtlas& atlas) {
    atlas = MipAtlas();
    if (!image || w <= 0 || h <= 0)
        return false;
    const int aw = MipAtlasWidth(w);
    const int ah = MipAtlasHeight(h);
    if (aw <= 0 || ah <= 0 || !TexImage::FitsImageLimits(aw, ah, 4))
        return false;
    atlas.width = aw;
    atlas.height = ah;
    atlas.texels.assign(size_t(aw) * size_t(ah), 0);
    uint32_t* out = atlas.texels.data();
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < aw && y < ah; };

    const int bx = static_cast<int>(w * borderFraction);
    const int by = static_cast<int>(h * borderFraction);
    int wk = w + 2 * bx, hk = h + 2 * by, xk = 0, yk = 0;
    for (int j = 0; j < hk; ++j) {
        const uint32_t* row = image + size_t(Wrap(j - by, h)) * size_t(w);
        for (int i = 0; i < wk; ++i) {
            if (inside(i, j))
                out[size_t(j) * aw + i] = row[Wrap(i - bx, w)];
        }
    }
    atlas.lastWidth = wk;
    atlas.lastHeight = hk;
    if (hk < 2)
        return true;
    while (wk > 1) {
        // An odd size loses its last column or row: 3 x 3 shrinks to 1 x 1.
        const int wn = wk / 2, hn = hk / 2;
        // Starting half a level lower lines up the bottoms. An 8 x 8 image with a fraction of 0.25
        // gives 12 x 12 at (0, 0), 6 x 6 at (12, 6) and 3 x 3 at (18, 9).
        const int xn = xk + wk, yn = yk + hk / 2;
        for (int y = 0; y < hn; ++y) {
            for (int x = 0; x < wn; ++x) {
                uint32_t block[4];
                int count = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = 2 * x + dx, sy = 2 * y + dy;
                        if (sx < wk && sy < hk && inside(xk + sx, yk + sy))
                            block[count++] = out[size_t(yk + sy) * aw + xk + sx];
                    }
                }
                if (count > 0 && inside(xn + x, yn + y))
                    out[size_t(yn + y) * aw + xn + x] = Average(block, count, hdr);
            }
        }
        ++atlas.mipCount;
        atlas.lastWidth = wn;
        atlas.lastHeight = hn;
        wk = wn;
        hk = hn;
        xk = xn;
        yk = yn;
        if (hk <= 1)
            break;
    }
    return true;
}

}  // namespace Resource
}  // namespace Tovra
