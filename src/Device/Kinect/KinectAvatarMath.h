#pragma once
// The rotation arithmetic of the avatar parts: the axes of a quaternion's rotation matrix, the
// quaternion of a turn about an axis and the Hamilton product with the left factor applied first.
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Device {

constexpr float kAvatarPi = 3.14159274f;

float AvatarDot(const Math3D::Vector3& a, const Math3D::Vector3& b);
float AvatarLength(const Math3D::Vector3& v);
Math3D::Vector3 AvatarCross(const Math3D::Vector3& a, const Math3D::Vector3& b);
// First and second row of the rotation matrix of q (row vectors).
Math3D::Vector3 AvatarAxisX(const Math3D::Quaternion& q);
Math3D::Vector3 AvatarAxisY(const Math3D::Quaternion& q);
// The turn by angle about the normalised axis, through the rotation matrix; a zero (or not finite)
// axis has no direction to turn about and gives the identity.
Math3D::Quaternion AvatarTurn(float angle, const Math3D::Vector3& axis);
// A x B: x = Aw Bx + Ax Bw + Ay Bz - Az By, ...
Math3D::Quaternion AvatarProduct(const Math3D::Quaternion& a, const Math3D::Quaternion& b);
// The angle between u and d: acos((u . d) / (|d| |u|)) with the argument held in [-1, 1]; 0 when
// either vector is zero.
float AvatarAngleBetween(const Math3D::Vector3& u, const Math3D::Vector3& d);

}  // namespace Device
}  // namespace Tovra
