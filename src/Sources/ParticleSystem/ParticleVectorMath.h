/*
 * Works on plain x, y, z components and returns new vectors without touching the arguments, so
 * calls can be nested; length and unit vector both build on the dot product.
 */
#pragma once
// The few vector operations the affectors and the billboard renderer share.
#include <cmath>

#include "foundation/Vector3.h"

namespace Tovra {
namespace Particle {

inline Math3D::Vector3 VecPlus(const Math3D::Vector3& a, const Math3D::Vector3& b) {
    return Math3D::Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Math3D::Vector3 VecMinus(const Math3D::Vector3& a, const Math3D::Vector3& b) {
    return Math3D::Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Math3D::Vector3 VecScale(const Math3D::Vector3& a, float s) {
    return Math3D::Vector3(a.x * s, a.y * s, a.z * s);
}
inline float VecDot(const Math3D::Vector3& a, const Math3D::Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order matters: x cross y gives z, and swapping the arguments flips the sign.
inline Math3D::Vector3 VecCross(const Math3D::Vector3& a, const Math3D::Vector3& b) {
    return Math3D::Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float VecLength(const Math3D::Vector3& a) {
    return std::sqrt(VecDot(a, a));
}
// A zero vector stays zero.
inline Math3D::Vector3 VecUnit(const Math3D::Vector3& a) {
    // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A not-a-number length fails the test below
    // and takes the zero branch too.
    const float length = VecLength(a);
    return length > 0.0f ? VecScale(a, 1.0f / length) : Math3D::Vector3();
}

}  // namespace Particle
}  // namespace Tovra
