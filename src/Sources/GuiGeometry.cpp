#include "Sources/GuiGeometry.h"

#include <cmath>

#include "foundation/Matrix.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector3;

Vector3 RotateVectorByQuaternion(const Math3D::Quaternion& q, const Vector3& v) {
    Math3D::Matrix rotation;
    rotation.RotationQuaternion(q);
    Vector3 result;
    Math3D::TransformCoord(result, v, rotation);
    return result;
}

bool RaycastPlane(const Math3D::Vector4& plane, const EGuiRay& ray, float& distance) {
    // The ray as a segment of 1000 direction lengths.
    const Vector3& o = ray.origin;
    const Vector3 s((o.x + ray.direction.x * 1000.0f) - o.x, (o.y + ray.direction.y * 1000.0f) - o.y,
                    (o.z + ray.direction.z * 1000.0f) - o.z);
    const float k = plane.x * s.x + plane.y * s.y + plane.z * s.z;
    if (k == 0.0f) {
        return false;
    }
    // A separate hit flag: a crossing exactly at (0, 0, 0) is a hit like any other.
    const float t = (plane.x * o.x + plane.y * o.y + plane.z * o.z + plane.w) / k;
    const Vector3 point(o.x - t * s.x, o.y - t * s.y, o.z - t * s.z);
    const float dx = point.x - o.x, dy = point.y - o.y, dz = point.z - o.z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return true;
}

}  // namespace Gui
}  // namespace Tovra
