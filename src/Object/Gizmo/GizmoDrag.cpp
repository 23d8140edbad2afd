// The drag arithmetic of the transform gizmo: every result is computed from
// the values fixed at button down, so repeated drag messages never add up.
#include <cmath>

#include "Geometry/GeometricTests.h"
#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"

namespace Tovra {
namespace Scene {

using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

// Length of the radius lines for the three axis rings. The view ring uses the longer constant
// below. OnButtonDown and OnDrag pick between the two in the same way, so the grabbed and the
// swept radius of one drag have equal length.
constexpr float kRingRadius = 1.1f;
constexpr float kViewRingRadius = 1.5f;

// With a unit b this is the length of a along b in pixels; with a line's normal as b only the sign
// matters, telling the side of the line.
float Dot2(const Vector2& a, const Vector2& b) {
    return a.x * b.x + a.y * b.y;
}

Vector2 Minus(const Vector2& a, const Vector2& b) {
    return Vector2(a.x - b.x, a.y - b.y);
}

// The target comes first: the result points from the second argument to the first.
Vector2 UnitToward(const Vector2& to, const Vector2& from) {
    Vector2 d = Minus(to, from);
    d.Normalize();
    return d;
}

// The local drag of a half-axis handle.
Vector3 AxisVector(int32_t handle, float a) {
    // Opposite handles are three apart and give opposite signs, so a positive a moves outward
    // along the grabbed half-axis: handle 1 with a = 2 gives (0, 0, -2). OnDrag turns the result
    // by the orientation afterwards.
    switch (handle) {
        case 0:
            return Vector3(0, a, 0);
        case 1:
            return Vector3(0, 0, -a);
        case 2:
            return Vector3(a, 0, 0);
        case 3:
            return Vector3(0, -a, 0);
        case 4:
            return Vector3(0, 0, a);
        default:
            return Vector3(-a, 0, 0);
    }
}

// Unlike AxisVector, both ends of an axis give the same sign, so pulling either one outward
// enlarges. The range tests rely on their order: 6 to 9 change y and z, 10 to 13 x and y, 14 to 17
// x and z, and what remains scales uniformly.
Vector3 ScaleVector(int32_t handle, float a) {
    if (handle == 0 || handle == 3)
        return Vector3(0, a, 0);
    if (handle == 1 || handle == 4)
        return Vector3(0, 0, a);
    if (handle == 2 || handle == 5)
        return Vector3(a, 0, 0);
    if (handle <= 9)
        return Vector3(0, a, a);
    if (handle <= 13)
        return Vector3(a, a, 0);
    if (handle <= 17)
        return Vector3(a, 0, a);
    return Vector3(a, a, a);
}

// A line record from the centre to the start direction turned by angle about the axis.
TGizmoLine Radius(const Vector3& start, const Vector3& axis, float angle, float length) {
    Matrix turn;
    turn.RotationAxis(axis, angle);
    Vector3 end = start;
    end.TransformNormal(turn);
    TGizmoLine line;
    // Only the end point and the visible flag are filled here, not the screen points that OnDrag
    // measures against.
    line.end = Vector3(end.x * length, end.y * length, end.z * length);
    line.visible = true;
    return line;
}

}  // namespace

// Fixes the start values for the current mode; OnDrag measures each message against them. The
// hovered handle selects which values are needed, so hovering has to come first.
void Gizmo::OnButtonDown(int x, int y, Camera* camera, int width, int height) {
    dragging = true;
    if (!enabled || hoverHandle == kNoHandle)
        return;
    const Vector2 pointer(static_cast<float>(x), static_cast<float>(y));
    if (mode == kMove) {
        startPosition = position;
        axisDrag = hoverHandle <= 5;
        if (!axisDrag) {
            // The normal is the axis the plane handle does not move along: 6 to 9 lie in the local
            // yz plane, 10 to 13 in xy, 14 to 17 in xz. It is turned by the orientation because
            // the plane is intersected in world space.
            Vector3 n = hoverHandle <= 9    ? Vector3(1, 0, 0)
                        : hoverHandle <= 13 ? Vector3(0, 0, 1)
                                            : Vector3(0, 1, 0);
            n.TransformNormal(orientation);
            n.Normalize();
            // The fourth component makes the plane pass through startPosition: normal (0, 1, 0) at
            // (2, 3, 4) gives (0, 1, 0, -3).
            dragPlane = Math3D::Vector4(
                n.x, n.y, n.z, -(n.x * startPosition.x + n.y * startPosition.y + n.z * startPosition.z));
            Vector3 start, direction, hit;
            if (camera && camera->GetPickRay(x, y, width, height, kPickLength, start, direction)) {
                pickOrigin = start;
                pickDirection = direction;
                // The grabbed point seldom is the gizmo's centre. OnDrag subtracts it, so the
                // gizmo keeps its offset from the pointer and does not jump to it.
                if (Geometry::Plane::IntersectRay(dragPlane, pickOrigin, pickDirection, hit))
                    planeStartHit = hit;
            }
        } else {
            screenCentreAtDown = screenCentre;
            const Vector2 dir = UnitToward(hitLine.screenEnd, screenCentreAtDown);
            // How far along the handle's screen direction it was grabbed, in pixels. With the
            // centre at (100, 100), the line end at (200, 100) and the pointer at (150, 120) this
            // is 50; the sideways 20 drops out.
            dragStart = Dot2(Minus(pointer, screenCentreAtDown), dir);
        }
    } else if (mode == kScale) {
        scaleFactorsAtDown = scaleFactors;
        scaleDelta = Vector3();
        if (hoverHandle <= kUniformHandle) {
            screenCentreAtDown = screenCentre;
            mouseAtDown = pointer;
            // Scaling is measured along the line from the centre to the grabbed point, whatever
            // the handle, so dragStart is simply their distance: centre (100, 100) and pointer
            // (130, 140) give 50.
            const Vector2 dir = UnitToward(mouseAtDown, screenCentreAtDown);
            dragStart = Dot2(Minus(pointer, screenCentreAtDown), dir);
            dragAmount = 0.0f;
        }
    } else if (mode == kRotate) {
        if (hoverHandle == kFreeRotationHandle) {
            screenCentreAtDown = screenCentre;
            mouseAtDown = pointer;
            rotationBase = orientation;
        } else if (hoverHandle >= 19 && hoverHandle <= kViewRingHandle) {
            // Each start is perpendicular to the axis of the same index, so turning it about that
            // axis sweeps the ring. Both are local and are turned by the orientation below.
            static const Vector3 starts[3] = {Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)};
            static const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
            float length = kViewRingRadius;
            if (hoverHandle == kViewRingHandle) {
                ringStart = viewRingStart;
                ringAxis = viewRingAxis;
            } else {
                const int ring = hoverHandle - 19;
                ringStart = starts[ring];
                ringStart.TransformNormal(orientation);
                ringAxis = axes[ring];
                ringAxis.TransformNormal(orientation);
                length = kRingRadius;
            }
            // In this mode dragStart is an angle about ringAxis, not a pixel distance, and this
            // branch only reads it.
            grabbedRadius = Radius(ringStart, ringAxis, dragStart, length);
            sweptRadius = grabbedRadius;
            rotationBase = orientation;
            UpdateRadii(width, height);
        }
        dragAmount = 0.0f;
    }
}

// Leaves the step's result in dragVector, scaleDelta, or rotation and rotationMatrix, which
// GizmoWindowEditing::Drag then hands to the handler.
void Gizmo::OnDrag(int x, int y, Camera* camera, int width, int height) {
    if (!enabled || hoverHandle == kNoHandle)
        return;
    const Vector2 pointer(static_cast<float>(x), static_cast<float>(y));
    if (mode == kMove) {
        Vector3 start, direction;
        if (!camera || !camera->GetPickRay(x, y, width, height, kPickLength, start, direction))
            return;
        pickOrigin = start;
        pickDirection = direction;
        // Cleared first, so a ray that misses the plane gives a zero drag and not the one of the
        // previous message.
        dragVector = Vector3();
        if (!axisDrag) {
            Vector3 hit;
            if (Geometry::Plane::IntersectRay(dragPlane, pickOrigin, pickDirection, hit))
                dragVector =
                    Vector3(hit.x - planeStartHit.x, hit.y - planeStartHit.y, hit.z - planeStartHit.z);
        } else {
            const Vector2 dir = UnitToward(hitLine.screenEnd, screenCentreAtDown);
            // Pixels moved along the handle since button down: grabbed at 50 and now at 80 gives
            // 30; a negative value means the pointer went inward.
            const float t = Dot2(Minus(pointer, screenCentreAtDown), dir) - dragStart;
            dragAmount = t;
            // The same distance factor sizes the model in Draw, so the movement per pixel grows
            // along with the drawn gizmo.
            const float a = t * kMoveSpeed * distance * dragSpeed;
            dragVector = AxisVector(hoverHandle, a);
            dragVector.TransformNormal(orientation);
        }
        position = Vector3(startPosition.x + dragVector.x, startPosition.y + dragVector.y,
                           startPosition.z + dragVector.z);
    } else if (mode == kScale) {
        Vector3 start, direction;
        if (camera && camera->GetPickRay(x, y, width, height, kPickLength, start, direction)) {
            pickOrigin = start;
            pickDirection = direction;
            const Vector2 dir = UnitToward(mouseAtDown, screenCentreAtDown);
            const float t = Dot2(Minus(pointer, screenCentreAtDown), dir) - dragStart;
            dragAmount = t;
            scaleDelta = ScaleVector(hoverHandle, t * kScaleSpeed);
        }
        // These factors only stretch the gizmo's own model; the nodes are scaled from scaleDelta.
        // Without a pick ray the delta of the previous message stays in force.
        scaleFactors = Vector3(scaleFactorsAtDown.x + scaleDelta.x, scaleFactorsAtDown.y + scaleDelta.y,
                               scaleFactorsAtDown.z + scaleDelta.z);
    } else if (mode == kRotate) {
        if (hoverHandle == kFreeRotationHandle) {
            Vector3 h;
            // The pitch axis, perpendicular to the pick direction and to world up. It is taken
            // before pickDirection is replaced by the ray through the gizmo's screen centre.
            pickDirection.Cross(h, Vector3(0, 1, 0));
            Vector3 start, direction;
            if (!camera ||
                !camera->GetPickRay(static_cast<int>(screenCentre.x), static_cast<int>(screenCentre.y), width,
                                    height, 10.0f, start, direction))
                return;
            pickOrigin = start;
            pickDirection = direction;
            Matrix yaw, pitch;
            // Horizontal movement turns about world up, vertical movement about h. Both count from
            // mouseAtDown, so returning there undoes the turn.
            yaw.RotationAxis(Vector3(0, 1, 0), -(pointer.x - mouseAtDown.x) * kRotateSpeed);
            pitch.RotationAxis(h, (pointer.y - mouseAtDown.y) * kRotateSpeed);
            yaw.Multiply(rotationMatrix, pitch);
        } else {
            const Vector2& a0 = grabbedRadius.screenStart;
            const Vector2& a1 = grabbedRadius.screenEnd;
            float a =
                kRotateSpeed * Geometry::PointLineDistance2D(a0.x, a0.y, a1.x, a1.y, pointer.x, pointer.y);
            // Opposite sides of the radius line from the grabbed segment's end turn the other way.
            const Vector2 normal(-(a1.y - a0.y), a1.x - a0.x);
            // The sign of each product tells on which side of the radius line a point lies. For a
            // radius from (100, 100) to (100, 0) the normal is (100, 0); a segment running 10 to
            // the right gives 1000, a pointer 30 to the left of its start gives -3000, so the
            // angle turns negative.
            const float side = Dot2(Minus(pointer, hitLine.screenStart), normal);
            const float segmentSide = Dot2(Minus(hitLine.screenEnd, hitLine.screenStart), normal);
            if (side * segmentSide < 0.0f)
                a = -a;
            dragAmount = a;
            const float length = hoverHandle == kViewRingHandle ? kViewRingRadius : kRingRadius;
            sweptRadius = Radius(ringStart, ringAxis, dragStart + a, length);
            rotationMatrix.RotationAxis(pickDirection, a);
        }
        // Multiply writes into its first argument. The base is the orientation at button down, so
        // rotation holds this drag's turn alone while orientationRotation holds the whole
        // orientation, which Draw uses.
        rotationBase.Multiply(orientation, rotationMatrix);
        rotation.FromMatrix(rotationMatrix);
        orientationRotation.FromMatrix(orientation);
        if (freeAxes)
            freeOrientation = orientation;
    }
}

void Gizmo::OnButtonUp() {
    dragging = false;
    dragStart = 0.0f;
    dragAmount = 0.0f;
    // Without a handle, Drag and ButtonDown in GizmoWindowEditing do nothing until one is hovered
    // again.
    hoverHandle = kNoHandle;
    // Takes the stretch of a scale drag off the model; the nodes keep their new scale.
    scaleFactors = Vector3(1.0f, 1.0f, 1.0f);
    grabbedRadius.visible = false;
    sweptRadius.visible = false;
    if (owner && owner->selected.GetCount() > 0) {
        TransformGroup* first = owner->selected[0];
        // Raised once at the end of a drag, for the first selected node alone and in every mode.
        first->transform.rotation.changed.Invoke(&first->transform.rotation);
    }
}

}  // namespace Scene
}  // namespace Tovra
