#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// Runs a program in a folder and waits for it; its output goes to a file.
int RunInFolder(const std::string& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log < 0 || chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        dup2(log, 1);
        dup2(log, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
// 0 when the last frame shows the sample; what is missing goes to stderr.
static int RunTheSampleFromAnotherFolder() {
    TestSupport::ScratchFolder scratch;
    const std::string program = Tovra::FileIO::Os::GetExecutableFolder() + "/../vistaleaf";
    if (!std::filesystem::exists(program)) {
        std::fprintf(stderr, "%s is built with the tests\n", program.c_str());
        return 2;
    }
    std::filesystem::create_directories(scratch / "elsewhere");
    std::filesystem::create_directories(scratch / "docs");
    std::filesystem::create_directories(scratch / "frames");
    // Started without a shell, in its own folder, with its own documents folder.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        environment.emplace_back(*e);
    }
    environment.push_back("XDG_DOCUMENTS_DIR=" + (scratch / "docs"));
    environment.push_back("VISTALEAF_FRAMES=3");
    environment.push_back("VISTALEAF_CAPTURE=" + (scratch / "frames"));
    const std::vector<std::string> arguments = {program, VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf"};
    const int status = RunInFolder(scratch / "elsewhere", arguments, environment, scratch / "log.txt");
    if (status != 0) {
        std::fprintf(stderr, "the program exited with %d\n", status);
        return 3;
    }
    std::string last;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "frames")) {
        last = std::max(last, entry.path().string());
    }
    Tool::CapturedFrame frame;
    if (!AppTest::ReadFramePng(last, &frame)) {
        std::fprintf(stderr, "no frame written\n");
        return 4;
    }
    const std::string problems = AppTest::CheckSampleFrame(frame);
    std::fputs(problems.c_str(), stderr);
    return problems.empty() ? 0 : 5;
}

// In a process of its own, as the program is one of its own.
TEST(RenderedFrameDeathTest, TheProgramStartedFromAnotherFolderDrawsTheSample) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunTheSampleFromAnotherFolder()), ::testing::ExitedWithCode(0), "");
}
