#pragma once
// Floats made whole for the GUI's pixels and sizes. A saved record or a font can hold any float:
// one beyond the int range saturates and NaN gives 0, where a plain conversion is undefined.
#include <cmath>
#include <limits>

namespace Tovra {
namespace Gui {

// The value with its fraction cut off, saturated to the int range; NaN gives 0.
inline int SaturatedInt(float value) {
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return value == value ? static_cast<int>(value) : 0;
}

// Rounded half away from zero.
inline int RoundedInt(float value) {
    return SaturatedInt(std::round(value));
}

// floor(value + 0.5): halves round upwards.
inline int FloorHalfInt(float value) {
    return SaturatedInt(std::floor(value + 0.5f));
}

// The even number at or above the value; the largest int, odd, gives the even one below it.
inline int EvenAtOrAbove(int value) {
    if ((value & 1) == 0) {
        return value;
    }
    return value < std::numeric_limits<int>::max() ? value + 1 : value - 1;
}

}  // namespace Gui
}  // namespace Tovra
