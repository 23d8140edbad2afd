#pragma once
// NV12 to 32-bit colour through one process-wide table of 2^24 entries, indexed by
// (Y << 16) | (U << 8) | V, whose entries hold the bytes R, G, B, 255 in memory.
#include <cstddef>
#include <cstdint>

namespace Tovra {
namespace TexImage {

// The table, filled on first use; every caller gets the same one.
const uint32_t* VideoColorTable();
// Fills a table of 2^24 entries (the work behind VideoColorTable).
void FillVideoColorTable(uint32_t* table);

// Converts a tight NV12 frame (luminance rows, then (height + 1) / 2 rows of U, V pairs, each
// row width rounded up to even bytes) into width x height texels, row 0 at the top. False,
// writing nothing, when the frame is smaller than such a frame.
bool ConvertNV12(const uint8_t* frame, size_t size, int width, int height, uint32_t* destination);

}  // namespace TexImage
}  // namespace Tovra
