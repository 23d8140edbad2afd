/*
 * Builds and inverts 4x4 matrices for row vectors. The builders overwrite the object they are
 * called on and return it; the simple ones start from the identity and fill in only what differs,
 * the composite ones multiply simpler matrices made in locals. Because points multiply from the
 * left, each row of the upper 3x3 is the image of one axis, which is the way to read the signs in
 * the rotations. Angles are in radians. The view and projection builders come in left-handed and
 * right-handed forms, where points in front have positive and negative view z.
 */
#include "foundation/Matrix.h"

#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <cmath>

namespace Tovra {
namespace Math3D {
namespace {

float MatrixSin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float MatrixCos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The four-dimensional cross product v of rows a, b, c: v . d is the determinant of the rows (d, a, b, c).
void Cross4(float v[4], const float* a, const float* b, const float* c) {
    // Each component is the 3x3 determinant left when its own column is struck out, with signs +,
    // -, +, -. For the last three identity rows the result is (1, 0, 0, 0).
    v[0] = a[1] * (b[2] * c[3] - c[2] * b[3]) - a[2] * (b[1] * c[3] - c[1] * b[3]) +
           a[3] * (b[1] * c[2] - b[2] * c[1]);
    v[1] = -(a[0] * (b[2] * c[3] - c[2] * b[3]) - a[2] * (b[0] * c[3] - c[0] * b[3]) +
             a[3] * (b[0] * c[2] - c[0] * b[2]));
    v[2] = a[0] * (b[1] * c[3] - c[1] * b[3]) - a[1] * (b[0] * c[3] - c[0] * b[3]) +
           a[3] * (b[0] * c[1] - c[0] * b[1]);
    v[3] = -(a[0] * (b[1] * c[2] - c[1] * b[2]) - a[1] * (b[0] * c[2] - c[0] * b[2]) +
             a[2] * (b[0] * c[1] - c[0] * b[1]));
}

// Keeps the row's direction and makes scale its length: (0, 3, 4) with scale 10 becomes (0, 6, 8).
// The fourth element is not touched.
void NormalizeRow(float* row, float scale) {
    Vector3 v(row[0], row[1], row[2]);
    v.Normalize();
    row[0] = v.x * scale;
    row[1] = v.y * scale;
    row[2] = v.z * scale;
}

}  // namespace

void Matrix::Transpose() {
    for (int r = 0; r < 4; ++r) {
        // Starting right of the diagonal swaps each pair once; starting at 0 would swap each pair
        // twice and restore the matrix.
        for (int c = r + 1; c < 4; ++c) {
            const float t = m[4 * r + c];
            m[4 * r + c] = m[4 * c + r];
            m[4 * c + r] = t;
        }
    }
}

float Matrix::Determinant() const {
    float v[4];
    // Expands along row 0. Invert finds its determinant by another route, so rounding can make the
    // two differ slightly.
    Cross4(v, m + 4, m + 8, m + 12);
    return m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3];
}

void Matrix::Invert() {
    // Cofactors from the twelve 2x2 minors of the upper and lower row pairs: the
    // determinant falls out of them, and one reciprocal replaces sixteen divides.
    const float* a = m;
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    // For the diagonal (2, 3, 4, 1), s0 is 6, c5 is 4 and the other products vanish, so d is 24;
    // output element 0 is then 3 * 4 / 24 = 0.5.
    const float d = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact 0 stops here; a tiny d still goes through and gives very large elements.
    if (d == 0.0f) {
        return;
    }
    const float r = 1.0f / d;
    // Each output row is one signed sum over columns of the input taken in the
    // row order (1, 0, 3, 2), against the minors of the other row pair: the
    // same products and sums as element by element, four at a time.
    const Float4 v0 = {a[4], a[0], a[12], a[8]};
    const Float4 v1 = {a[5], a[1], a[13], a[9]};
    const Float4 v2 = {a[6], a[2], a[14], a[10]};
    const Float4 v3 = {a[7], a[3], a[15], a[11]};
    const Float4 k0 = {c0, c0, s0, s0}, k1 = {c1, c1, s1, s1}, k2 = {c2, c2, s2, s2};
    const Float4 k3 = {c3, c3, s3, s3}, k4 = {c4, c4, s4, s4}, k5 = {c5, c5, s5, s5};
    // The alternating cofactor signs: output element 1, for instance, is -(a[1] * c5 - a[2] * c4 +
    // a[3] * c3) * r.
    const Float4 even = {1.0f, -1.0f, 1.0f, -1.0f}, odd = {-1.0f, 1.0f, -1.0f, 1.0f};
    // From here on m, which a points to, is overwritten; all sixteen inputs must already be in v0
    // to v3.
    StoreFloat4(m + 0, even * (v1 * k5 - v2 * k4 + v3 * k3) * r);
    StoreFloat4(m + 4, odd * (v0 * k5 - v2 * k2 + v3 * k1) * r);
    StoreFloat4(m + 8, even * (v0 * k4 - v1 * k2 + v3 * k0) * r);
    StoreFloat4(m + 12, odd * (v0 * k3 - v1 * k1 + v2 * k0) * r);
}

Matrix Matrix::Inverse() const {
    // For a determinant of 0 the caller gets a plain copy of this matrix, with no sign of the
    // failure.
    Matrix copy(*this);
    copy.Invert();
    return copy;
}

bool Matrix::IsIdentity() const {
    // There is no tolerance, so a product that misses the identity by rounding does not count.
    return *this == Matrix();
}

void Matrix::SetScale(float sx, float sy, float sz) {
    NormalizeRow(m + 0, sx);
    NormalizeRow(m + 4, sy);
    NormalizeRow(m + 8, sz);
}

bool Matrix::Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale) const {
    translation = Vector3(m[12], m[13], m[14]);
    scale = Vector3(std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]),
                    std::sqrt(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]),
                    std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]));
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        return false;
    }
    rotation.FromMatrix(*this);
    return true;
}

Matrix& Matrix::Translation(float x, float y, float z) {
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return *this;
}

Matrix& Matrix::Scaling(float sx, float sy, float sz) {
    SetIdentity();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    return *this;
}

Matrix& Matrix::RotationX(float angle) {
    SetIdentity();
    const float c = MatrixCos(angle), s = MatrixSin(angle);
    // A quarter turn takes +y to +z.
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    return *this;
}

Matrix& Matrix::RotationY(float angle) {
    SetIdentity();
    const float c = MatrixCos(angle), s = MatrixSin(angle);
    // A quarter turn takes +z to +x and so +x to -z, which puts the minus in row 0.
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
    return *this;
}

Matrix& Matrix::RotationZ(float angle) {
    SetIdentity();
    const float c = MatrixCos(angle), s = MatrixSin(angle);
    // A quarter turn takes +x to +y.
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    return *this;
}

Matrix& Matrix::RotationAxis(const Vector3& axis, float angle) {
    Vector3 n = axis;
    n.Normalize();
    const float x = n.x, y = n.y, z = n.z;
    const float c = MatrixCos(angle), s = MatrixSin(angle), k = 1.0f - c;
    SetIdentity();
    // With the axis (0, 0, 1) these terms reduce to RotationZ: m[0] = c, m[1] = s, m[10] = k + c =
    // 1.
    m[0] = k * x * x + c;
    m[1] = k * x * y + z * s;
    m[2] = k * x * z - y * s;
    m[4] = k * x * y - z * s;
    m[5] = k * y * y + c;
    m[6] = k * y * z + x * s;
    m[8] = k * x * z + y * s;
    m[9] = k * y * z - x * s;
    m[10] = k * z * z + c;
    return *this;
}

Matrix& Matrix::RotationQuaternion(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    SetIdentity();
    // Holds for a unit quaternion; other lengths do not give a pure rotation. A quarter turn about
    // z has z * z = w * z = 0.5, so m[0] is 0 and m[1] is 1, as in RotationZ.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    return *this;
}

Matrix& Matrix::RotationYawPitchRoll(float yaw, float pitch, float roll) {
    Matrix rz, rx, ry;
    rz.RotationZ(roll);
    rx.RotationX(pitch);
    ry.RotationY(yaw);
    rz.Multiply(*this, rx);
    // Here this matrix is both left operand and result, which Multiply allows.
    return Multiply(*this, ry);
}

Matrix& Matrix::FromScaleRotationTranslation(const Vector3& scale, const Quaternion& rotation,
                                             const Vector3& translation) {
    Matrix s, r;
    s.Scaling(scale.x, scale.y, scale.z);
    r.RotationQuaternion(rotation);
    s.Multiply(*this, r);
    // The product's fourth row is still (0, 0, 0, 1), so storing the translation there equals
    // multiplying by a translation matrix last; it is neither scaled nor rotated.
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
    return *this;
}

Matrix& Matrix::LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    Vector3 z(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    z.Normalize();
    Vector3 x, y;
    // An up parallel to the view direction has a zero cross product and leaves no sideways axis.
    up.Cross(x, z);
    z.Cross(y, x);
    x.Normalize();
    y.Normalize();
    *this = Matrix(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -Dot(x, eye), -Dot(y, eye),
                   -Dot(z, eye), 1.0f);
    // The axes stand in the columns, so a point is dotted with each; the fourth row subtracts the
    // eye's own dot products, which sends the eye to the origin.
    return *this;
}

Matrix& Matrix::LookAtRH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    Vector3 z(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    z.Normalize();
    Vector3 x, y;
    up.Cross(x, z);
    z.Cross(y, x);
    x.Normalize();
    y.Normalize();
    *this = Matrix(-x.x, y.x, -z.x, 0.0f, -x.y, y.y, -z.y, 0.0f, -x.z, y.z, -z.z, 0.0f, Dot(x, eye),
                   -Dot(y, eye), Dot(z, eye), 1.0f);
    // Same axes as LookAtLH with x and z negated: a target 5 units ahead gets z = -5 instead of 5.
    return *this;
}

Matrix& Matrix::LookAlong(const Vector3& direction, const Vector3& eye) {
    // Near the vertical, the usual y up would be almost parallel to the view, so x takes over. The
    // limits are absolute and presume a direction of about unit length.
    const bool nearlyVertical = std::fabs(direction.x) < 0.01f && std::fabs(direction.z) < 0.01f;
    const Vector3 up = nearlyVertical ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 target(eye.x + direction.x, eye.y + direction.y, eye.z + direction.z);
    return LookAtLH(eye, target, up);
}

Matrix& Matrix::OrthoLH(float w, float h, float zn, float zf) {
    SetIdentity();
    m[0] = 2.0f / w;
    m[5] = 2.0f / h;
    // With zn = 1 and zf = 101, z = 1 gives 0.01 - 0.01 = 0 and z = 101 gives 1.01 - 0.01 = 1.
    m[10] = 1.0f / (zf - zn);
    m[14] = zn / (zn - zf);
    return *this;
}

Matrix& Matrix::OrthoRH(float w, float h, float zn, float zf) {
    SetIdentity();
    m[0] = 2.0f / w;
    m[5] = 2.0f / h;
    m[10] = 1.0f / (zn - zf);
    m[14] = zn / (zn - zf);
    return *this;
}

Matrix& Matrix::PerspectiveLH(float w, float h, float zn, float zf) {
    SetIdentity();
    m[0] = 2.0f * zn / w;
    m[5] = 2.0f * zn / h;
    m[10] = zf / (zf - zn);
    m[14] = zn * zf / (zn - zf);
    // Copies view z into the output w, so the later divide by w shrinks distant points; m[15] must
    // be 0 to keep w equal to z.
    m[11] = 1.0f;
    m[15] = 0.0f;
    return *this;
}

Matrix& Matrix::PerspectiveRH(float w, float h, float zn, float zf) {
    SetIdentity();
    m[0] = 2.0f * zn / w;
    m[5] = 2.0f * zn / h;
    m[10] = zf / (zn - zf);
    m[14] = zn * zf / (zn - zf);
    // View z is negative in front of the eye, so w takes -z to stay positive there.
    m[11] = -1.0f;
    m[15] = 0.0f;
    return *this;
}

}  // namespace Math3D
}  // namespace Tovra
