#include "Resource/TexImage/ImageLimits.h"

#include "foundation/Debugger.h"

namespace Tovra {
namespace TexImage {

bool AcceptImageSize(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (FitsImageLimits(width, height, bytesPerPixel))
        return true;
    Debugger::LogFiltered(Debugger::LogResourceLoadError,
                          "Image %lld x %lld is larger than a texture can hold (%lld texels a side, %lld MB)",
                          static_cast<long long>(width), static_cast<long long>(height),
                          static_cast<long long>(kMaxImageSide),
                          static_cast<long long>(kMaxImageBytes >> 20));
    return false;
}

}  // namespace TexImage
}  // namespace Tovra
