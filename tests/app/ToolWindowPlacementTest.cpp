// Where the log and console windows go, as a table with fake screen sizes,
// and the windows a whole program start makes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/MainFrame.h"
#include "app/ToolCenter.h"
#include "app/ToolConsoleWindow.h"
#include "app/ToolLogWindow.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWindowPlacement.h"
#include "foundation/WideString.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra;
using Tool::PlaceToolWindows;
using Tool::ToolWindowPlacement;
using Win::Rect;

namespace {
// Log and console windows share one size, 896 by 200, so a top left corner is enough to state a
// place.
Rect At(int x, int y) {
    return Rect{x, y, x + 896, y + 200};
}
// Stands in the table for a window that must not be made.
const Rect kNone{};
}  // namespace

// The log goes under the main window and the console under the log, moved left or up where the
// screen ends: a left edge of 1500 on a width of 1920 becomes 1920 - 896 = 1024. Two windows that
// don't fit below are stacked from the screen's bottom with 30 pixels of overlap. Just touching
// the edge counts as not fitting: 640 + 200 + 200 = 1040 on a height of 1040 puts the log at 670
// and the console at 840.
TEST(ToolWindowPlacementTest, Table) {
    struct Case {
        const char* name;
        Rect main;
        int w, h;
        bool log, console, python, full;
        Rect logRect, consoleRect;
    } cases[] = {
        {"log below the main window", {100, 50, 1380, 766}, 1920, 1440, true, false, true, false, At(100, 766), kNone},
        {"log moved left", {1500, 50, 2780, 766}, 1920, 1440, true, false, true, false, At(1024, 766), kNone},
        {"right edge reaching the screen edge moves too", {1024, 50, 2304, 766}, 1919, 1440, true, false, true, false,
         At(1023, 766), kNone},
        {"log moved up", {100, 600, 1380, 1300}, 1920, 1440, true, false, true, false, At(100, 1240), kNone},
        {"console directly below the log", {100, 50, 1380, 766}, 1920, 1440, true, true, true, false, At(100, 766),
         At(100, 966)},
        {"near the bottom both move up and overlap", {100, 50, 1380, 766}, 1920, 1080, true, true, true, false,
         At(100, 1080 - 2 * 200 + 30), At(100, 1080 - 200)},
        {"console bottom exactly at the screen edge", {0, 0, 1280, 640}, 1920, 1040, true, true, true, false,
         At(0, 670), At(0, 840)},
        {"console alone below the main window", {100, 50, 1380, 766}, 1920, 1080, false, true, true, false, kNone,
         At(100, 766)},
        {"console alone kept on the screen", {1500, 900, 2780, 1616}, 1920, 1080, false, true, true, false, kNone,
         At(1024, 880)},
        {"no console without Python", {100, 50, 1380, 766}, 1920, 1440, true, true, false, false, At(100, 766), kNone},
        {"full screen gives neither", {0, 0, 1920, 1080}, 1920, 1080, true, true, true, true, kNone, kNone},
        {"neither asked", {0, 0, 1280, 716}, 1920, 1080, false, false, true, false, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolWindowPlacement p = PlaceToolWindows(c.main, c.w, c.h, c.log, c.console, c.python, c.full);
        // The expected flag comes from the rectangle, so a row can't ask for a window and leave
        // out its place.
        EXPECT_EQ(p.log, c.logRect != kNone);
        EXPECT_EQ(p.console, c.consoleRect != kNone);
        // A rectangle is compared only for a window that is made; what it holds otherwise is not
        // tested.
        if (p.log) {
            EXPECT_EQ(p.logRect, c.logRect) << p.logRect.left << "," << p.logRect.top;
        }
        if (p.console) {
            EXPECT_EQ(p.consoleRect, c.consoleRect) << p.consoleRect.left << "," << p.consoleRect.top;
        }
    }
}

namespace {
// The inode tells which file is behind a descriptor, so equal values before and after a run show
// that it points to the same file again. A closed descriptor gives 0.
ino_t DescriptorInode(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? info.st_ino : 0;
}

// Plain copies of what a run showed, since its windows are gone by the time the caller looks. A
// window's rectangle means something only when its flag is set.
struct Made {
    bool log = false;
    bool console = false;
    Rect logRect, consoleRect, mainRect;
};

// Runs the program once with the options given and notes its windows. The run is local, so the
// program ends on return and the caller can check what the end gave back.
Made StartWith(const std::vector<std::u16string>& options) {
    Made made;
    // Runs keep both windows off by default; this setting lets the options decide.
    AppTest::ProgramRun run(AppTest::ToolWindows::AsOptionsSay);
    const std::string project = run.Folder() / "project";
    const BasicType::WideString wideProject(project.c_str());
    // Project and scene come first and the options after them. No scene file is written, and the
    // start must succeed all the same.
    std::vector<std::u16string> args{wideProject.GetText(), u"Scenes/missing.fsf"};
    args.insert(args.end(), options.begin(), options.end());
    // An ASSERT can't be used here, because it returns without a value and this function returns
    // one.
    EXPECT_TRUE(run.Start(args));
    Tool::ToolCenter& center = Tool::ToolCenter::Instance();
    made.mainRect = run.App().GetMainFrame()->GetWindowRect();
    // A null pointer means that the window was not made, which is a valid result for the caller to
    // judge.
    if (Tool::ToolLogWindow* log = center.GetLogWindow()) {
        made.log = true;
        made.logRect = log->GetWindowRect();
        EXPECT_STREQ(log->GetTitle(), "Log");
        EXPECT_TRUE(log->IsVisible());
    }
    if (Tool::ToolConsoleWindow* console = center.GetConsoleWindow()) {
        made.console = true;
        made.consoleRect = console->GetWindowRect();
        EXPECT_STREQ(console->GetTitle(), "Console");
    }
    // The render window stays tool window 0.
    EXPECT_NE(dynamic_cast<Tool::ToolRenderWindow*>(center.GetToolWindow(0)), nullptr);
    return made;
}
}  // namespace

TEST(ToolWindowPlacementTest, ProgramStartMakesTheWindowsTheOptionsAsk) {
    // A fixed large screen keeps the places independent of the real one. The windows stay unmoved
    // only while the main window's bottom plus 400 is less than 1600.
    Win::SetScreenOverride(Rect{0, 0, 2560, 1600}, Rect{0, 0, 2560, 1600});
    // Taken before the first start, as the state that the later checks compare with.
    const ino_t out = DescriptorInode(1);
    const ino_t err = DescriptorInode(2);
    {
        // With no options both windows are made.
        const Made both = StartWith({});
        ASSERT_TRUE(both.log);
        ASSERT_TRUE(both.console);
        EXPECT_EQ(both.logRect.top, both.mainRect.bottom);
        EXPECT_EQ(both.logRect.left, both.mainRect.left);
        EXPECT_EQ(both.logRect.Width(), 896);
        EXPECT_EQ(both.logRect.Height(), 200);
        EXPECT_EQ(both.consoleRect, (Rect{both.logRect.left, both.logRect.bottom, both.logRect.right,
                                          both.logRect.bottom + 200}));
    }
    // Every end gives the descriptors back.
    EXPECT_EQ(DescriptorInode(1), out);
    EXPECT_EQ(DescriptorInode(2), err);
    {
        const Made noLog = StartWith({u"LOG:0"});
        EXPECT_FALSE(noLog.log);
        ASSERT_TRUE(noLog.console);
        // Without a log the console takes the log's place, directly under the main window.
        EXPECT_EQ(noLog.consoleRect.top, noLog.mainRect.bottom);
    }
    {
        const Made noConsole = StartWith({u"CONSOLE:False"});
        EXPECT_TRUE(noConsole.log);
        EXPECT_FALSE(noConsole.console);
    }
    {
        // Full screen leaves out both windows although neither is switched off by its own option.
        const Made full = StartWith({u"MAX:1"});
        EXPECT_FALSE(full.log);
        EXPECT_FALSE(full.console);
    }
    // Checked again after the starts that made one window or none, so giving back the descriptors
    // doesn't depend on having both.
    EXPECT_EQ(DescriptorInode(1), out);
    EXPECT_EQ(DescriptorInode(2), err);
    // The override holds across all four starts and must not reach the tests that follow.
    Win::ClearScreenOverride();
}

TEST(ToolWindowPlacementTest, RunsKeepTheWindowsOffUnlessAsked) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    EXPECT_EQ(Tool::ToolCenter::Instance().GetLogWindow(), nullptr);
    EXPECT_EQ(Tool::ToolCenter::Instance().GetConsoleWindow(), nullptr);
    // Only the render window is left, so the count catches an extra tool window of another kind
    // too.
    EXPECT_EQ(Tool::ToolCenter::Instance().GetToolWindowCount(), 1);
}
