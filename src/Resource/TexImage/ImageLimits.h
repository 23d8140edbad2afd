#pragma once
// Upper bounds on decoded sizes. Image headers come from files and are not trusted: a
// size beyond these is refused before anything is allocated.
#include <cstdint>

namespace Tovra {
namespace TexImage {

constexpr int64_t kMaxImageSide = 65536;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing builds keep each input fast: a tiny file may not claim a gigabyte picture.
constexpr int64_t kMaxImageBytes = int64_t(1) << 24;
#else
constexpr int64_t kMaxImageBytes = int64_t(1) << 30;
#endif

// True when width x height pixels of bytesPerPixel bytes stay within the limits.
inline bool FitsImageLimits(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide || bytesPerPixel < 0) {
        return false;
    }
    return width * height * bytesPerPixel <= kMaxImageBytes;
}

}  // namespace TexImage
}  // namespace Tovra
