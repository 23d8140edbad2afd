// Gizmo drags through the program's render window: with a node selected and the gizmo switched on
// in one mode and placed on it, the window's own mouse messages hover a handle, press it, drag it
// and let go, and the node moves, scales or turns by what the pointer's pixels give.
#include <gtest/gtest.h>

#include <cmath>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "app/ToolCamera.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/EngineNames.h"
#include "platform/win/InputInjection.h"

namespace GizmoWindowDragTest {

using namespace Tovra;
using Math3D::Vector3;

class GizmoWindowDragTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (view != nullptr)
            view->gizmoHandler->selected.Clear();
        run.End();
    }

    // Starts the program, makes the gizmo with a first mouse event, selects a node at the origin,
    // points the tool camera from eye at target and switches the gizmo on in the given mode, placed
    // on the selection as its drawing would place it.
    void Open(int32_t mode, const Vector3& eye, const Vector3& target) {
        ASSERT_TRUE(run.Start({}));
        view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        window = view->Win::Window::GetHandle();
        ASSERT_TRUE(Win::InjectMouseMove(window, 5, 5));
        AppTest::PumpMessages();
        gizmo = static_cast<Scene::Gizmo*>(view->gizmo);
        ASSERT_NE(gizmo, nullptr);
        ASSERT_EQ(gizmo->mode, Scene::Gizmo::kMove);

        node.SetRootContainer(&node);
        group = static_cast<Scene::TransformGroup*>(node.CreateComponent(EngineNames::TransformGroup));
        ASSERT_NE(group, nullptr);
        view->gizmoHandler->selected.Add(group);

        camera = view->GetToolCamera()->GetCamera();
        ASSERT_NE(camera, nullptr);
        view->GetToolCamera()->GetGroup()->LookAt(eye, target, Vector3(0, 1, 0));
        width = view->screen.GetRenderWidth();
        height = view->screen.GetRenderHeight();
        ASSERT_GT(width, 0);
        camera->SetupView(width, height);

        gizmo->enabled = true;
        gizmo->SetMode(mode);
        ASSERT_EQ(gizmo->mode, mode);
        gizmo->position = view->gizmoHandler->GetPivot();
        gizmo->UpdateHandles(camera, width, height);
    }

    // Hovers (x, y) and checks the handle under it.
    void Hover(int x, int y, int32_t handle) {
        ASSERT_TRUE(Win::InjectMouseMove(window, x, y));
        AppTest::PumpMessages();
        ASSERT_EQ(gizmo->hoverHandle, handle);
    }

    // Presses the left button at (x, y), drags by (dx, dy) in two moves and lets go there.
    void Drag(int x, int y, int dx, int dy) {
        ASSERT_TRUE(Win::InjectMouseButton(window, Win::MouseButton::Left, true, x, y));
        AppTest::PumpMessages();
        ASSERT_TRUE(Win::InjectMouseMove(window, x + dx / 2, y + dy / 2));
        ASSERT_TRUE(Win::InjectMouseMove(window, x + dx, y + dy));
        AppTest::PumpMessages();
        ASSERT_TRUE(Win::InjectMouseButton(window, Win::MouseButton::Left, false, x + dx, y + dy));
        AppTest::PumpMessages();
    }

    static int Round(float v) { return static_cast<int>(std::lround(v)); }

    // The pixel in the middle of a handle's segment and which way along x leads away from the
    // centre (the segment runs outwards).
    struct Grip {
        int x, y, outwards;
    };
    static Grip MiddleOf(const Scene::TGizmoLine& segment) {
        return {Round(0.5f * (segment.screenStart.x + segment.screenEnd.x)),
                Round(0.5f * (segment.screenStart.y + segment.screenEnd.y)),
                segment.screenEnd.x > segment.screenStart.x ? 1 : -1};
    }

    AppTest::ProgramRun run;
    Tool::ToolRenderWindow* view = nullptr;
    Win::WindowHandle window{};
    Scene::Gizmo* gizmo = nullptr;
    Component::Container node;
    Scene::TransformGroup* group = nullptr;
    Scene::Camera* camera = nullptr;
    int width = 0;
    int height = 0;
};

TEST_F(GizmoWindowDragTest, DraggingTheMinusZArrowMovesTheSelectedNodeAlongIt) {
    // Seen from +X ten units away and a little towards -Z, the -Z arrow faces the camera and lies
    // level on the screen.
    Open(Scene::Gizmo::kMove, Vector3(10, 0, -1), Vector3(0, 0, -1));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(gizmo->axisLines[1].visible);
    const Grip arrow = MiddleOf(gizmo->moveAxisLines[1][4]);
    Hover(arrow.x, arrow.y, 1);
    Drag(arrow.x, arrow.y, 100 * arrow.outwards, 0);

    // 0.00075 units per pixel at depth 1: 100 pixels ten units before the camera are 0.75.
    const Vector3 moved = group->GetPosition();
    EXPECT_NEAR(moved.z, -0.75f, 1e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

TEST_F(GizmoWindowDragTest, DraggingTheMinusZScaleHandleOutwardsStretchesTheNodeInZ) {
    Open(Scene::Gizmo::kScale, Vector3(10, 0, -1), Vector3(0, 0, -1));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(gizmo->axisLines[1].visible);
    const Grip handle = MiddleOf(gizmo->scaleAxisLines[1][4]);
    Hover(handle.x, handle.y, 1);
    Drag(handle.x, handle.y, 100 * handle.outwards, 0);

    // 0.005 per pixel away from the centre: 100 pixels outwards add half the start scale.
    const Vector3 scale = group->GetScale();
    EXPECT_NEAR(scale.z, 1.5f, 1e-3f);
    EXPECT_NEAR(scale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 1.0f, 1e-5f);
    const Vector3 position = group->GetPosition();
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(position.z, 0.0f, 1e-5f);
}

TEST_F(GizmoWindowDragTest, DraggingTheXRingTurnsTheNodeAboutXAfterThePointer) {
    // Seen from +X, the ring about X is a circle round the screen centre with +Y up and +Z to
    // the right; its first segment starts at the top.
    Open(Scene::Gizmo::kRotate, Vector3(10, 0, 0), Vector3(0, 0, 0));
    if (HasFatalFailure())
        return;
    const Scene::TGizmoLine& top = gizmo->rotateRings[0][0];
    const int x = Round(top.screenStart.x);
    const int y = Round(top.screenStart.y);
    ASSERT_LT(y, height / 2) << "the ring's start lies above the centre";
    Hover(x, y, 19);
    Drag(x, y, 60, 0);

    // 0.01 radians per pixel between the pointer and the grabbed radius, the vertical line
    // through the screen centre; the node's +Y turns towards +Z, to the right, after the pointer.
    const float angle = 0.01f * (static_cast<float>(x + 60) - 0.5f * static_cast<float>(width));
    const Math3D::Matrix& m = group->worldMatrix;
    EXPECT_NEAR(m.m[0], 1.0f, 1e-4f);
    EXPECT_NEAR(m.m[1], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m[2], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m[4], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m[5], std::cos(angle), 1e-3f);
    EXPECT_NEAR(m.m[6], std::sin(angle), 1e-3f);
    EXPECT_NEAR(m.m[9], -std::sin(angle), 1e-3f);
    EXPECT_NEAR(m.m[10], std::cos(angle), 1e-3f);
    const Vector3 position = group->GetPosition();
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(position.z, 0.0f, 1e-5f);
}

}  // namespace GizmoWindowDragTest
