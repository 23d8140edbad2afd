#pragma once

namespace Tovra {
namespace Math3D {

class Vector3;
class Matrix;

// Rotation as (x, y, z, w), vector part first; the identity is (0, 0, 0, 1).
class Quaternion {
public:
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(const Quaternion& other) = default;

    // Writes only when a component differs.
    Quaternion& operator=(const Quaternion& o) {
        if (x != o.x || y != o.y || z != o.z || w != o.w) {
            x = o.x;
            y = o.y;
            z = o.z;
            w = o.w;
        }
        return *this;
    }

    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    // result = rotate by this, then by other (the row-vector order of matrices); result may alias either.
    Quaternion& Multiply(Quaternion& result, const Quaternion& o) const {
        result = Quaternion(x * o.w + o.x * w + z * o.y - y * o.z, y * o.w - z * o.x + o.y * w + o.z * x,
                            z * o.w + y * o.x - o.y * x + o.z * w, w * o.w - x * o.x - y * o.y - z * o.z);
        return result;
    }

    // Rotation about z, then x, then y (the RotationYawPitchRoll order); not normalised.
    Quaternion& FromEulerRadians(float ax, float ay, float az);
    Quaternion& FromEulerDegrees(float ax, float ay, float az);
    // Rotation about x, then z, then y; normalised. Deliberately another order than FromEulerRadians.
    Quaternion& FromEulerVector(const Vector3& radians);
    // Inverts FromEulerRadians; every angle lies in [0, 2*pi).
    Vector3 ToEuler() const;
    Quaternion& FromAxisAngle(const Vector3& axis, float angle);
    // Takes the rotation from the upper 3x3 part.
    Quaternion& FromMatrix(const Matrix& mat);
    // In place; a zero quaternion becomes (0, 0, 0, 0).
    Quaternion& Inverse();

    // Shortest-arc interpolation, normalised; nearly parallel inputs blend linearly.
    static Quaternion& Slerp(Quaternion& result, const Quaternion& q1, const Quaternion& q2, float t);
    static Quaternion& Squad(Quaternion& result, const Quaternion& q1, const Quaternion& a,
                             const Quaternion& b, const Quaternion& c, float t);
};

}  // namespace Math3D
}  // namespace Tovra
