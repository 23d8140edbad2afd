/*
 * Scales a 2D vector to unit length in place, measuring in double so that large components do not
 * overflow when squared.
 */
#include "foundation/Vector2.h"

#include <cmath>

namespace Tovra {
namespace Math3D {

void Vector2::Normalize() {
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
    if (length <= 0.0001f) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    x /= length;
    y /= length;
}

}  // namespace Math3D
}  // namespace Tovra
