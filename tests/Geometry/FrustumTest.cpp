/*
 * Builds a frustum from a view and a perspective matrix and checks its corners, its rebuild
 * counter and its box tests. MakeFrustum supplies the same camera to each test, with an option
 * that leaves the near and far planes out of the box tests. At depth z the sides lie at x = ±z and
 * y = ±z, which is how the box rows can be verified by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/BoundingBox.h"
#include "Geometry/Frustum.h"

using namespace Tovra::Geometry;
using Tovra::Math3D::Matrix;

namespace {

// Looking down +z from the origin, 90 degrees wide, depth 1..100.
Frustum MakeFrustum(bool fourPlanes = false) {
    Matrix view;
    view.LookAtLH(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Matrix projection;
    // A width and height of 2 at near depth 1 give a half-width of 1 there, hence 45 degrees to
    // each side.
    projection.PerspectiveLH(2.0f, 2.0f, 1.0f, 100.0f);
    Matrix vp;
    // The product goes into the first argument: vp becomes view times projection.
    view.Multiply(vp, projection);
    Frustum f;
    f.fourPlanesOnly = fourPlanes ? 1 : 0;
    f.Update(vp, vp.Inverse());
    return f;
}

}  // namespace

TEST(FrustumTest, PlanesAndCorners) {
    Frustum f = MakeFrustum();
    EXPECT_EQ(f.updateCount, 1);
    EXPECT_TRUE(f.valid);
    EXPECT_NEAR(f.corners[0].z, 1.0f, 1e-3f);
    EXPECT_NEAR(f.corners[0].x, 1.0f, 1e-3f);
    // The far corner gets a tolerance a hundred times wider, in step with its hundredfold depth.
    EXPECT_NEAR(f.corners[4].z, 100.0f, 1e-1f);
    Matrix vp = f.viewProjection;
    f.Update(vp, vp.Inverse());
    EXPECT_EQ(f.updateCount, 1);  // same matrix: nothing rebuilt
    vp.m[0] *= 2;
    f.Update(vp, vp.Inverse());
    EXPECT_EQ(f.updateCount, 2);
}

TEST(FrustumTest, BoxesInsideOutsideAndStraddling) {
    Frustum f = MakeFrustum();
    struct Case {
        const char* what;
        BoundingBox box;
        bool mayBeVisible;
        bool outsideOnePlane;
    } cases[] = {
        {"inside", BoundingBox(-1, -1, 10, 1, 1, 12), true, false},
        {"behind the camera", BoundingBox(-1, -1, -10, 1, 1, -5), false, true},
        {"far to the left", BoundingBox(-100, -1, 10, -50, 1, 12), false, true},
        {"beyond the far plane", BoundingBox(-1, -1, 200, 1, 1, 210), false, true},
        {"straddling the left plane", BoundingBox(-15, -1, 10, -5, 1, 12), true, false},
        {"straddling the near plane", BoundingBox(-0.2f, -0.2f, 0.5f, 0.2f, 0.2f, 2), true, false},
        {"enclosing the whole frustum", BoundingBox(-500, -500, -500, 500, 500, 500), true, false},
    };
    // The two calls answer opposite questions: TestBoundingBox is true when the box may be
    // visible, TestBox when it lies outside a plane. The enclosing box has no corner inside the
    // frustum yet must count as visible, so testing corners for containment would not be enough.
    for (const Case& c : cases) {
        EXPECT_EQ(f.TestBoundingBox(c.box), c.mayBeVisible) << c.what;
        EXPECT_EQ(f.TestBox(c.box), c.outsideOnePlane) << c.what;
    }
    EXPECT_TRUE(f.TestBoxInside(BoundingBox(-1, -1, 10, 1, 1, 12)));
}

TEST(FrustumTest, FourPlanesOnlyIgnoresNearAndFar) {
    Frustum f = MakeFrustum(true);
    // The same box is rejected by the far plane in the table above. Here the side planes alone
    // decide, and at depth 200 it is well within them.
    BoundingBox beyond(-1, -1, 200, 1, 1, 210);
    EXPECT_TRUE(f.TestBoundingBox(beyond));
    EXPECT_FALSE(f.TestBox(beyond));
}
