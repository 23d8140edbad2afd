// The "Console" window: standard output and standard error shown in the
// window and still on the terminal, the descriptors given back at the end,
// the close box ignored and the refit after a frame drag.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "CrashMailTestSupport.h"
#include "app/LogText.h"
#include "app/ToolCenter.h"
#include "app/ToolConsoleWindow.h"
#include "foundation/Debugger.h"
#include "platform/win/MessageLoop.h"
#include "script/PythonGlue.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace {

ino_t InodeOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? info.st_ino : 0;
}

bool ViewHas(const Debugger::LogText* view, const std::string& line) {
    for (int i = 0; view && i < view->GetLineCount(); ++i) {
        if (view->GetLine(i) == line) {
            return true;
        }
    }
    return false;
}

// Pumps messages until the view shows every line. The check comes after every message: with a
// main frame the frame timer is due again as soon as a slow software-rendered frame ends, so the
// queue may never run empty. The minute is no pace the lines must keep (on a busy machine a
// software frame alone may take seconds); it only ends the wait of a console that never shows them.
bool PumpUntilShown(const Debugger::LogText* view, const std::vector<std::string>& lines) {
    const auto shown = [&] {
        for (const std::string& line : lines) {
            if (!ViewHas(view, line)) {
                return false;
            }
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        Win::Message message;
        if (Win::PeekMessage(&message)) {
            if (!Win::PreTranslate(message)) {
                Win::DispatchMessage(message);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (shown()) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ConsoleWindowTest, ShowsBothStreamsAndGivesTheDescriptorsBack) {
    TestSupport::ScratchFolder folder;
    // The "terminal" is a file here, so that what reaches it can be read back.
    CrashMailTest::OutputCapture terminal(folder / "terminal.txt");
    const ino_t out = InodeOf(1);
    const ino_t err = InodeOf(2);
    {
        Tool::ToolConsoleWindow console;
        Win::Rect rect{0, 0, 896, 200};
        ASSERT_TRUE(console.CreateAsToolWindow(nullptr, &rect));
        EXPECT_STREQ(console.GetTitle(), "Console");
        ASSERT_TRUE(console.GetHandler()->HasStreams());
        EXPECT_NE(InodeOf(1), out);
        EXPECT_NE(InodeOf(2), err);
        std::printf("printed on standard output\n");
        std::fflush(stdout);
        Debugger::Log("engine log line");
        std::fprintf(stderr, "written by the engine to standard error\n");
        const std::string partial = "no line end yet";
        ASSERT_EQ(write(2, partial.data(), partial.size()), static_cast<ssize_t>(partial.size()));
        EXPECT_TRUE(
            PumpUntilShown(console.GetHandler()->GetView(),
                           {"printed on standard output", "written by the engine to standard error"}));
        // Closing from the caption does nothing.
        console.SendMessage(Win::Msg::Close);
        EXPECT_TRUE(console.IsCreated());
    }
    // The program's end gave descriptors 1 and 2 back: writes reach the "terminal" directly.
    EXPECT_EQ(InodeOf(1), out);
    EXPECT_EQ(InodeOf(2), err);
    ASSERT_EQ(write(1, "after on 1\n", 11), 11);
    ASSERT_EQ(write(2, "after on 2\n", 11), 11);
    const std::string seen = terminal.Stop();
    EXPECT_NE(seen.find("printed on standard output\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("written by the engine to standard error\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("no line end yet"), std::string::npos) << seen;
    EXPECT_NE(seen.find("after on 1\nafter on 2\n"), std::string::npos) << seen;
}

TEST(ConsoleWindowTest, OnlyOneConsoleTakesTheDescriptors) {
    TestSupport::ScratchFolder folder;
    CrashMailTest::OutputCapture terminal(folder / "terminal.txt");
    Tool::ToolConsoleWindow first;
    Tool::ToolConsoleWindow second;
    Win::Rect rect{0, 0, 400, 200};
    ASSERT_TRUE(first.CreateAsToolWindow(nullptr, &rect));
    ASSERT_TRUE(second.CreateAsToolWindow(nullptr, &rect));
    EXPECT_TRUE(first.GetHandler()->HasStreams());
    EXPECT_FALSE(second.GetHandler()->HasStreams());
}

TEST(ConsoleWindowTest, FrameDragRefitsWhenItEnds) {
    TestSupport::ScratchFolder folder;
    CrashMailTest::OutputCapture terminal(folder / "terminal.txt");
    Tool::ToolConsoleWindow console;
    Win::Rect rect{0, 0, 600, 200};
    ASSERT_TRUE(console.CreateAsToolWindow(nullptr, &rect));
    const Debugger::LogText* view = console.GetHandler()->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPlacementRect().Width(), console.GetClientRect().Width());

    // A press on the frame starts a drag: size changes meanwhile keep the old fit.
    Win::Message press;
    press.window = console.GetHandle();
    press.message = Win::Msg::NcLButtonDown;
    console.PreTranslateMessage(press);
    EXPECT_TRUE(console.GetLeftPressPending());
    console.Move(0, 0, 800, 300);
    EXPECT_NE(view->GetPlacementRect().Width(), console.GetClientRect().Width());
    console.SendMessage(Win::Msg::ExitSizeMove);
    EXPECT_EQ(view->GetPlacementRect().Width(), console.GetClientRect().Width());
    EXPECT_EQ(view->GetPlacementRect().Height(), console.GetClientRect().Height());

    // Any other message clears the press; a size change then refits at once.
    Win::Message other;
    other.window = console.GetHandle();
    other.message = Win::Msg::MouseMove;
    console.PreTranslateMessage(other);
    EXPECT_FALSE(console.GetLeftPressPending());
    console.Move(0, 0, 500, 250);
    EXPECT_EQ(view->GetPlacementRect().Width(), console.GetClientRect().Width());
}

// The program's own console: a line printed by a Python script and one the engine writes to
// standard error show in the window and reach the terminal; the program's end gives 1 and 2 back.
TEST(ConsoleWindowTest, TheProgramsConsoleShowsPythonPrintsAndEngineErrors) {
    TestSupport::ScratchFolder folder;
    CrashMailTest::OutputCapture terminal(folder / "terminal.txt");
    const ino_t out = InodeOf(1);
    const ino_t err = InodeOf(2);
    {
        AppTest::ProgramRun run(AppTest::ToolWindows::AsOptionsSay);
        ASSERT_TRUE(run.Start({}));
        Tool::ToolConsoleWindow* console = Tool::ToolCenter::Instance().GetConsoleWindow();
        ASSERT_NE(console, nullptr);
        ASSERT_TRUE(console->GetHandler()->HasStreams());
        // The interpreter starts with the first script; this run has none, so start it as a script load would.
        ASSERT_TRUE(Script::PythonGlue::EnsureStarted());
        ASSERT_TRUE(Script::PythonGlue::RunCode("print('printed by Python')\n"));
        std::fprintf(stderr, "written by the engine to standard error\n");
        run.Tick();
        EXPECT_TRUE(PumpUntilShown(console->GetHandler()->GetView(),
                                   {"printed by Python", "written by the engine to standard error"}));
    }
    EXPECT_EQ(InodeOf(1), out);
    EXPECT_EQ(InodeOf(2), err);
    ASSERT_EQ(write(1, "after the program on 1\n", 23), 23);
    ASSERT_EQ(write(2, "after the program on 2\n", 23), 23);
    const std::string seen = terminal.Stop();
    EXPECT_NE(seen.find("printed by Python\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("written by the engine to standard error\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("after the program on 1\nafter the program on 2\n"), std::string::npos) << seen;
}
