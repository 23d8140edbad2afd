#pragma once
// Upper bounds on decoded sizes. Image headers come from files and are not trusted: a
// size beyond these is refused before anything is allocated.
#include <cstdint>

namespace Tovra {
namespace TexImage {

// The widest and tallest 2-D texture the GPU layer can hold.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImageBytes = int64_t(1) << 30;
// Every picture ends up as 32-bit texels for the GPU, whatever its own depth.
constexpr int64_t kTexelBytes = 4;

// True when width x height pixels of bytesPerPixel bytes, and the texel array made from
// them, stay within the limits.
inline bool FitsImageLimits(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide || bytesPerPixel < 0) {
        return false;
    }
    const int64_t perPixel = bytesPerPixel > kTexelBytes ? bytesPerPixel : kTexelBytes;
    return width * height * perPixel <= kMaxImageBytes;
}

// FitsImageLimits for the size a file's header claims; a refusal is logged (resource load
// errors), so that a user learns why the texture is the fallback.
bool AcceptImageSize(int64_t width, int64_t height, int64_t bytesPerPixel);

// Uncompressed data, whose size follows from the header: a file holding less than half of
// the bytes its picture needs is refused before the picture is allocated (a file cut short
// in its last rows still loads, the missing rows zero). Refusals are logged as above.
bool AcceptImageData(int64_t heldBytes, int64_t neededBytes);

// Run-length and compressed data: the decoded bytes cannot exceed the file's bytes times
// the format's largest expansion, expansionNum / expansionDen decoded bytes a file byte.
bool AcceptImageExpansion(int64_t fileBytes, int64_t decodedBytes, int64_t expansionNum,
                          int64_t expansionDen);

// Compressed data that passed the checks above may still end, or break, early: a picture of
// which the data decoded less than half (counted in units, "rows" or "pixels") is refused and
// logged as above, as a header-only file is.
bool AcceptDecodedPart(int64_t decoded, int64_t needed, const char* units);

}  // namespace TexImage
}  // namespace Tovra
