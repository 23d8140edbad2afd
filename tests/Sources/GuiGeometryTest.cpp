// Turning vectors by quaternions and cutting rays with widget planes.
#include <gtest/gtest.h>

#include <cmath>

#include "Sources/GuiGeometry.h"

using namespace Tovra;
using Math3D::Quaternion;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Checks plane raycasts and quaternion rotation against results worked out by hand. Each table row
// becomes a ray through RayOf and is compared on both the hit flag and the distance written
// through the reference argument.
Gui::EGuiRay RayOf(Vector3 origin, Vector3 direction) {
    Gui::EGuiRay ray;
    ray.origin = origin;
    ray.direction = direction;  // as given: the helper must not rely on a unit direction
    return ray;
}

}  // namespace

TEST(GuiGeometryTest, RaycastPlaneCases) {
    const struct {
        const char* name;
        Vector4 plane;
        Vector3 origin;
        Vector3 direction;
        bool hit;
        // Length along the ray, not a multiple of direction: the slanted row gets from y = 3 to y
        // = 0 with one whole (4, -3, 0), which is 5 long. It is also unsigned: from z = 8 the
        // plane z = 5 lies behind, yet counts as a hit at 3.
        float distance;
    } cases[] = {
        {"parallel ray misses", {0, 0, 1, -5}, {0, 0, 0}, {1, 0, 0}, false, -7.0f},
        {"crossing in front", {0, 0, 1, -5}, {1, 2, 0}, {0, 0, 1}, true, 5.0f},
        {"crossing behind the origin", {0, 0, 1, -5}, {1, 2, 8}, {0, 0, 1}, true, 3.0f},
        {"unnormalised direction", {0, 0, 1, -5}, {0, 0, 0}, {0, 0, 4}, true, 5.0f},
        {"hit exactly at (0, 0, 0)", {0, 0, 1, 0}, {0, 0, -10}, {0, 0, 1}, true, 10.0f},
        {"slanted ray", {0, 1, 0, 0}, {0, 3, 0}, {4, -3, 0}, true, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker no row could yield as a length; the parallel row expects it back, so a miss
        // must leave the caller's distance untouched.
        float distance = -7.0f;
        EXPECT_EQ(Gui::RaycastPlane(c.plane, RayOf(c.origin, c.direction), distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4);
    }
}

TEST(GuiGeometryTest, RotateVectorByQuaternion) {
    const Vector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Gui::RotateVectorByQuaternion(Quaternion(), v), v);
    // sin 45° = cos 45° = h, so (0, 0, h, h) is a quarter turn about z, which takes the x axis to
    // the y axis.
    const float h = std::sqrt(0.5f);
    const Vector3 turned =
        Gui::RotateVectorByQuaternion(Quaternion(0.0f, 0.0f, h, h), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(turned.x, 0.0f, 1e-6);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6);
}
