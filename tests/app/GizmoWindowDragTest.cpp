// A gizmo drag through the program's render window: with a node selected and the gizmo switched on
// and placed on it, the window's own mouse messages hover the -Z arrow, press it, drag it and let
// go, and the node moves along -Z by the drag's pixels times the gizmo's depth before the camera.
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

TEST(GizmoWindowDragTest, DraggingTheMinusZArrowMovesTheSelectedNodeAlongIt) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    const Win::WindowHandle window = view->Win::Window::GetHandle();
    // The first mouse event makes the gizmo.
    ASSERT_TRUE(Win::InjectMouseMove(window, 5, 5));
    AppTest::PumpMessages();
    auto* gizmo = static_cast<Scene::Gizmo*>(view->gizmo);
    ASSERT_NE(gizmo, nullptr);
    ASSERT_EQ(gizmo->mode, Scene::Gizmo::kMove);

    // The node, at the origin, selected.
    Component::Container node;
    node.SetRootContainer(&node);
    auto* group = static_cast<Scene::TransformGroup*>(node.CreateComponent(EngineNames::TransformGroup));
    view->gizmoHandler->selected.Add(group);

    // Seen from +X ten units away and a little towards -Z, the -Z arrow faces the camera and lies
    // level on the screen.
    Scene::Camera* camera = view->GetToolCamera()->GetCamera();
    ASSERT_NE(camera, nullptr);
    Scene::TransformGroup* cameraGroup = view->GetToolCamera()->GetGroup();
    cameraGroup->LookAt(Vector3(10, 0, -1), Vector3(0, 0, -1), Vector3(0, 1, 0));
    const int width = view->screen.GetRenderWidth();
    const int height = view->screen.GetRenderHeight();
    ASSERT_GT(width, 0);
    camera->SetupView(width, height);

    // Switched on and placed on the selection, as its drawing would place it.
    gizmo->enabled = true;
    gizmo->position = view->gizmoHandler->GetPivot();
    gizmo->UpdateHandles(camera, width, height);
    ASSERT_TRUE(gizmo->axisLines[1].visible);
    const Scene::TGizmoLine& arrow = gizmo->moveAxisLines[1][4];
    const int x = static_cast<int>(std::lround(0.5f * (arrow.screenStart.x + arrow.screenEnd.x)));
    const int y = static_cast<int>(std::lround(0.5f * (arrow.screenStart.y + arrow.screenEnd.y)));
    const int outwards = arrow.screenEnd.x > arrow.screenStart.x ? 1 : -1;

    ASSERT_TRUE(Win::InjectMouseMove(window, x, y));
    AppTest::PumpMessages();
    ASSERT_EQ(gizmo->hoverHandle, 1) << "the pointer is over the -Z arrow";
    ASSERT_TRUE(Win::InjectMouseButton(window, Win::MouseButton::Left, true, x, y));
    AppTest::PumpMessages();
    ASSERT_TRUE(Win::InjectMouseMove(window, x + 50 * outwards, y));
    ASSERT_TRUE(Win::InjectMouseMove(window, x + 100 * outwards, y));
    AppTest::PumpMessages();
    ASSERT_TRUE(Win::InjectMouseButton(window, Win::MouseButton::Left, false, x + 100 * outwards, y));
    AppTest::PumpMessages();

    // 0.00075 units per pixel at depth 1: 100 pixels ten units before the camera are 0.75.
    const Vector3 moved = group->GetPosition();
    EXPECT_NEAR(moved.z, -0.75f, 1e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    view->gizmoHandler->selected.Clear();
    run.End();
}

}  // namespace GizmoWindowDragTest
