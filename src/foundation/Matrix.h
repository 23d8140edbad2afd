#pragma once

#include <cstring>

#include "foundation/MathSimd.h"

namespace Tovra {
namespace Math3D {

class Vector3;
class Quaternion;

// 4x4 single-precision matrix, row-major (element 4*r + c is row r, column c). Points are row vectors
// multiplied on the left (p * M), the translation sits in the fourth row, and A * B applies A first.
class Matrix {
public:
    float m[16];

    // The identity, which is also what every builder starts from.
    Matrix() { SetIdentity(); }
    Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
           float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33} {}
    Matrix(const Matrix& other) = default;

    // Compares raw words, so -0.0 differs from 0.0 and a NaN equals the same NaN.
    bool operator==(const Matrix& other) const { return std::memcmp(m, other.m, sizeof(m)) == 0; }
    bool operator!=(const Matrix& other) const { return !(*this == other); }

    // Writes only when some word differs.
    Matrix& operator=(const Matrix& other) {
        if (std::memcmp(m, other.m, sizeof(m)) != 0) {
            std::memcpy(m, other.m, sizeof(m));
        }
        return *this;
    }

    // One block copy: every default-made matrix and box runs this.
    void SetIdentity() {
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(m, kIdentity, sizeof(m));
    }

    // result = this * other; result may be this or other: every row of other is
    // read before the first store, and each row of this before its own.
    Matrix& Multiply(Matrix& result, const Matrix& other) const {
        const Float4 b0 = LoadFloat4(other.m), b1 = LoadFloat4(other.m + 4);
        const Float4 b2 = LoadFloat4(other.m + 8), b3 = LoadFloat4(other.m + 12);
        for (int r = 0; r < 4; ++r) {
            const float a0 = m[4 * r + 0], a1 = m[4 * r + 1], a2 = m[4 * r + 2], a3 = m[4 * r + 3];
            StoreFloat4(result.m + 4 * r, a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3);
        }
        return result;
    }

    void Transpose();
    float Determinant() const;
    // Leaves the matrix unchanged when the determinant is exactly 0.
    void Invert();
    Matrix Inverse() const;
    // True only for the bitwise identity: an element of -0.0 fails.
    bool IsIdentity() const;
    // Replaces the scale of the three axis rows, keeping rotation and translation.
    void SetScale(float sx, float sy, float sz);
    // False when a scale component is exactly 0; the rotation output is then left untouched.
    bool Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale) const;

    // Builders: each overwrites the whole matrix.
    Matrix& Translation(float x, float y, float z);
    Matrix& Scaling(float sx, float sy, float sz);
    Matrix& RotationX(float angle);
    Matrix& RotationY(float angle);
    Matrix& RotationZ(float angle);
    Matrix& RotationAxis(const Vector3& axis, float angle);
    Matrix& RotationQuaternion(const Quaternion& q);
    // Roll about z first, then pitch about x, then yaw about y.
    Matrix& RotationYawPitchRoll(float yaw, float pitch, float roll);
    Matrix& FromScaleRotationTranslation(const Vector3& scale, const Quaternion& rotation,
                                         const Vector3& translation);
    Matrix& LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);
    Matrix& LookAtRH(const Vector3& eye, const Vector3& target, const Vector3& up);
    Matrix& LookAlong(const Vector3& direction, const Vector3& eye);
    // Width and height of the view volume at the near plane; depth maps to 0 at near, 1 at far.
    Matrix& OrthoLH(float w, float h, float zn, float zf);
    Matrix& OrthoRH(float w, float h, float zn, float zf);
    Matrix& PerspectiveLH(float w, float h, float zn, float zf);
    Matrix& PerspectiveRH(float w, float h, float zn, float zf);
};

}  // namespace Math3D
}  // namespace Tovra
