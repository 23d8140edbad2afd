/*
 * Pure arithmetic without state: scales for pointer and wheel input, and the vectors that move or
 * turn a camera. MoveOffset and TurnedDirection both build a right axis from the up axis and the
 * viewing ray, normalizing the ray so that its length does not matter.
 */
#include "app/ToolCameraMath.h"

#include <cmath>

#include "foundation/Matrix.h"

namespace Tovra {
namespace Tool {
namespace ToolCameraMath {

using Math3D::Matrix;
using Math3D::Vector3;

namespace {
Vector3 Normalized(Vector3 v) {
    v.Normalize();
    return v;
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 r;
    a.Cross(r, b);
    return r;
}
}  // namespace

float PanScale(bool ctrl) {
    return ctrl ? 0.2f : 0.02f;
}

float TurnScale(bool ctrl) {
    return ctrl ? 0.1f : 0.01f;
}

// Ctrl and Shift together cancel out for a perspective camera: 0.02 / 10 is the plain 0.002 again.
float DollyScale(bool ctrl, bool shift, bool orthographic) {
    float s = ctrl ? 0.02f : 0.002f;
    if (shift && !orthographic) {
        s /= 10.0f;
    }
    return s;
}

// Only the sign of delta counts, and zero zooms out. A size of 10 becomes 9 for a positive delta,
// or about 5.9 with Ctrl.
float ZoomedViewSize(float viewSize, int delta, bool ctrl) {
    const float factor = delta > 0 ? 0.9f : 1.1111112f;
    const int steps = ctrl ? 5 : 1;
    for (int i = 0; i < steps; ++i) {
        viewSize *= factor;
    }
    return viewSize;
}

Vector3 MoveOffset(const Vector3& up, const Vector3& rayDirection, const Vector3& v) {
    const Vector3 right = Normalized(Cross(up, rayDirection));
    // This axis points down: up (0,1,0) and ray (0,0,1) give (0,-1,0), so the negated v.y below
    // moves the camera up for a positive y.
    const Vector3 up2 = Normalized(Cross(right, rayDirection));
    const Vector3 forward = Normalized(rayDirection);
    return Vector3(right.x * -v.x + up2.x * -v.y + forward.x * -v.z,
                   right.y * -v.x + up2.y * -v.y + forward.y * -v.z,
                   right.z * -v.x + up2.z * -v.y + forward.z * -v.z);
}

float ClampPitch(float pitch, const Vector3& forward) {
    // Rounding can leave y just past 1, where asin gives NaN; both comparisons below would then
    // fail and let the pitch through unclamped.
    const float y = forward.y > 1.0f ? 1.0f : (forward.y < -1.0f ? -1.0f : forward.y);
    const float e = std::asin(y);
    // With elevation e = 1.0 a pitch of -1.0 gives -2.0, below the limit, and becomes -0.5393804.
    if (pitch - e > kPitchLimit) {
        pitch = kPitchLimit + e;
    } else if (pitch - e < -kPitchLimit) {
        pitch = -kPitchLimit + e;
    }
    return pitch;
}

Vector3 TurnedDirection(const Vector3& up, const Vector3& rayDirection, const Vector3& forwardAxis, float yaw,
                        float pitch) {
    const Vector3 direction = Normalized(rayDirection);
    const Vector3 right = Normalized(Cross(up, direction));
    Vector3 forward = Normalized(forwardAxis);
    pitch = ClampPitch(pitch, forward);
    Matrix aboutRight;
    aboutRight.RotationAxis(right, pitch);
    forward.TransformNormal(aboutRight);
    // Yaw comes last: turning about Y keeps the elevation, so the pitch clamp still holds.
    Matrix aboutY;
    aboutY.RotationY(yaw);
    forward.TransformNormal(aboutY);
    return forward;
}

}  // namespace ToolCameraMath
}  // namespace Tool
}  // namespace Tovra
