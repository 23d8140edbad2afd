/*
 * Supplies the curve editors with component-wise vector arithmetic as free functions that return
 * their result by value and leave the caller's arguments unchanged.
 */
#pragma once
// Small vector arithmetic of the curve editors (the engine's vectors have no operators).
#include <cmath>

#include "foundation/Matrix.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Animation {
namespace CurveVectors {

using Math3D::Vector3;

inline Vector3 Plus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3 Minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3 Times(const Vector3& a, float s) {
    return Vector3(a.x * s, a.y * s, a.z * s);
}
inline Vector3 Negated(const Vector3& a) {
    return Vector3(-a.x, -a.y, -a.z);
}
inline float Length(const Vector3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Exact test without tolerance: a component of 0.00001 already makes the vector nonzero, while
// -0.0 still counts as zero.
inline bool IsZero(const Vector3& a) {
    return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f;
}
// Takes its argument by value because Normalize works in place; the caller's vector keeps its
// length.
inline Vector3 Normalized(Vector3 a) {
    a.Normalize();
    return a;
}
inline Vector3 Through(const Vector3& p, const Math3D::Matrix& m) {
    Vector3 out;
    Math3D::TransformCoord(out, p, m);
    return out;
}

}  // namespace CurveVectors
}  // namespace Animation
}  // namespace Tovra
