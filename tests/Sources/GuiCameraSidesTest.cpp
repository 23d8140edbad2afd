// The reference points of a camera's view: sides and corners of an orthographic view around the
// camera, the odd-pixel shift of the sides, and a perspective view's sides from device points in
// the range 0 to 1.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Scene/WorldTestSupport.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiSpace.h"

using namespace Tovra;
using Component::Container;
using Math3D::Vector3;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

class GuiCameraSidesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        holder = scene.Child();
        WorldTest::Place(holder, 3.0f, 4.0f, 5.0f);
        camera = scene.AddCamera(holder);
        camera->property.focalLength.value = 0.0f;
        camera->property.orthographicViewSize.value = 1.0f;
        Globals::SetMainView(camera);
        SetViewSize(1280, 720);
    }
    void TearDown() override { Globals::Reset(); }

    void SetViewSize(int width, int height) {
        camera->viewportWidth = width;
        camera->viewportHeight = height;
    }

    WorldTest::WorldScene scene;
    Container* holder = nullptr;
    Scene::Camera* camera = nullptr;
};

void ExpectPoints(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-5) << "point " << i;
    }
}

}  // namespace

TEST_F(GuiCameraSidesTest, OrthographicSidesSpanTheViewAroundTheCamera) {
    // The view is OrthographicViewSize (1) high: its edges lie 0.5 above and below the middle and
    // 0.5 x 1280 / 720 = 0.8888889 to either side.
    const float half = 0.5f * 1280.0f / 720.0f;
    ExpectPoints(Gui::GetCameraSides(camera, 2.0f, nullptr),
                 {Vector3(3.0f - half, 4.0f, 7.0f), Vector3(3.0f, 4.5f, 7.0f),
                  Vector3(3.0f + half, 4.0f, 7.0f), Vector3(3.0f, 3.5f, 7.0f)});
    // Relative to a reference group at the camera, the camera's own offsets remain.
    ExpectPoints(Gui::GetCameraSides(camera, 0.0f, WorldTest::GroupOf(holder)),
                 {Vector3(-half, 0.0f, 0.0f), Vector3(0.0f, 0.5f, 0.0f), Vector3(half, 0.0f, 0.0f),
                  Vector3(0.0f, -0.5f, 0.0f)});
    // Through the camera's own projection every side lands on the middle of an edge of the view
    // (device x and y from -1 to 1).
    camera->property.nearViewPlane.value = -10.0f;
    camera->property.farViewPlane.value = 10.0f;
    ASSERT_TRUE(camera->SetupView(1280, 720));
    const std::vector<Vector3> sides = Gui::GetCameraSides(camera, 0.0f, nullptr);
    const float device[4][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 back = Gui::WorldToNdc(camera, sides[i]);
        EXPECT_NEAR(back.x, device[i][0], 1e-3) << i;
        EXPECT_NEAR(back.y, device[i][1], 1e-3) << i;
    }
}

TEST_F(GuiCameraSidesTest, AnOddPixelCountShiftsTheSidesButNotTheCorners) {
    SetViewSize(1281, 720);
    const float half = 0.5f * 1281.0f / 720.0f;
    const float dx = -1.0f / 1281.0f;
    ExpectPoints(Gui::GetCameraSides(camera, 0.0f, nullptr),
                 {Vector3(3.0f - half + dx, 4.0f, 5.0f), Vector3(3.0f + dx, 4.5f, 5.0f),
                  Vector3(3.0f + half + dx, 4.0f, 5.0f), Vector3(3.0f + dx, 3.5f, 5.0f)});
    // The corners lie a whole view size out.
    ExpectPoints(Gui::GetCameraCorners(camera, 0.0f),
                 {Vector3(3.0f - 2 * half, 3.0f, 5.0f), Vector3(3.0f - 2 * half, 5.0f, 5.0f),
                  Vector3(3.0f + 2 * half, 5.0f, 5.0f), Vector3(3.0f + 2 * half, 3.0f, 5.0f)});
    // An odd height moves every side point up by one pixel's worth.
    SetViewSize(1280, 721);
    const std::vector<Vector3> sides = Gui::GetCameraSides(camera, 0.0f, nullptr);
    EXPECT_NEAR(sides[1].y, 4.5f + 1.0f / 721.0f, 1e-6);
    EXPECT_NEAR(sides[0].x, 3.0f - 0.5f * 1280.0f / 721.0f, 1e-5);
}

TEST_F(GuiCameraSidesTest, TheCameraTurnTurnsTheSides) {
    // A quarter turn about z: the left side lies below the camera, the top side to its left.
    const float s = 0.70710678f;
    WorldTest::GroupOf(holder)->SetLocalRotation(0.0f, 0.0f, s, s);
    const std::vector<Vector3> sides = Gui::GetCameraSides(camera, 0.0f, nullptr);
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_NEAR(std::fabs(sides[1].x - 3.0f), 0.5f, 1e-5);
    EXPECT_NEAR(sides[1].y, 4.0f, 1e-5);
    EXPECT_NEAR(std::fabs(sides[0].y - 4.0f), 0.5f * 1280.0f / 720.0f, 1e-5);
}

TEST_F(GuiCameraSidesTest, PerspectiveSidesComeFromDevicePointsFromZeroToOne) {
    camera->property.focalLength.value = 35.0f;
    camera->property.nearViewPlane.value = 1.0f;
    camera->property.farViewPlane.value = 101.0f;
    ASSERT_TRUE(camera->SetupView(1280, 720));
    // Back through the view-projection every side lands on its device point: (0, 0.5) is the
    // middle of the left edge only when device points run from 0 to 1.
    const std::vector<Vector3> sides = Gui::GetCameraSides(camera, 0.5f, nullptr);
    ASSERT_EQ(sides.size(), 4u);
    const float device[4][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 back = Gui::WorldToNdc(camera, sides[i]);
        EXPECT_NEAR(back.x, device[i][0], 1e-3) << i;
        EXPECT_NEAR(back.y, device[i][1], 1e-3) << i;
        EXPECT_NEAR(back.z, 0.5f, 1e-3) << i;
    }
    // The middle sides use the mid depth (near + far) / 2 as the device depth.
    const std::vector<Vector3> mid = Gui::GetCameraSidesMid(camera, nullptr);
    ASSERT_EQ(mid.size(), 4u);
    EXPECT_EQ(mid[0], Gui::NdcToWorld(camera, Vector3(0.0f, 0.5f, 51.0f)));
    EXPECT_EQ(mid[3], Gui::NdcToWorld(camera, Vector3(0.5f, 0.0f, 51.0f)));
    // Corners likewise from (0, 0), (0, 1), (1, 1), (1, 0).
    const std::vector<Vector3> corners = Gui::GetCameraCorners(camera, 0.5f);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], Gui::NdcToWorld(camera, Vector3(0.0f, 0.0f, 0.5f)));
    EXPECT_EQ(corners[2], Gui::NdcToWorld(camera, Vector3(1.0f, 1.0f, 0.5f)));
}
