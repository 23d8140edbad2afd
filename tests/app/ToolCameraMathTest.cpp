#include <gtest/gtest.h>

#include <cmath>

#include "app/ToolCameraMath.h"

using namespace Tovra;
using Math3D::Vector3;
namespace CameraMath = Tool::ToolCameraMath;

namespace {
// A camera looking along +z with +y up: its right is +x.
const Vector3 kUp(0, 1, 0);
const Vector3 kForward(0, 0, 1);

void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}
}  // namespace

TEST(ToolCameraMathTest, MiddleDragPansTheCameraAgainstThePointer) {
    struct Case {
        int dx, dy;
        bool ctrl;
        Vector3 moved;
    } cases[] = {
        {10, 0, false, Vector3(-0.2f, 0, 0)},  // 10 pixels right: 0.2 units to the camera's left
        {10, 0, true, Vector3(-2.0f, 0, 0)},   // with Ctrl: 2 units
        {-5, 0, false, Vector3(0.1f, 0, 0)},
        {0, 10, false, Vector3(0, 0.2f, 0)},  // pointer down: the camera rises, the scene follows the pointer
    };
    for (const Case& c : cases) {
        const float s = CameraMath::PanScale(c.ctrl);
        ExpectNear(CameraMath::MoveOffset(kUp, kForward, Vector3(c.dx * s, c.dy * s, 0)), c.moved);
    }
}

TEST(ToolCameraMathTest, WheelDolliesAlongTheView) {
    // One notch forward (120) moves 0.24 towards the view; Shift a tenth of it, Ctrl ten times.
    struct Case {
        bool ctrl, shift, orthographic;
        float z;
    } cases[] = {
        {false, false, false, 0.24f},
        {true, false, false, 2.4f},
        {false, true, false, 0.024f},
        {false, true, true, 0.24f},  // orthographic with Shift: not divided
    };
    for (const Case& c : cases) {
        const float s = CameraMath::DollyScale(c.ctrl, c.shift, c.orthographic);
        ExpectNear(CameraMath::MoveOffset(kUp, Vector3(0, 0, 5), Vector3(0, 0, -120 * s)),
                   Vector3(0, 0, c.z));
    }
}

TEST(ToolCameraMathTest, OrthographicZoomSteps) {
    EXPECT_FLOAT_EQ(CameraMath::ZoomedViewSize(10.0f, 120, false), 9.0f);
    EXPECT_NEAR(CameraMath::ZoomedViewSize(10.0f, 120, true), 5.9049f, 1e-4f);
    EXPECT_NEAR(CameraMath::ZoomedViewSize(9.0f, -120, false), 10.0f, 1e-4f);
    EXPECT_NEAR(CameraMath::ZoomedViewSize(1.0f, 0, false), 1.1111112f, 1e-6f);  // not towards the view
}

TEST(ToolCameraMathTest, TurningDownNeverPassesTheVertical) {
    Vector3 forward = kForward;
    const float limit = CameraMath::kPitchLimit;
    for (int i = 0; i < 40; ++i) {
        // Alt + middle drag 20 pixels straight down with Ctrl: 2 radians a step.
        forward = CameraMath::TurnedDirection(kUp, forward, forward, 0.0f, 20 * CameraMath::TurnScale(true));
        const float elevation = std::asin(forward.y);
        EXPECT_GE(elevation, -limit - 1e-4f) << i;
        EXPECT_GT(forward.z, 0.0f) << i;  // still facing the same way
    }
    EXPECT_NEAR(std::asin(forward.y), -limit, 1e-3f);
}

TEST(ToolCameraMathTest, TurningYawsAboutTheWorldVertical) {
    const Vector3 turned = CameraMath::TurnedDirection(kUp, kForward, kForward, 0.5f, 0.0f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(turned.z, std::cos(0.5f), 1e-5f);
    // A small pitch looks down by that angle.
    const Vector3 down = CameraMath::TurnedDirection(kUp, kForward, kForward, 0.0f, 0.3f);
    EXPECT_NEAR(std::asin(down.y), -0.3f, 1e-5f);
}
