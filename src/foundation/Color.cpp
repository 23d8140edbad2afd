#include "foundation/Color.h"

namespace Tovra {
namespace Math3D {

Color& Color::FromPackedRGB(uint32_t packed) {
    // 1/255 rounded to single precision, so that 255 gives exactly 1.0.
    const float unit = static_cast<float>(1.0 / 255.0);
    *this = Color(static_cast<float>(packed & 0xFFu) * unit, static_cast<float>((packed >> 8) & 0xFFu) * unit,
                  static_cast<float>((packed >> 16) & 0xFFu) * unit, 1.0f);
    return *this;
}

}  // namespace Math3D
}  // namespace Tovra
