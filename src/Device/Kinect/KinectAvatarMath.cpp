/*
 * Stateless float arithmetic on vectors and quaternions. Axes and turns go through the engine's
 * Matrix: a quaternion becomes a matrix whose rows are read, or an axis and angle become a matrix
 * that is decomposed into a quaternion. AvatarTurn and AvatarAngleBetween catch a zero vector
 * before they would divide by its length.
 */
#include "Device/Kinect/KinectAvatarMath.h"

#include <algorithm>
#include <cmath>

#include "foundation/Matrix.h"

namespace Tovra {
namespace Device {

using Math3D::Quaternion;
using Math3D::Vector3;

float AvatarDot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float AvatarLength(const Vector3& v) {
    return std::sqrt(AvatarDot(v, v));
}

Vector3 AvatarCross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vector3 AvatarAxisX(const Quaternion& q) {
    Math3D::Matrix m;
    m.RotationQuaternion(q);
    return Vector3(m.m[0], m.m[1], m.m[2]);
}

Vector3 AvatarAxisY(const Quaternion& q) {
    Math3D::Matrix m;
    m.RotationQuaternion(q);
    return Vector3(m.m[4], m.m[5], m.m[6]);
}

Quaternion AvatarTurn(float angle, const Vector3& axis) {
    const float length = AvatarLength(axis);
    // Negated so that a length that is not a number also ends here; the second test stops an
    // infinite one.
    if (!(length > 0.0f) || !std::isfinite(length))
        return Quaternion();
    const Vector3 unit(axis.x / length, axis.y / length, axis.z / length);
    Math3D::Matrix m;
    m.RotationAxis(unit, angle);
    Vector3 translation, scale;
    Quaternion rotation;
    if (!m.Decompose(translation, rotation, scale))
        return Quaternion();
    return rotation;
}

// The order of the factors matters. A quarter turn about z, (0, 0, 0.707, 0.707), times itself
// gives z = 1 and w = 0, a half turn.
Quaternion AvatarProduct(const Quaternion& a, const Quaternion& b) {
    return Quaternion(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// The result is in radians, from 0 to pi: (1, 0, 0) and (0, 2, 0) give acos(0 / 2), about 1.571.
float AvatarAngleBetween(const Vector3& u, const Vector3& d) {
    const float lengths = AvatarLength(u) * AvatarLength(d);
    if (!(lengths > 0.0f))
        return 0.0f;
    // Rounding can carry the quotient just past 1, whose arc cosine is not a number.
    const float cosine = std::max(-1.0f, std::min(1.0f, AvatarDot(u, d) / lengths));
    return std::acos(cosine);
}

}  // namespace Device
}  // namespace Tovra
