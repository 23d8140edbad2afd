/*
 * A plain value of four floats, compared exactly and without tolerance, so a vector holding a NaN
 * is unequal even to itself.
 */
#pragma once

namespace Tovra {
namespace Math3D {

class Vector4 {
public:
    float x, y, z, w;

    Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vector4(const Vector4& other) = default;

    // Writes only when a component differs.
    Vector4& operator=(const Vector4& o) {
        if (x != o.x || y != o.y || z != o.z || w != o.w) {
            x = o.x;
            y = o.y;
            z = o.z;
            w = o.w;
        }
        return *this;
    }

    bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // Defined as the negation of ==, so the two stay opposite for NaN as well.
    bool operator!=(const Vector4& o) const { return !(*this == o); }
};

}  // namespace Math3D
}  // namespace Tovra
