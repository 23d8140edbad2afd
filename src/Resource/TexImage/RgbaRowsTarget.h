#pragma once
// Memory a reader decodes into directly instead of into its own pixels: R, G, B, A bytes a pixel
// (A 255 where the file has no alpha the reader keeps), rows top-down, width * 4 bytes each.
#include <cstdint>

namespace Tovra {
namespace TexImage {

class TextureImagePalette;

class RgbaRowsTarget {
public:
    virtual ~RgbaRowsTarget() = default;
    // The rows for a picture of that size, or null to have the reader fill its own pixels as usual.
    // Asked once the size passed the reader's checks; what is returned may hold anything.
    virtual uint8_t* Rows(int width, int height) = 0;
};

// The R, G, B, A bytes of all 256 indices of a table (indices it lacks are black), alpha 255.
void RgbaOfPalette(const TextureImagePalette& palette, uint8_t table[256 * 4]);

// Turns one row of indices (each the first byte of step bytes) into R, G, B, A bytes of the table.
// The indices may lie in the last width * step bytes of the output row itself: each output pixel is
// written after its index was read and before any later index is overwritten (step is 1 or 2).
void ExpandIndexRow(const uint8_t* indices, int step, int width, const uint8_t table[256 * 4], uint8_t* out);

}  // namespace TexImage
}  // namespace Tovra
