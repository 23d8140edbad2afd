// The program's render window carries the selection editing but its desktop frame never places or
// draws the gizmo, even one switched on.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "platform/win/InputInjection.h"

namespace GizmoFrameTest {

using namespace Tovra;

TEST(GizmoFrameTest, TheDesktopFrameNeverDrawsTheGizmo) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->gizmoHandler, nullptr);
    EXPECT_EQ(view->gizmo, nullptr) << "no gizmo before the first mouse event";
    ASSERT_TRUE(Win::InjectMouseMove(view->Win::Window::GetHandle(), 40, 30));
    AppTest::PumpMessages();
    auto* gizmo = static_cast<Scene::Gizmo*>(view->gizmo);
    ASSERT_NE(gizmo, nullptr) << "the first mouse event made it";
    EXPECT_FALSE(gizmo->enabled);
    EXPECT_EQ(gizmo->hoverHandle, Scene::Gizmo::kNoHandle);
    // Switched on, a drawn gizmo would be placed (its distance set) and remember its last handle.
    gizmo->enabled = true;
    gizmo->hoverHandle = 3;
    for (int i = 0; i < 3; ++i)
        run.Tick();
    EXPECT_EQ(gizmo->distance, 0.0f);
    EXPECT_EQ(gizmo->lastDrawnHandle, Scene::Gizmo::kNoHandle);
    // Shutdown releases the window objects: the gizmo, then its handler.
    run.End();
}

}  // namespace GizmoFrameTest
