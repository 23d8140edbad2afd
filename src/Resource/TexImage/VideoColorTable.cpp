/*
 * Turns NV12 video frames into 32-bit texels by table lookup, so the floating-point colour
 * arithmetic runs once per Y, U, V combination instead of once per pixel. ConvertNV12 checks its
 * arguments and the frame size before it fetches the shared table, whose first use pays for the
 * whole fill.
 */
#include "Resource/TexImage/VideoColorTable.h"

#include <memory>
#include <mutex>

namespace Tovra {
namespace TexImage {

namespace {

// Clamps before the cast, because converting an out-of-range double to an unsigned integer is
// undefined. The fraction is cut off: 254.9 becomes 254.
uint32_t Channel(double v) {
    return v < 0.0 ? 0u : v > 255.0 ? 255u : uint32_t(v);
}

}  // namespace

void FillVideoColorTable(uint32_t* table) {
    for (int y = 0; y < 256; ++y) {
        const double c = 1.164 * (y - 16);
        for (int u = 0; u < 256; ++u) {
            for (int v = 0; v < 256; ++v) {
                const double du = u - 128, dv = v - 128;
                const uint32_t r = Channel(c + 1.596 * dv);
                const uint32_t g = Channel(c - 0.813 * dv - 0.391 * du);
                const uint32_t b = Channel(c + 2.018 * du);
                table[(y << 16) | (u << 8) | v] = 0xFF000000u | (b << 16) | (g << 8) | r;
            }
        }
    }
}

const uint32_t* VideoColorTable() {
    // Every video computes the same values: one table for the process, filled once.
    static std::unique_ptr<uint32_t[]> table;
    static std::once_flag filled;
    // Threads arriving during the fill wait here, so none sees a half-filled table.
    std::call_once(filled, [] {
        table.reset(new uint32_t[size_t(1) << 24]);
        FillVideoColorTable(table.get());
    });
    return table.get();
}

bool ConvertNV12(const uint8_t* frame, size_t size, int width, int height, uint32_t* destination) {
    if (!frame || !destination || width <= 0 || height <= 0)
        return false;
    const size_t lumaBytes = size_t(width) * size_t(height);
    // Width 5 gives chroma rows of 6 bytes; with height 3 there are two of them, so the frame
    // needs 15 + 12 = 27 bytes.
    const size_t chromaRow = size_t(width + (width & 1));
    if (size < lumaBytes + chromaRow * size_t((height + 1) / 2))
        return false;
    const uint32_t* table = VideoColorTable();
    const uint8_t* chroma = frame + lumaBytes;
    for (int i = 0; i < height; ++i) {
        const uint8_t* luma = frame + size_t(i) * size_t(width);
        const uint8_t* pairs = chroma + size_t(i / 2) * chromaRow;
        uint32_t* out = destination + size_t(i) * size_t(width);
        for (int j = 0; j < width; ++j) {
            // Clearing the low bit makes columns 2 and 3 share the pair at byte 2.
            const uint8_t* pair = pairs + (j & ~1);
            out[j] = table[(uint32_t(luma[j]) << 16) | (uint32_t(pair[0]) << 8) | pair[1]];
        }
    }
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
