// The guide's input example (docs/examples/InputReport.py) in a running program: mouse and key
// input sent through the window's event path reaches the script with the arguments the guide names.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "SampleGuiRun.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/ToolCenter.h"
#include "app/MainFrame.h"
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
    std::filesystem::copy_file(VL_SOURCE_DIR "/docs/examples/InputReport.py",
                               project + "/Scripts/InputReport.py");
    ASSERT_TRUE(ProgramScene::Write(
        project + "/Scenes/input.fsf", [](Component::Container*, Component::Container* camera) {
            return ProgramScene::SetNamedValue(
                camera->CreateComponent(BasicType::InternString("ScriptComponent")), "Script",
                "$project/Scripts/InputReport.py");
        }));
    testing::internal::CaptureStdout();
    const bool started = run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/input.fsf"});
    auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    std::string size;
    std::string wheelAt;  // the wheel's place on the screen, as the message carries it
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
        const Win::Point screen = view->ClientToScreen(Win::Point{10, 20});
        wheelAt = std::to_string(screen.x) + "," + std::to_string(screen.y);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    ASSERT_NE(view, nullptr);
    // The script's own lines; standard output also carries the script's code as it runs.
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("Input: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "Input: LButtonDown at 100,50 of " + size, "Input: LButtonUp at 100,50 of " + size,
        "Input: RButtonDown at 7,8 of " + size,    "Input: RButtonUp at 7,8 of " + size,
        "Input: MouseWheel -120 at " + wheelAt,    "Input: KeyDown 65 shift 1 ctrl 0",
        "Input: KeyUp 65 shift 1 ctrl 0",
    };
    EXPECT_EQ(expected, lines) << out;
}

// Alt+Enter, as the guide tells: typed while the main window has the keyboard, it switches to full
// screen and back; typed into the picture (the render window has the keyboard) it does nothing.
TEST(GuideInputExampleTest, AltEnterSwitchesFullScreenFromTheMainWindowOnly) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    Win::Window* frame = run.App().GetMainFrame();
    ASSERT_TRUE(view && frame);
    std::vector<bool> states;
    for (Win::Window* focus : {static_cast<Win::Window*>(view), frame, frame}) {
        focus->SetFocus();
        AppTest::PumpMessages();
        const Win::WindowHandle h = focus->GetHandle();
        Win::InjectKey(h, "Left Alt", true);
        Win::InjectKey(h, "Return", true);
        Win::InjectKey(h, "Return", false);
        Win::InjectKey(h, "Left Alt", false);
        AppTest::PumpMessages();
        states.push_back(Tool::ToolCenter::Instance().GetLaunchOptions().fullScreen);
    }
    EXPECT_EQ((std::vector<bool>{false, true, false}), states);
}

// The guide's set-up script (docs/examples/Spin.py, with Hop.py) over the sample's Spin.py renames
// the sample's button "Jump": a left click on the drawn button, sent through the window's events,
// reaches the scripts as "Jump_OnClick", and the set-up script answers it.
TEST(GuideInputExampleTest, TheSetUpScriptsRenamedButtonSendsItsClickUnderTheNewName) {
    AppTest::SampleGuiRun sample;
    const std::string project = sample.run.Folder() / "myproj";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    for (const char* name : {"Spin.py", "Hop.py"}) {
        std::filesystem::copy_file(std::string(VL_SOURCE_DIR "/docs/examples/") + name,
                                   project + "/Scripts/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    testing::internal::CaptureStdout();
    bool clicked = false;
    int facePixels = 0;
    if (sample.Start(project)) {
        Tool::CapturedFrame before;
        if (sample.Capture(&before)) {
            const AppTest::PixelBox face = AppTest::FindSampleButtonFace(before);
            facePixels = face.pixels;
            clicked = face.pixels > 2000 && sample.Click(face.CentreX(), face.CentreY());
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GT(facePixels, 2000) << "the button is drawn";
    ASSERT_TRUE(clicked);
    auto lines = [&out](const std::string& start) {
        int count = 0;
        std::istringstream text(out);
        for (std::string line; std::getline(text, line);) {
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(1, lines("Spin: the stage is built")) << out;
    EXPECT_EQ(1, lines("Spin: the button was clicked")) << out;
    // Every script gets it, under the new name only.
    EXPECT_EQ(1, lines("Hop: got Jump_OnClick")) << out;
    EXPECT_EQ(0, lines("Hop: got Button_OnClick")) << out;
}
