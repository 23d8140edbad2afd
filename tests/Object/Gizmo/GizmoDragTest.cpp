// Transform gizmo drags: move along an axis or in a plane, scale per handle, free rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/GeometricTests.h"
#include "GizmoTestSupport.h"

namespace GizmoDragTest {

using namespace GizmoTest;

// Each drag follows the same order: hovering picks the handle under the pointer, button down fixes
// the starting point, and every drag call is measured from that point.
class GizmoDragTest : public GizmoSceneTest {
protected:
    void Hover(Gizmo* g, Scene::Camera* camera, int x, int y) {
        g->OnMouseMove(x, y, camera, kWidth, kHeight);
    }
    // Where the pick ray through (x, y) meets the plane.
    Vector3 RayHit(Scene::Camera* camera, const Math3D::Vector4& plane, int x, int y) {
        // The result is only meaningful if both steps succeed, so a ray that misses the plane is
        // reported here.
        Vector3 start, direction, hit;
        EXPECT_TRUE(camera->GetPickRay(x, y, kWidth, kHeight, 10000.0f, start, direction));
        EXPECT_TRUE(Geometry::Plane::IntersectRay(plane, start, direction, hit));
        return hit;
    }
};

TEST_F(GizmoDragTest, ASwitchedOffGizmoOnlyTracksTheButton) {
    Scene::Camera* camera = AddCamera(Vector3(0, 0, -10), Vector3());
    // This gizmo is built directly and never switched on, with a handle set by hand as if the
    // pointer were over it. The button still sets and clears the dragging state, but nothing moves
    // and no starting point is recorded.
    Gizmo off;
    off.hoverHandle = 2;
    off.OnButtonDown(200, 200, camera, kWidth, kHeight);
    EXPECT_TRUE(off.dragging);
    off.OnDrag(260, 200, camera, kWidth, kHeight);
    EXPECT_EQ(off.position, Vector3());
    EXPECT_EQ(off.dragVector, Vector3());
    EXPECT_EQ(off.startPosition, Vector3());
    EXPECT_EQ(off.dragStart, 0.0f);
    off.OnButtonUp();
    EXPECT_FALSE(off.dragging);
    EXPECT_EQ(off.hoverHandle, Gizmo::kNoHandle);
}

TEST_F(GizmoDragTest, AMoveAlongMinusZFollowsThePointerTimesTheDistance) {
    // Seen from +X the -Z axis lies level on the screen.
    Scene::Camera* camera = AddCamera(Vector3(10, 0, -1), Vector3(0, 0, -1));
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    ASSERT_TRUE(g->axisLines[1].visible);
    // The middle of one line of the handle is a point that surely lies on it. Mouse positions are
    // whole pixels, hence the rounding.
    const Vector2 grip = Middle(g->moveAxisLines[1][4]);
    const int x = Round(grip.x), y = Round(grip.y);
    Hover(g, camera, x, y);
    ASSERT_EQ(g->hoverHandle, 1);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    // The axis may run to the left or the right on the screen. The sign makes the drag go away
    // from the centre either way.
    const float outwards = g->hitLine.screenEnd.x > g->screenCentre.x ? 1.0f : -1.0f;
    g->OnDrag(x + Round(100.0f * outwards), y, camera, kWidth, kHeight);
    // At a distance of 10 this is 100 * 0.00075 * 10 = 0.75, so the gizmo ends at z = -0.75:
    // dragging outwards on this handle lowers z.
    const float expected = 100.0f * 0.00075f * g->distance;
    EXPECT_NEAR(g->distance, 10.0f, 1e-3f);
    EXPECT_NEAR(g->position.z, -expected, 1e-3f);
    EXPECT_NEAR(g->position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(g->position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(g->dragAmount, 100.0f, 0.01f);
    // Back where the button went down: no drag at all.
    g->OnDrag(x, y, camera, kWidth, kHeight);
    EXPECT_NEAR(g->dragVector.z, 0.0f, 1e-5f);
    EXPECT_NEAR(g->position.z, 0.0f, 1e-5f);
}

TEST_F(GizmoDragTest, APlaneDragFollowsTheRayHitWhateverThePath) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera, Vector3(0.5f, 0.25f, 0.0f));
    // Plane handles are numbered from 6, while their line sets start at 0, so handle 11 has set 5.
    const Scene::GizmoLineSet& square = g->movePlaneLines[11 - 6];  // +X +Y: normal z
    // A point halfway between the centre and the end of the square's first line lies inside the
    // square.
    const Vector2 inside((square[0].screenEnd.x + g->screenCentre.x) * 0.5f,
                         (square[0].screenEnd.y + g->screenCentre.y) * 0.5f);
    const int x = Round(inside.x), y = Round(inside.y);
    Hover(g, camera, x, y);
    ASSERT_EQ(g->hoverHandle, 11);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    EXPECT_FALSE(g->axisDrag);
    const Math3D::Vector4 plane(0.0f, 0.0f, 1.0f, 0.0f);
    const Vector3 down = RayHit(camera, plane, x, y);
    // The second path wanders over two other points before it ends on the same pixel as the first.
    // No button is released in between, so an error that adds up from step to step would show.
    for (const auto& path :
         {std::vector<std::pair<int, int>>{{x + 40, y - 30}},
          std::vector<std::pair<int, int>>{{x - 80, y + 10}, {x + 5, y + 90}, {x + 40, y - 30}}}) {
        for (const auto& step : path)
            g->OnDrag(step.first, step.second, camera, kWidth, kHeight);
        const Vector3 hit = RayHit(camera, plane, x + 40, y - 30);
        // The new position is the start plus the difference of the two ray hits. The grabbed point
        // stays under the pointer, and the gizmo does not jump to it.
        EXPECT_NEAR(g->position.x, 0.5f + hit.x - down.x, 1e-4f);
        EXPECT_NEAR(g->position.y, 0.25f + hit.y - down.y, 1e-4f);
        EXPECT_NEAR(g->position.z, 0.0f, 1e-4f) << "stays in the plane through the start";
    }
    g->OnDrag(x, y, camera, kWidth, kHeight);
    EXPECT_NEAR(g->dragVector.x, 0.0f, 1e-5f);
    EXPECT_NEAR(g->dragVector.y, 0.0f, 1e-5f);
}

TEST_F(GizmoDragTest, AUniformScaleDragOf200PixelsDoublesTheFactorsUntilRelease) {
    Scene::Camera* camera = AddCamera(Vector3(0, 0, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kScale, camera);
    // Halfway to an inner diagonal, inside the uniform triangle.
    const Vector2 inner = Middle(g->scalePlaneLines[11 - 6][1]);
    const int x = Round(0.5f * (inner.x + g->screenCentre.x)),
              y = Round(0.5f * (inner.y + g->screenCentre.y));
    Hover(g, camera, x, y);
    ASSERT_EQ(g->hoverHandle, Gizmo::kUniformHandle);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    // The direction from the centre to the pointer is brought to length 1, so that the drag goes
    // 200 pixels straight outwards.
    const float dx = float(x) - g->screenCentre.x, dy = float(y) - g->screenCentre.y;
    const float length = std::hypot(dx, dy);
    g->OnDrag(Round(float(x) + 200.0f * dx / length), Round(float(y) + 200.0f * dy / length), camera, kWidth,
              kHeight);
    // If 200 pixels give a delta of 1, one pixel is worth about 0.005. Rounding the end point
    // shifts it by at most about 0.7 pixels, or 0.0035, which the tolerance allows for.
    for (float delta : {g->scaleDelta.x, g->scaleDelta.y, g->scaleDelta.z})
        EXPECT_NEAR(delta, 1.0f, 0.006f);
    // The factors are 1 plus the delta, so a delta of 1 doubles the size.
    for (float factor : {g->scaleFactors.x, g->scaleFactors.y, g->scaleFactors.z})
        EXPECT_NEAR(factor, 2.0f, 0.006f);
    g->OnDrag(x, y, camera, kWidth, kHeight);
    EXPECT_EQ(g->scaleDelta, Vector3()) << "back at the button-down point";
    g->OnButtonUp();
    // The factors last only for the drag: releasing the button sets them back to 1.
    EXPECT_EQ(g->scaleFactors, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(g->hoverHandle, Gizmo::kNoHandle);
    EXPECT_FALSE(g->dragging);
}

TEST_F(GizmoDragTest, AnAxisScaleChangesOnlyItsAxis) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kScale, camera);
    const Vector2 grip = Middle(g->scaleAxisLines[0][7]);  // +Y
    const int x = Round(grip.x), y = Round(grip.y);
    Hover(g, camera, x, y);
    ASSERT_EQ(g->hoverHandle, 0);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    // Screen y grows downwards, so a smaller y pulls the +Y handle up and away from the centre.
    g->OnDrag(x, y - 40, camera, kWidth, kHeight);
    // The other two axes are compared exactly, as they must not pick up even a small share of the
    // drag.
    EXPECT_EQ(g->scaleDelta.x, 0.0f);
    EXPECT_EQ(g->scaleDelta.z, 0.0f);
    EXPECT_GT(g->scaleDelta.y, 0.1f);
}

TEST_F(GizmoDragTest, AFreeRotationBackAtTheButtonDownPointIsNoRotation) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kRotate, camera);
    // A few pixels beside the centre, which keeps the pointer clear of the exact middle but inside
    // the free rotation area.
    const int x = Round(g->screenCentre.x) + 3, y = Round(g->screenCentre.y) - 2;
    Hover(g, camera, x, y);
    ASSERT_EQ(g->hoverHandle, Gizmo::kFreeRotationHandle);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    g->OnDrag(x + 30, y + 20, camera, kWidth, kHeight);
    EXPECT_FALSE(g->rotationMatrix.IsIdentity());
    // The rotation is worked out from the button-down point and not added up per step, so
    // returning there undoes it.
    g->OnDrag(x, y, camera, kWidth, kHeight);
    const Math3D::Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(g->rotationMatrix.m[i], identity.m[i], 1e-6f) << i;
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::fabs(g->rotation.w), 1.0f, 1e-6f);
}

TEST_F(GizmoDragTest, ARingDragTurnsAboutTheRingAxis) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kRotate, camera);
    const Vector2 grip = Middle(g->rotateRings[2][20]);  // about Z, facing the camera
    const int x = Round(grip.x), y = Round(grip.y);
    Hover(g, camera, x, y);
    // Ring 2 answers to handle 21, so ring numbers and handle numbers are not the same.
    ASSERT_EQ(g->hoverHandle, 21);
    g->OnButtonDown(x, y, camera, kWidth, kHeight);
    g->OnDrag(x - 10, y - 25, camera, kWidth, kHeight);
    // Only the size of the turn is checked, which leaves its direction open.
    EXPECT_GT(std::fabs(g->dragAmount), 0.05f);
    // A turn about z: x and y of the quaternion stay zero.
    EXPECT_NEAR(g->rotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(g->rotation.y, 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(g->rotation.z), 0.01f);
    g->OnButtonUp();
    // The radius line drawn for the grabbed point goes away when the button is released.
    EXPECT_FALSE(g->grabbedRadius.visible);
}

}  // namespace GizmoDragTest
