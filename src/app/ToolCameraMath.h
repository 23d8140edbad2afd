#pragma once
// The arithmetic of the tool camera's navigation: how far a middle drag pans,
// how an Alt drag turns the look direction (never past the vertical), how the
// wheel dollies or zooms an orthographic view.
#include "foundation/Vector3.h"

namespace Tovra {
namespace Tool {
namespace ToolCameraMath {

// Units moved per pixel of a middle drag (ten times more with Ctrl).
float PanScale(bool ctrl);
// Radians turned per pixel of an Alt + middle drag (ten times more with Ctrl).
float TurnScale(bool ctrl);
// Units moved per wheel unit: Ctrl multiplies by ten; Shift divides by ten
// for a perspective camera only.
float DollyScale(bool ctrl, bool shift, bool orthographic);
// The orthographic view size after one wheel message: 0.9 per step towards
// the view (delta > 0), 1/0.9 away; five steps with Ctrl.
float ZoomedViewSize(float viewSize, int delta, bool ctrl);

// The displacement that moves the camera by the view-space vector v, given
// the group's up axis and the viewing ray's direction: the scene follows the
// pointer, and a positive z moves the camera backwards.
Math3D::Vector3 MoveOffset(const Math3D::Vector3& up, const Math3D::Vector3& rayDirection,
                           const Math3D::Vector3& v);

// The bound of the look direction's elevation (about 88.2 degrees).
constexpr float kPitchLimit = 1.5393804f;
// The pitch after the clamp, for a forward axis of elevation asin(forward.y).
float ClampPitch(float pitch, const Math3D::Vector3& forward);
// The new look direction after turning by yaw (about the world Y axis) and
// pitch (about the camera's right axis), the pitch clamped first.
Math3D::Vector3 TurnedDirection(const Math3D::Vector3& up, const Math3D::Vector3& rayDirection,
                                const Math3D::Vector3& forwardAxis, float yaw, float pitch);

}  // namespace ToolCameraMath
}  // namespace Tool
}  // namespace Tovra
