// Transform gizmo handles: the per-frame placement, the facing half-axes and the hover picking.
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/GeometricTests.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Resource/Material/MaterialFile.h"
#include "GizmoTestSupport.h"

namespace GizmoPickingTest {

using namespace GizmoTest;

// Most tests place a gizmo for a known camera, take a point from its own pick lines and send the
// pointer there, so they don't depend on fixed pixel positions. NearAnyAxis tells them when an
// axis would claim the point first.
class GizmoPickingTest : public GizmoSceneTest {
protected:
    // Any visible axis segment of the mode within the pick slack of the point.
    static bool NearAnyAxis(const Gizmo& g, float x, float y) {
        const Scene::GizmoLineSet* axes = g.mode == Gizmo::kMove ? g.moveAxisLines : g.scaleAxisLines;
        for (int k = 0; k < 6; ++k) {
            for (const TGizmoLine& line : axes[k]) {
                // The test is the segment's bounding rectangle grown by 5 pixels with its edges
                // included, not the distance to the line. A slanted segment therefore also claims
                // the corners of its rectangle.
                if (line.visible && x >= std::fmin(line.screenStart.x, line.screenEnd.x) - 5.0f &&
                    x <= std::fmax(line.screenStart.x, line.screenEnd.x) + 5.0f &&
                    y >= std::fmin(line.screenStart.y, line.screenEnd.y) - 5.0f &&
                    y <= std::fmax(line.screenStart.y, line.screenEnd.y) + 5.0f)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(GizmoPickingTest, ASwitchedOffGizmoNeitherPlacesItselfNorHovers) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    // A working gizmo supplies a point known to lie on +X, so the lack of a hover on the other one
    // can't be blamed on a poor choice of pointer position.
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    const Vector2 onAxis = Middle(g->moveAxisLines[2][5]);
    Gizmo off;
    off.ResetToMoveMode();
    EXPECT_FALSE(off.enabled) << "made switched off";
    off.UpdateHandles(camera, kWidth, kHeight);
    off.OnMouseMove(Round(onAxis.x), Round(onAxis.y), camera, kWidth, kHeight);
    EXPECT_EQ(off.hoverHandle, Gizmo::kNoHandle);
    // The distance and the pick lines still have their initial values, which shows that
    // UpdateHandles stopped before placing anything.
    EXPECT_EQ(off.distance, 0.0f);
    EXPECT_EQ(off.moveAxisLines[2][5].screenEnd, Vector2());
    g->OnMouseMove(Round(onAxis.x), Round(onAxis.y), camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, 2) << "the same pointer hovers +X once switched on";
}

TEST_F(GizmoPickingTest, APointerFivePixelsBesideASegmentHoversItAndSixDoNot) {
    // From the right, above and in front: +X, +Y and -Z face the camera.
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    ASSERT_TRUE(g->moveAxisLines[2][9].visible);
    // Every +X segment moved to whole pixels, far from the other handles.
    TGizmoLine line = g->moveAxisLines[2][9];
    line.screenStart = Vector2(100.0f, 50.0f);
    line.screenEnd = Vector2(120.0f, 52.0f);
    for (TGizmoLine& segment : g->moveAxisLines[2])
        segment = line;
    // The segment spans x 100 to 120 and y 50 to 52, so the pick rectangle is 95 to 125 by 45 to
    // 57. Here x = 125 is on its edge and 126 is outside; below, y = 57 is on it and 58 outside.
    g->OnMouseMove(125, 51, camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, 2) << "5 pixels beside: bounds included";
    g->OnMouseMove(126, 51, camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, Gizmo::kNoHandle) << "6 pixels beside";
    g->OnMouseMove(110, 57, camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, 2);
    g->OnMouseMove(110, 58, camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, Gizmo::kNoHandle);
}

TEST_F(GizmoPickingTest, WhereAnAxisAndAPlaneSquareOverlapTheAxisWins) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    const Scene::GizmoLineSet& square = g->movePlaneLines[11 - 6];  // +X +Y
    ASSERT_TRUE(square[0].visible);
    // On +X a third of the way out: inside the square and on the axis.
    const Vector2 onAxis = Middle(g->moveAxisLines[2][1]);
    // The square is split into two triangles along the line between its two corners on the axes:
    // one triangle holds the outer corner, the other the gizmo's centre. The point has to be in
    // either one for the overlap to be real.
    const Vector2 corners[3] = {square[0].screenStart, square[0].screenEnd, square[1].screenStart};
    const Vector2 rest[3] = {square[1].screenStart, g->screenCentre, square[0].screenStart};
    ASSERT_TRUE(Geometry::PointInTriangle2D(corners, onAxis) || Geometry::PointInTriangle2D(rest, onAxis));
    g->OnMouseMove(Round(onAxis.x), Round(onAxis.y), camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, 2);
    // The middle of the square, away from both axes, is the plane.
    const Vector2 inside((square[0].screenEnd.x + g->screenCentre.x) * 0.5f,
                         (square[0].screenEnd.y + g->screenCentre.y) * 0.5f);
    // Uses the same rounded pixel that is sent below. If an axis rectangle reached it, the axis
    // would win and the test would say nothing about the plane.
    ASSERT_FALSE(NearAnyAxis(*g, std::round(inside.x), std::round(inside.y)));
    g->OnMouseMove(Round(inside.x), Round(inside.y), camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, 11);
}

TEST_F(GizmoPickingTest, InScaleModeTheUniformTriangleWinsOverEveryPlanesOuterTriangle) {
    Scene::Camera* camera = AddCamera(Vector3(3, 4, -9), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kScale, camera);
    // Large on screen, so that the triangles stand clear of the axes' pick rectangles.
    g->size = 4.0f;
    // A new size only reaches the pick lines through another update; without it the points below
    // would be taken from the small gizmo.
    g->UpdateHandles(camera, kWidth, kHeight);
    int tested = 0;
    for (int p = 0; p < 12; ++p) {
        const Scene::GizmoLineSet& set = g->scalePlaneLines[p];
        const Vector2 inner = Middle(set[1]);
        // Between the inner diagonal and the centre, on whole pixels.
        const Vector2 point(std::round(0.6f * inner.x + 0.4f * g->screenCentre.x),
                            std::round(0.6f * inner.y + 0.4f * g->screenCentre.y));
        const Vector2 outer[3] = {set[0].screenStart, set[0].screenEnd, g->screenCentre};
        const Vector2 uniform[3] = {set[1].screenStart, set[1].screenEnd, g->screenCentre};
        // Some planes are seen nearly edge-on or lie under an axis. Those are passed over, and the
        // count after the loop makes sure that at least six of the twelve were really tested.
        if (NearAnyAxis(*g, point.x, point.y) || !Geometry::PointInTriangle2D(uniform, point))
            continue;
        // The point is in the plane's outer triangle too, so a hover on the uniform handle shows
        // which of the two is preferred.
        ASSERT_TRUE(Geometry::PointInTriangle2D(outer, point)) << "plane " << p;
        g->OnMouseMove(Round(point.x), Round(point.y), camera, kWidth, kHeight);
        EXPECT_EQ(g->hoverHandle, Gizmo::kUniformHandle) << "plane " << p;
        ++tested;
    }
    EXPECT_GE(tested, 6);
    // Between the diagonals only the outer triangle holds the pointer.
    const Scene::GizmoLineSet& set = g->scalePlaneLines[11 - 6];
    const Vector2 between(0.5f * (Middle(set[0]).x + Middle(set[1]).x),
                          0.5f * (Middle(set[0]).y + Middle(set[1]).y));
    g->OnMouseMove(Round(between.x), Round(between.y), camera, kWidth, kHeight);
    // Planes can overlap on screen, so any plane handle from 6 to 17 is accepted; what matters is
    // that it is not the uniform handle.
    EXPECT_GE(g->hoverHandle, 6);
    EXPECT_LE(g->hoverHandle, 17);
}

TEST_F(GizmoPickingTest, OneHalfOfEachAxisFacesTheCameraAndTiesShowMinusYPlusZMinusX) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    // +Y, -Z, +X, -Y, +Z, -X
    const bool facing[6] = {true, true, true, false, false, false};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(g->axisLines[k].visible, facing[k]) << "half-axis " << k;
    EXPECT_FALSE(g->moveAxisLines[3][0].visible);
    EXPECT_TRUE(g->moveAxisLines[0][0].visible);

    // Every end exactly as far from the camera: the kept distances of a drag.
    g->dragging = true;
    for (float& d : g->halfAxisDistances)
        d = 7.0f;
    g->UpdateHandles(camera, kWidth, kHeight);
    // Half-axes k and k + 3 are the two ends of one axis. At equal distances the second of each
    // pair is shown, so the first three need to be strictly nearer.
    const bool tie[6] = {false, false, false, true, true, true};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(g->axisLines[k].visible, tie[k]) << "half-axis " << k;
    // The planes shown are the quadrants of the visible halves: -Y +Z only among the YZ planes.
    EXPECT_TRUE(g->movePlaneLines[9 - 6][0].visible);
    EXPECT_FALSE(g->movePlaneLines[6 - 6][0].visible);
}

TEST_F(GizmoPickingTest, AGizmoTenUnitsInFrontIsTenAwayAndItsPickLinesReachOneAndAHalf) {
    // A focal length of exactly 10 still uses the real distance, and the 9.99 below falls on the
    // other side of that limit.
    for (float focal : {10.0f, 50.0f}) {
        Scene::Camera* camera = AddCamera(Vector3(0, 0, -10), Vector3(), focal);
        Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
        EXPECT_NEAR(g->distance, 10.0f, 1e-4f) << "focal length " << focal;
        for (int k = 0; k < 6; ++k) {
            // The last segment's end is the tip of the pick line. The gizmo stands at the origin,
            // so the length of this vector is the line's reach.
            const Vector3& end = g->moveAxisLines[k][9].worldEnd;
            EXPECT_NEAR(std::sqrt(end.x * end.x + end.y * end.y + end.z * end.z), 1.5f, 1e-4f);
        }
    }
    Scene::Camera* orthographic = AddCamera(Vector3(0, 0, -10), Vector3(), 9.99f);
    orthographic->property.orthographicViewSize.value = 4.0f;
    Gizmo* g = MakeGizmo(Gizmo::kMove, orthographic);
    EXPECT_FLOAT_EQ(g->distance, 4.0f) << "below 10 the view size stands for the distance";
}

TEST_F(GizmoPickingTest, RotateModeHoversRingsThenTheSphereThenTheViewRing) {
    Scene::Camera* camera = AddCamera(Vector3(2, 3, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kRotate, camera);
    // The centre lies inside the sphere and away from the rings, so the free rotation is what
    // remains to be hovered.
    g->OnMouseMove(Round(g->screenCentre.x), Round(g->screenCentre.y), camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, Gizmo::kFreeRotationHandle);
    EXPECT_TRUE(g->insideSphere);
    EXPECT_GT(g->screenRadius, 10.0f);
    const Vector2 onView = g->viewRing[90].screenStart;
    g->OnMouseMove(Round(onView.x), Round(onView.y), camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, Gizmo::kViewRingHandle);
    // The view ring lies outside the sphere, so hovering it must also clear the flag set by the
    // previous move.
    EXPECT_FALSE(g->insideSphere);
    // The view ring faces the camera: its radius on screen is the same all round.
    const auto radius = [&](int j) {
        const Vector2 p = g->viewRing[j].screenStart;
        return std::hypot(p.x - g->screenCentre.x, p.y - g->screenCentre.y);
    };
    EXPECT_NEAR(radius(0), radius(90), 1.5f);
    EXPECT_NEAR(radius(45), radius(200), 1.5f);
    const Vector2 onRing = Middle(g->rotateRings[1][30]);
    g->OnMouseMove(Round(onRing.x), Round(onRing.y), camera, kWidth, kHeight);
    // The three rings cross on screen, so a point taken from one may be claimed by another; any
    // ring handle from 19 to 21 will do.
    EXPECT_GE(g->hoverHandle, 19);
    EXPECT_LE(g->hoverHandle, 21);
    // A corner pixel beyond the view ring, which must drop the hover instead of keeping the last
    // ring.
    g->OnMouseMove(1, 1, camera, kWidth, kHeight);
    EXPECT_EQ(g->hoverHandle, Gizmo::kNoHandle);
}

TEST_F(GizmoPickingTest, TheModelsLoadWithTheirNodesAndMaterials) {
    Scene::Camera* camera = AddCamera(Vector3(0, 0, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    for (const char* path : {"Gizmo_T/AxisXP", "Gizmo_T/PlaneXPZN", "Gizmo_T/AxisZN"})
        EXPECT_NE(Node(g->GetModel(Gizmo::kMove), path), nullptr) << path;
    // The scale and rotate models can be asked for while the gizmo is in move mode, so GetModel
    // does not depend on the current mode.
    for (const char* path : {"Gizmo_S/AxisYP", "Gizmo_S/PlaneXNZP"})
        EXPECT_NE(Node(g->GetModel(Gizmo::kScale), path), nullptr) << path;
    for (const char* path : {"Gizmo_R/AxisX", "Gizmo_R/AxisY", "Gizmo_R/AxisZ", "Gizmo_R/ViewAxis"})
        EXPECT_NE(Node(g->GetModel(Gizmo::kRotate), path), nullptr) << path;
    EXPECT_NE(g->currentFbx, nullptr);
    EXPECT_NE(g->currentGroup, nullptr);
}

TEST_F(GizmoPickingTest, TheModelMaterialsArePreparedForOverlayDrawing) {
    Scene::Camera* camera = AddCamera(Vector3(0, 0, -10), Vector3());
    Gizmo* g = MakeGizmo(Gizmo::kMove, camera);
    // One row per mode: first and last bound the prepared materials, both included, and count is
    // the length of the model's whole material list.
    struct Prepared {
        int32_t mode;
        int first, last, count;
        bool halfOpaque;
    };
    // In move mode materials 6 to 17 are prepared, in scale mode one more, and both sets become
    // half opaque. In rotate mode only material 0 is prepared, and it keeps full opacity.
    for (const Prepared& p :
         {Prepared{Gizmo::kMove, 6, 17, 18, true}, Prepared{Gizmo::kScale, 6, 18, 19, true},
          Prepared{Gizmo::kRotate, 0, 0, 5, false}}) {
        // Switching the mode changes currentFbx, so the root has to be fetched again after this
        // call.
        g->SetMode(p.mode);
        Fbx::SceneRoot* root = g->currentFbx->GetModel();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < p.count; ++i) {
            Resource::MaterialFile* file = root->GetMaterial(i);
            ASSERT_NE(file, nullptr) << "mode " << p.mode << " material " << i;
            const Resource::PropertyMaterial& m = file->material;
            // Materials outside the range are checked as well: they must keep fog, back-face
            // culling and full opacity, so preparing too many fails just as preparing too few
            // does.
            const bool prepared = i >= p.first && i <= p.last;
            EXPECT_EQ(m.fog.value, !prepared) << "mode " << p.mode << " material " << i;
            EXPECT_EQ(m.cullBackFace.value, prepared ? 0 : 1) << "mode " << p.mode << " material " << i;
            EXPECT_FLOAT_EQ(m.opacity.value, prepared && p.halfOpaque ? 0.5f : 1.0f) << i;
        }
        // A null one past the end shows that count is exact and that the loop left no material
        // out.
        EXPECT_EQ(root->GetMaterial(p.count), nullptr) << "past the list";
    }
}

}  // namespace GizmoPickingTest
