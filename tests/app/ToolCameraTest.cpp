/*
 * Starts the program, feeds pointer, wheel and key input to its render window and measures how the
 * window's tool camera moved, zoomed or turned. The fixture takes tool window 0 and its camera
 * from the running program, and the tests compare the camera's state before and after the input.
 * Injected input is followed by a pump before the camera is read, while a wheel message sent to
 * the window is read back at once. The expected steps are fixed amounts per pixel or notch, so the
 * starting view matters only for direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AppTestSupport.h"
#include "Scene/Camera.h"
#include "app/ToolCamera.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageLoop.h"

using namespace Tovra;
using Math3D::Vector3;
using Tool::ToolCenter;
using Tool::ToolRenderWindow;

namespace {

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class ToolCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without arguments the program has an empty scene, so no world camera takes the place of
        // the tool camera.
        ASSERT_TRUE(run.Start({}));
        view = static_cast<ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        camera = view->GetToolCamera();
        ASSERT_NE(camera->GetCamera(), nullptr);
        view->SetFocus();
        // What the start and the focus change left in the queue is handled here, before a test
        // notes its starting position.
        AppTest::PumpMessages();
    }
    // The camera's right axis: up x direction, as the pan uses it.
    Vector3 Right() const {
        const Vector3 d = camera->GetDirection();
        // The result is level whatever the tilt, but a tilted direction makes it shorter than 1,
        // hence the normalizing. From (-5, -2, -5) it gives about (-0.707, 0, 0.707).
        Vector3 r(d.z, 0.0f, -d.x);  // (0, 1, 0) x d
        r.Normalize();
        return r;
    }

    AppTest::ProgramRun run;
    // Both pointers are borrowed from the running program and are valid only while run lives.
    ToolRenderWindow* view = nullptr;
    Tool::ToolCamera* camera = nullptr;
};

}  // namespace

TEST_F(ToolCameraTest, LooksFromFiveTwoFiveAtTheOriginWithoutWorldCameras) {
    const Vector3 p = camera->GetPosition();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    Vector3 towardsOrigin(-5, -2, -5);
    towardsOrigin.Normalize();
    EXPECT_GT(Dot(camera->GetDirection(), towardsOrigin), 0.9999f);
    EXPECT_FLOAT_EQ(camera->GetCamera()->GetProperty().focalLength.value, 50.0f);
    // An empty scene has no cameras: the window draws with its tool camera.
    EXPECT_FALSE(ToolCenter::Instance().HasRenderCameras());
    // A whole frame runs first, so a switch to world cameras made during a frame would show.
    run.Tick();
    EXPECT_FALSE(view->GetUseWorldCameras());
}

TEST_F(ToolCameraTest, MiddleDragTenPixelsRightPansPointTwoToTheLeft) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    const Vector3 before = camera->GetPosition();
    const Vector3 right = Right();
    // The pointer is placed before the press, so the drag is exactly 10 pixels: 10 * 0.02 = 0.2
    // units.
    ASSERT_TRUE(Win::InjectMouseMove(h, 100, 100));
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Middle, true, 100, 100, 1));
    ASSERT_TRUE(Win::InjectMouseMove(h, 110, 100));
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Middle, false, 110, 100, 1));
    AppTest::PumpMessages();
    const Vector3 moved = Minus(camera->GetPosition(), before);
    // A length of 0.2 together with -0.2 along the right axis leaves no room for movement in
    // another direction.
    EXPECT_NEAR(Length(moved), 0.2f, 1e-4f);
    EXPECT_NEAR(Dot(moved, right), -0.2f, 1e-4f);  // to the camera's left
}

TEST_F(ToolCameraTest, WheelNotchDolliesTowardsTheView) {
    const Vector3 before = camera->GetPosition();
    const Vector3 direction = camera->GetDirection();
    // The notch of 120 sits in the high word; the low word, where held keys would be, is 0.
    view->SendMessage(Win::Msg::MouseWheel, static_cast<uintptr_t>(120) << 16, Win::MakeParam(50, 50));
    const Vector3 moved = Minus(camera->GetPosition(), before);
    EXPECT_NEAR(Dot(moved, direction) / Length(direction), 0.24f, 1e-4f);
}

TEST_F(ToolCameraTest, OrthographicWheelZoomsTheViewSize) {
    Scene::PropertyCamera& property = camera->GetCamera()->GetProperty();
    // A focal length of 0 makes the camera orthographic, so the wheel changes the view size and
    // leaves the position alone.
    property.focalLength.value = 0.0f;
    property.orthographicViewSize.value = 10.0f;
    const Vector3 before = camera->GetPosition();
    view->SendMessage(Win::Msg::MouseWheel, static_cast<uintptr_t>(120) << 16, 0);
    EXPECT_NEAR(property.orthographicViewSize.value, 9.0f, 1e-4f);
    // Ctrl reaches the zoom through the window's key handler, since the wheel message itself names
    // no keys. Five steps of 0.9 give 0.59049, so 9 becomes about 5.314.
    view->OnToolKeyDown(17, 1, 0);  // Ctrl: five steps
    view->SendMessage(Win::Msg::MouseWheel, static_cast<uintptr_t>(120) << 16, 0);
    view->OnToolKeyUp(17, 1, 0);
    EXPECT_NEAR(property.orthographicViewSize.value, 9.0f * 0.59049f, 1e-3f);
    EXPECT_NEAR(Length(Minus(camera->GetPosition(), before)), 0.0f, 1e-6f);
}

TEST_F(ToolCameraTest, AltDragDownStopsShortOfTheVertical) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    Win::InjectKey(h, "Left Alt", true);
    Win::InjectMouseMove(h, 100, 10);
    Win::InjectMouseButton(h, Win::MouseButton::Middle, true, 100, 10, 1);
    // Nine moves of 50 pixels make 450 in all, more than enough to reach the limit from the
    // starting tilt of about -0.28 radians.
    for (int y = 60; y <= 460; y += 50) {
        Win::InjectMouseMove(h, 100, y);
    }
    Win::InjectMouseButton(h, Win::MouseButton::Middle, false, 100, 460, 1);
    Win::InjectKey(h, "Left Alt", false);
    AppTest::PumpMessages();
    const Vector3 d = camera->GetDirection();
    const float elevation = std::asin(d.y / Length(d));
    // The limit is 88.2 degrees below level, about 0.031 radians short of straight down.
    EXPECT_NEAR(elevation, -1.5393804f, 1e-3f);
}
