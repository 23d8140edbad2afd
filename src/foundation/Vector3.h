#pragma once

#include "foundation/Matrix.h"

namespace Tovra {
namespace Math3D {

// A point or a direction in single precision.
class Vector3 {
public:
    float x, y, z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3(const Vector3& other) = default;

    // Writes only when a component differs.
    Vector3& operator=(const Vector3& other) {
        if (x != other.x || y != other.y || z != other.z) {
            x = other.x;
            y = other.y;
            z = other.z;
        }
        return *this;
    }

    bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool NotEquals(const Vector3& o) const { return x != o.x || y != o.y || z != o.z; }
    bool operator==(const Vector3& o) const { return Equals(o); }
    bool operator!=(const Vector3& o) const { return NotEquals(o); }

    Vector3& Add(Vector3& result, const Vector3& o) const {
        result = Vector3(x + o.x, y + o.y, z + o.z);
        return result;
    }
    Vector3& Scale(Vector3& result, float s) const {
        result = Vector3(x * s, y * s, z * s);
        return result;
    }
    Vector3& AddAssign(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& SubtractAssign(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& ScaleAssign(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // result = this x other; result may be this or other.
    Vector3& Cross(Vector3& result, const Vector3& o) const {
        result = Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
        return result;
    }

    // A length of exactly 0 leaves (0, 0, 0).
    void Normalize();

    // The point as (x, y, z, 1) times the matrix, divided by the resulting w; w of exactly 0 gives (0, 0, 0).
    void TransformCoord(const Matrix& mat);
    // The direction through the 3x3 part only: no translation, no division.
    void TransformNormal(const Matrix& mat);
};

inline Vector3& TransformCoord(Vector3& result, const Vector3& p, const Matrix& mat) {
    const float* m = mat.m;
    const Float4 h = p.x * LoadFloat4(m) + p.y * LoadFloat4(m + 4) + p.z * LoadFloat4(m + 8) + LoadFloat4(m + 12);
    const float w = h[3];
    if (w == 0.0f) {
        result = Vector3();
        return result;
    }
    const Float4 q = h / w;
    result = Vector3(q[0], q[1], q[2]);
    return result;
}

inline Vector3& TransformNormal(Vector3& result, const Vector3& d, const Matrix& mat) {
    const float* m = mat.m;
    result = Vector3(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                     d.x * m[2] + d.y * m[6] + d.z * m[10]);
    return result;
}

inline void Vector3::TransformCoord(const Matrix& mat) {
    Math3D::TransformCoord(*this, *this, mat);
}
inline void Vector3::TransformNormal(const Matrix& mat) {
    Math3D::TransformNormal(*this, *this, mat);
}

}  // namespace Math3D
}  // namespace Tovra
