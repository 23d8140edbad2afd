#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "Component/Container.h"
#include "app/FrameCapture.h"
#include "app/RegisterEngine.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/InternString.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "foundation/String.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

// A scene holding a World and nothing else: no camera of its own.
bool WriteSceneWithoutCameras(const std::string& path) {
    Tool::RegisterEngine();
    std::unique_ptr<Component::Container> root(new Component::Container());
    root->SetRootContainer(root.get());
    root->Rename("Empty");
    root->CreateComponent(BasicType::InternString("TransformGroup"));
    if (!root->CreateComponent(BasicType::InternString("World"))) {
        return false;
    }
    FileIO::Path file;
    file.SetAbsolute(path.c_str());
    file.GetFolder().CreateFolders();
    return root->SaveToPath(file);
}

bool Near(const uint8_t* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) <= 3 && std::abs(pixel[1] - g) <= 3 && std::abs(pixel[2] - b) <= 3;
}

}  // namespace

// Off for now: after a frame the window's back buffer still reads all black
// (not even the back colour), both here and in the program's own captured
// frames, so the camera passes do not reach the swap chain yet.
TEST(RenderedFrameTest, SceneWithoutCamerasIsDrawnThroughTheToolCamera) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    ASSERT_TRUE(WriteSceneWithoutCameras(project + "/Scenes/empty.fsf"));
    const BasicType::WideString wideProject(project.c_str());
    ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/empty.fsf"}));
    run.Tick();
    run.Tick();

    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    Tool::CapturedFrame frame;
    ASSERT_TRUE(Tool::CaptureWindow(view, &frame));
    ASSERT_GT(frame.width, 0);
    ASSERT_GT(frame.height, 0);

    // The tool camera clears to its back colour and then draws its sky over
    // it: most of the frame is no longer the plain clear colour, nor black.
    int cleared = 0;
    int black = 0;
    int total = 0;
    for (int y = 0; y < frame.height; y += 4) {
        for (int x = 0; x < frame.width; x += 4) {
            const uint8_t* p = frame.Pixel(x, y);
            cleared += Near(p, 25, 25, 51) ? 1 : 0;
            black += Near(p, 0, 0, 0) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_LT(cleared, total / 2);
    EXPECT_LT(black, total / 2);
}

TEST(RenderedFrameTest, SampleSceneShowsItsShapesThroughItsCamera) {
    AppTest::ProgramRun run;
    const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    // Three frames of the program's own loop, read back after the last one.
    Tool::CapturedFrame frame;
    bool captured = false;
    run.App().SetFrameLimit(3);
    run.App().SetFrameObserver([&](int) {
        captured = Tool::CaptureWindow(
            ToolCenter::Instance().GetToolWindow(0)
                ? static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0))
                : nullptr,
            &frame);
    });
    run.App().Run();
    ASSERT_TRUE(captured);
    ASSERT_GT(frame.width, 8);
    ASSERT_GT(frame.height, 8);

    // The sky fills the top row; the sphere and the lit ground around the middle
    // of the frame must look different from it.
    const uint8_t* sky = frame.Pixel(frame.width / 2, 0);
    const int sr = sky[0], sg = sky[1], sb = sky[2];
    int differing = 0;
    int total = 0;
    for (int y = frame.height * 2 / 5; y < frame.height * 3 / 5; y += 2) {
        for (int x = frame.width * 2 / 5; x < frame.width * 3 / 5; x += 2) {
            const uint8_t* p = frame.Pixel(x, y);
            differing += (!Near(p, sr, sg, sb) && !Near(p, 0, 0, 0)) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(differing, total / 10);
    EXPECT_EQ("", AppTest::CheckSampleFrame(frame));
}

// As scripts/run-sample runs it when there is no display, but from a folder
// that holds no engine data: the program finds the copy it was built with.
TEST(RenderedFrameTest, TheProgramStartedFromAnotherFolderDrawsTheSample) {
    TestSupport::ScratchFolder scratch;
    const std::string program = Tovra::FileIO::Os::GetExecutableFolder() + "/../vistaleaf";
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    std::filesystem::create_directories(scratch / "elsewhere");
    std::filesystem::create_directories(scratch / "docs");
    std::filesystem::create_directories(scratch / "frames");
    const std::string command =
        "cd '" + (scratch / "elsewhere") + "' && XDG_DOCUMENTS_DIR='" + (scratch / "docs") +
        "' SDL_VIDEODRIVER=offscreen VISTALEAF_FRAMES=3 VISTALEAF_CAPTURE='" + (scratch / "frames") + "' '" +
        program + "' '" VL_SOURCE_DIR "/samples/Demo' " + "Scenes/demo.fsf > '" + (scratch / "log.txt") +
        "' 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::string last;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "frames")) {
        last = std::max(last, entry.path().string());
    }
    Tool::CapturedFrame frame;
    ASSERT_TRUE(AppTest::ReadFramePng(last, &frame)) << "no frame written";
    EXPECT_EQ("", AppTest::CheckSampleFrame(frame));
}
