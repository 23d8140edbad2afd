// The runtime kit's pose and projection utilities.
#include "platform/hmd/HmdRuntime.h"

namespace Tovra {
namespace Hmd {

namespace {

Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3f Rotate(const Quatf& q, const Vector3f& v) {
    const Vector3f axis{q.x, q.y, q.z};
    const Vector3f t = Cross(axis, v);
    const Vector3f t2{2 * t.x, 2 * t.y, 2 * t.z};
    const Vector3f u = Cross(axis, t2);
    return {v.x + q.w * t2.x + u.x, v.y + q.w * t2.y + u.y, v.z + q.w * t2.z + u.z};
}

}  // namespace

void CalcEyePoses(const Posef& head, const Vector3f offsets[2], Posef eyePoses[2]) {
    for (int eye = 0; eye < 2; ++eye) {
        const Vector3f turned = Rotate(head.orientation, offsets[eye]);
        eyePoses[eye].orientation = head.orientation;
        eyePoses[eye].position = {head.position.x + turned.x, head.position.y + turned.y,
                                  head.position.z + turned.z};
    }
}

Matrix4f Projection(const FovPort& fov, float zNear, float zFar, uint32_t flags) {
    Matrix4f result;
    const float xScale = 2.0f / (fov.leftTan + fov.rightTan);
    const float xOffset = (fov.leftTan - fov.rightTan) / (fov.leftTan + fov.rightTan);
    const float yScale = 2.0f / (fov.upTan + fov.downTan);
    const float yOffset = (fov.upTan - fov.downTan) / (fov.upTan + fov.downTan);
    // The view looks down +z when left-handed, down -z otherwise.
    const float handedness = (flags & kProjectionLeftHanded) ? 1.0f : -1.0f;
    result.m[0][0] = xScale;
    result.m[0][2] = xOffset * handedness;
    result.m[1][1] = yScale;
    result.m[1][2] = -yOffset * handedness;
    // Depth 0 at the near plane and 1 at the far plane.
    result.m[2][2] = zFar / (zNear - zFar) * -handedness;
    result.m[2][3] = zFar * zNear / (zNear - zFar);
    result.m[3][2] = handedness;
    return result;
}

}  // namespace Hmd
}  // namespace Tovra
