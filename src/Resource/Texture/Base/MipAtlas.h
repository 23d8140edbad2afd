#pragma once
// The engine's own mip-map atlas: level 0 is the image with wrapped borders, and every
// smaller level sits to the right of the previous one, bottom-aligned, so that shaders
// can filter across the image's edges without hardware mip maps.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Resource {

struct MipAtlas {
    int width = 0;  // of the whole atlas
    int height = 0;
    int mipCount = 0;   // levels built after level 0
    int lastWidth = 0;  // size of the last level built
    int lastHeight = 0;
    std::vector<uint32_t> texels;  // width x height, rows top-down
};

// The atlas size for an image of w x h texels.
int MipAtlasWidth(int w);
int MipAtlasHeight(int h);

// Builds the atlas of a w x h image (rows top-down, 32-bit texels). Plain texels average
// their four bytes; shared-exponent texels (hdr) average their 9, 9, 9 and 5-bit fields.
bool BuildMipAtlas(const uint32_t* image, int w, int h, float borderFraction, bool hdr, MipAtlas& atlas);

}  // namespace Resource
}  // namespace Tovra
