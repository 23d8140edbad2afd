/*
 * Checks the free geometry functions on planes, rays, triangles and 2D lines with shapes small
 * enough to solve by hand. Most of the triangle cases share one right triangle lying in the ground
 * plane, tested in 3D, projected onto xz, and as flat 2D points. The two ray-plane routines are
 * run on the same rays to pin down where their answers differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/GeometricTests.h"

using namespace Tovra::Geometry;

namespace {
void ExpectHitNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(GeometricTestsTest, PlaneRayRefusesBehindWhileMatrixFormAnswers) {
    // The order of the points fixes the side the normal faces: (0, 0, 1) cross (1, 0, 0) is (0, 1,
    // 0), so this plane faces up. Swapping the last two would turn it down.
    Vector4 ground = Plane::FromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_NEAR(ground.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ground.w, 0.0f, 1e-6f);

    Vector3 hit;
    // The direction need not be of unit length. Falling 1 per step from height 5 takes 5 steps, so
    // x = 5 * 0.3 = 1.5.
    EXPECT_TRUE(Plane::IntersectRay(ground, Vector3(0, 5, 0), Vector3(0.3f, -1, 0), hit));
    ExpectHitNear(hit, Vector3(1.5f, 0, 0));
    // The plane lies behind the origin: refused.
    EXPECT_FALSE(Plane::IntersectRay(ground, Vector3(0, 5, 0), Vector3(0.3f, 1, 0), hit));
    EXPECT_FALSE(Plane::IntersectRay(ground, Vector3(0, 5, 0), Vector3(1, 0, 0), hit));

    // The matrix form answers the crossing behind the origin too.
    EXPECT_TRUE(IntersectRayPlaneMatrix(ground, Vector3(0, 5, 0), Vector3(0.3f, -1, 0), hit));
    ExpectHitNear(hit, Vector3(1.5f, 0, 0), 1e-3f);
    // Here the ray climbs, so the crossing is at step -5 and x = -1.5.
    EXPECT_TRUE(IntersectRayPlaneMatrix(ground, Vector3(0, 5, 0), Vector3(0.3f, 1, 0), hit));
    ExpectHitNear(hit, Vector3(-1.5f, 0, 0), 1e-3f);
    // A tilted plane away from the world origin, a ray from elsewhere.
    Vector4 tilted = Plane::FromPoints(Vector3(0, 2, 0), Vector3(0, 2, 1), Vector3(1, 3, 0));
    // The plane is y = x + 2, so at x = 4 the crossing lies at y = 6.
    EXPECT_TRUE(IntersectRayPlaneMatrix(tilted, Vector3(4, -3, 2), Vector3(0, 1, 0), hit));
    ExpectHitNear(hit, Vector3(4, 6, 2), 1e-3f);
    // Pointing away with length 2 must give the same point; neither the sign nor the length of the
    // direction matters.
    EXPECT_TRUE(IntersectRayPlaneMatrix(tilted, Vector3(4, -3, 2), Vector3(0, -2, 0), hit));
    ExpectHitNear(hit, Vector3(4, 6, 2), 1e-3f);
    // Only a ray parallel to the plane is refused.
    EXPECT_FALSE(IntersectRayPlaneMatrix(ground, Vector3(0, 5, 0), Vector3(1, 0, 0), hit));
}

TEST(GeometricTestsTest, TrianglePointTests) {
    Vector3 a(0, 0, 0), b(0, 0, 1), c(1, 0, 0);
    EXPECT_TRUE(PointInTriangle(Vector3(0.2f, 0, 0.2f), a, b, c));
    EXPECT_TRUE(PointInTriangle(Vector3(0.5f, 0, 0), a, b, c));  // on an edge
    // The long edge is x + z = 1, and this point has a sum of 2.
    EXPECT_FALSE(PointInTriangle(Vector3(1, 0, 1), a, b, c));
    // Height is ignored here: y = 7 still counts, and the point sits on an edge once projected.
    EXPECT_TRUE(PointInTriangleXZ(Vector3(0.5f, 7, 0), a, b, c));
    EXPECT_FALSE(PointInTriangleXZ(Vector3(-0.5f, 0, 0.5f), a, b, c));

    Vector3 triangle[3] = {a, b, c};
    EXPECT_TRUE(PointInTriangleBounded(triangle, Vector3(0.2f, 0, 0.2f)));
    EXPECT_FALSE(PointInTriangleBounded(triangle, Vector3(0.2f, 50, 0.2f)));  // far along the normal

    Vector3 hit;
    EXPECT_TRUE(
        IntersectSegmentTrianglePlane(triangle, Vector3(0.2f, 1, 0.2f), Vector3(0.2f, -1, 0.2f), hit));
    ExpectHitNear(hit, Vector3(0.2f, 0, 0.2f));
    // Both ends are above the plane, so the crossing lies beyond the segment's end.
    EXPECT_FALSE(
        IntersectSegmentTrianglePlane(triangle, Vector3(0.2f, 3, 0.2f), Vector3(0.2f, 1, 0.2f), hit));
    ExpectHitNear(hit, Vector3(0.2f, 0, 0.2f));  // written even when out of the segment

    Vector2 flat[3] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 0)};
    EXPECT_TRUE(PointInTriangle2D(flat, Vector2(0.2f, 0.2f)));
    EXPECT_FALSE(PointInTriangle2D(flat, Vector2(2, 2)));

    EXPECT_NEAR(PointLineDistance2D(0, 0, 10, 0, 3, 4), 4.0f, 1e-5f);
    // When both line points coincide there is no line, and the result is 0, not the distance to
    // that point.
    EXPECT_EQ(PointLineDistance2D(1, 1, 1, 1, 5, 5), 0.0f);
    // Three equal points span no area; the normal must come back as zero, not as the result of
    // dividing by a zero length.
    ExpectHitNear(TriangleNormal(a, a, a), Vector3(0, 0, 0));
}
