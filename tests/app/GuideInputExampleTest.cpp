// The guide's input example (docs/examples/InputReport.py) in a running program: mouse and key
// input sent through the window's event path reaches the script with the arguments the guide names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/InternString.h"
#include "foundation/WideString.h"
#include "platform/win/InputInjection.h"
#include "support/ProgramScene.h"

using namespace Tovra;

TEST(GuideInputExampleTest, TheScriptLogsTheButtonsWheelAndKeysWithTheirArguments) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(VL_SOURCE_DIR "/docs/examples/InputReport.py", project + "/Scripts/InputReport.py");
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/input.fsf", [](Component::Container*,
                                                                      Component::Container* camera) {
        return ProgramScene::SetNamedValue(camera->CreateComponent(BasicType::InternString("ScriptComponent")),
                                           "Script", "$project/Scripts/InputReport.py");
    }));
    testing::internal::CaptureStdout();
    const bool started = run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/input.fsf"});
    auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    std::string size;
    if (started && view) {
        view->SetFocus();
        AppTest::PumpMessages();
        run.Tick();
        const Win::WindowHandle h = view->Win::Window::GetHandle();
        Win::InjectMouseButton(h, Win::MouseButton::Left, true, 100, 50, 1);
        Win::InjectMouseButton(h, Win::MouseButton::Left, false, 100, 50, 1);
        Win::InjectMouseButton(h, Win::MouseButton::Right, true, 7, 8, 1);
        Win::InjectMouseButton(h, Win::MouseButton::Right, false, 7, 8, 1);
        Win::InjectWheel(h, -1, 10, 20);
        Win::InjectKey(h, "Left Shift", true);
        Win::InjectKey(h, "A", true);
        Win::InjectKey(h, "A", false);
        Win::InjectKey(h, "Left Shift", false);
        AppTest::PumpMessages();
        run.Tick();
        const Win::Rect client = view->GetClientRect();
        size = std::to_string(client.Width()) + "x" + std::to_string(client.Height());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> lines;
    for (size_t at = out.find("Input: "); at != std::string::npos; at = out.find("Input: ", at + 1)) {
        lines.push_back(out.substr(at, out.find('\n', at) - at));
    }
    const std::vector<std::string> expected = {
        "Input: LButtonDown at 100,50 of " + size,
        "Input: LButtonUp at 100,50 of " + size,
        "Input: RButtonDown at 7,8 of " + size,
        "Input: RButtonUp at 7,8 of " + size,
        "Input: MouseWheel -120 at 10,20",
        "Input: KeyDown 65 shift 1 ctrl 0",
        "Input: KeyUp 65 shift 1 ctrl 0",
    };
    EXPECT_EQ(expected, lines) << out;
}
