/*
 * Divides a 3D vector by its length in place: (3, 0, 4) becomes (0.6, 0, 0.8).
 */
#include "foundation/Vector3.h"

#include <cmath>

namespace Tovra {
namespace Math3D {

void Vector3::Normalize() {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
}

}  // namespace Math3D
}  // namespace Tovra
