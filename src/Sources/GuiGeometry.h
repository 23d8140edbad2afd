#pragma once
// Turning a vector by a quaternion, and cutting a pointer ray with the plane of a widget.
#include "Sources/GuiSpace.h"
#include "foundation/Quaternion.h"

namespace Tovra {
namespace Gui {

// v through the rotation matrix of q (row vector, divided by w; (0, 0, 0) when w is 0).
Math3D::Vector3 RotateVectorByQuaternion(const Math3D::Quaternion& q, const Math3D::Vector3& v);

// The plane is (normal x, y, z, d) with n . p + d = 0. True with the distance from the ray's
// origin to the crossing (in coordinate units, never negative: a crossing behind the origin
// counts too); false, leaving distance as it was, only for a ray parallel to the plane.
bool RaycastPlane(const Math3D::Vector4& plane, const EGuiRay& ray, float& distance);

}  // namespace Gui
}  // namespace Tovra
