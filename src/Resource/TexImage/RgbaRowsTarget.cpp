/*
 * Widens palette indices into colour pixels: a table of 256 ready-made pixels lets each row be
 * converted with one four-byte copy per index.
 */
#include "Resource/TexImage/RgbaRowsTarget.h"

#include <cstring>

#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

void RgbaOfPalette(const TextureImagePalette& palette, uint8_t table[256 * 4]) {
    for (int i = 0; i < 256; ++i) {
        uint8_t* entry = table + 4 * i;
        palette.GetColor(i, entry[0], entry[1], entry[2]);
        entry[3] = 255;
    }
}

void ExpandIndexRow(const uint8_t* indices, int step, int width, const uint8_t table[256 * 4], uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        // Read before the copy: with 4 pixels and step 1 the last index is byte 15, inside output
        // bytes 12 to 15.
        const uint8_t index = indices[size_t(x) * size_t(step)];
        std::memcpy(out + size_t(x) * 4, table + 4 * index, 4);
    }
}

}  // namespace TexImage
}  // namespace Tovra
