// The views of the headset mode: the render window takes over the mirror window, the tool windows
// sit below the mirror window, and the eye camera placement leaves cameras with a negative
// RenderOrder alone.
#include <gtest/gtest.h>

#include <cmath>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolConsoleWindow.h"
#include "app/ToolLogWindow.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWindowPlacement.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/WideString.h"
#include "platform/win/WindowSystem.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

using HmdViewsTest = AppTest::HeadsetTest;

TEST_F(HmdViewsTest, ToolWindowsSitBelowTheMirrorWindowUnlessFullScreen) {
    Win::SetScreenOverride(Win::Rect{0, 0, 2560, 1600}, Win::Rect{0, 0, 2560, 1600});
    struct Case {
        std::u16string option;
        bool windows;
    };
    const Case cases[] = {{u"LOG:1", true}, {u"MAX:1", false}};
    for (const Case& c : cases) {
        AppTest::ProgramRun run(AppTest::ToolWindows::AsOptionsSay);
        run.App().SetFrameLimit(1);
        ASSERT_TRUE(run.Start({u"p", u"s", u"HMD:1", c.option}));
        ToolCenter& center = ToolCenter::Instance();
        // The render window made no window of its own: it is the mirror window's.
        auto* view = dynamic_cast<Tool::ToolRenderWindow*>(center.GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->IsCreated());
        EXPECT_EQ(view->Renderer::RenderWindow::GetHandle(),
                  run.App().GetHmdMode()->MirrorWindow().GetHandle());
        EXPECT_EQ(center.GetMainWindow(), run.App().GetHmdMode()->MirrorWindow().GetHandle());
        if (!c.windows) {
            EXPECT_EQ(center.GetLogWindow(), nullptr);
            EXPECT_EQ(center.GetConsoleWindow(), nullptr);
            continue;
        }
        // The mirror window had the render window's first size when the tool windows were placed.
        const Tool::ToolWindowPlacement expected =
            Tool::PlaceToolWindows(Win::Rect{0, 0, 720, 480}, 2560, 1600, true, true, true, false);
        ASSERT_NE(center.GetLogWindow(), nullptr);
        ASSERT_NE(center.GetConsoleWindow(), nullptr);
        EXPECT_EQ(expected.logRect, center.GetLogWindow()->GetWindowRect());
        EXPECT_EQ(expected.consoleRect, center.GetConsoleWindow()->GetWindowRect());
        EXPECT_EQ(480, center.GetLogWindow()->GetWindowRect().top);
        EXPECT_EQ(center.GetLogWindow()->GetWindowRect().bottom,
                  center.GetConsoleWindow()->GetWindowRect().top);
    }
    Win::ClearScreenOverride();
}

TEST_F(HmdViewsTest, TheEyeMovesTheDefaultCameraUnlessItsRenderOrderIsNegative) {
    AppTest::ProgramRun run;
    const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    auto* world = static_cast<Scene::World*>(ToolCenter::Instance().GetWorldRenderer(0)->GetWorld());
    ASSERT_NE(world, nullptr);
    Scene::Camera* camera = world->GetDefaultCamera();
    ASSERT_NE(camera, nullptr);
    Scene::TransformGroup* group = camera->GetTransformGroup();
    ASSERT_NE(group, nullptr);
    const float saved = camera->property.renderOrder.value;
    const Math3D::Matrix before = group->worldMatrix;
    // A quarter turn of yaw about +y, as the headset reports it.
    const Math3D::Quaternion yaw(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    camera->property.renderOrder.value = -1;
    // Each headset frame chooses the head's camera before it places the eyes.
    ToolCenter::Instance().ChooseHeadCamera();
    ToolCenter::Instance().PlaceEyeCamera(Math3D::Vector3(1, 2, 3), yaw);
    EXPECT_FALSE(group->transform.extraLocalEnabled);
    EXPECT_EQ(0, std::memcmp(before.m, group->worldMatrix.m, sizeof before.m));

    camera->property.renderOrder.value = saved < 0 ? 0 : saved;
    ToolCenter::Instance().ChooseHeadCamera();
    ToolCenter::Instance().PlaceEyeCamera(Math3D::Vector3(1, 2, 3), yaw);
    EXPECT_TRUE(group->transform.extraLocalEnabled);
    // In the camera's own frame, before its scale, turn and position; the saved extra matrix stays off.
    EXPECT_FALSE(group->extraEnabled);
    const float* m = group->transform.extraLocalMatrix.Get().m;
    EXPECT_NEAR(1.0f, m[12], 1e-5f);
    EXPECT_NEAR(2.0f, m[13], 1e-5f);
    EXPECT_NEAR(-3.0f, m[14], 1e-5f);
    // Yaw -90 degrees in the engine's rows: x goes to +z.
    EXPECT_NEAR(0.0f, m[0], 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(m[2]), 1e-5f);
    EXPECT_NE(0, std::memcmp(before.m, group->worldMatrix.m, sizeof before.m));
}

}  // namespace
