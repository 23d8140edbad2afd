/*
 * Drives a real CMainFrame through window messages and checks that it applies the placement rules
 * to itself. Each test sets the launch placement first and then creates the frame, since size,
 * place, style and title come from it. The fixture fixes the screen size, so the expected
 * rectangles hold on any machine. Beyond its own window the frame touches two shared objects, the
 * debugger's alert handler and the launch options in ToolCenter, and the tests check both.
 */
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/ToolCenter.h"
#include "foundation/Debugger.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra;
using Tool::CMainFrame;
using Win::Rect;

namespace {

// Handling a message may post another, so pumping repeats until a round finds none. The limit of
// ten rounds keeps a message that renews itself from hanging the test.
void Drain() {
    for (int i = 0; i < 10 && Win::PumpPending() > 0; ++i) {
    }
}

class MainFrameTest : public ::testing::Test {
protected:
    // The work area is 40 shorter than the screen, so a test can tell which of the two a rectangle
    // came from.
    void SetUp() override {
        ASSERT_TRUE(Win::InitializeDisplay());
        Win::SetScreenOverride(Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040});
        Drain();
    }
    // Left-over messages are handled while the override still holds; clearing it afterwards keeps
    // the made-up screen out of later tests.
    void TearDown() override {
        Drain();
        Win::ClearScreenOverride();
    }
};

}  // namespace

TEST_F(MainFrameTest, OpensCentredHalfwayUpWithTheLaunchSizeAndTimer) {
    CMainFrame frame;
    frame.SetLaunchPlacement(1280, 716, 0.56f, false, u"Vistaleaf");
    ASSERT_TRUE(frame.CreateFrame());
    // left = 960 - 640; centred top = 540 - 358 = 182; top = 182 - 91.
    EXPECT_EQ(frame.GetWindowRect(), (Rect{320, 91, 1600, 807}));
    EXPECT_EQ(frame.GetStyle() & Win::Style::OverlappedWindow, Win::Style::OverlappedWindow);
    EXPECT_STREQ(frame.GetTitle(), "Vistaleaf");
    EXPECT_EQ(Debugger::Debugger::Instance()->GetAlertHandler(), &frame);
    // The frame clock runs: the timer can be stopped, so it was started.
    EXPECT_TRUE(frame.KillTimer(CMainFrame::kRedrawTimer));
}

TEST_F(MainFrameTest, AltEnterTwiceReturnsToTheOriginalRectangleTopmost) {
    CMainFrame frame;
    frame.SetLaunchPlacement(1000, 600, 0.56f, false, u"Vistaleaf");
    ASSERT_TRUE(frame.CreateFrame());
    frame.Show(true);
    Drain();
    const Rect before = frame.GetWindowRect();

    // 13 is the Enter key, and SysKeyDown is how a key arrives while Alt is held. SendMessage
    // returns after the frame has handled it, so the result can be read without draining.
    frame.SendMessage(Win::Msg::SysKeyDown, 13, 0);
    EXPECT_EQ(frame.GetWindowRect(), (Rect{0, 0, 1920, 1040}));
    EXPECT_EQ(frame.GetStyle() & ~Win::Style::Visible, Win::Style::Popup);
    // The frame's state is mirrored in the shared launch options, which must follow it in both
    // directions.
    EXPECT_TRUE(Tool::ToolCenter::Instance().GetLaunchOptions().fullScreen);

    frame.SendMessage(Win::Msg::SysKeyDown, 13, 0);
    EXPECT_EQ(frame.GetWindowRect(), before);
    EXPECT_TRUE(frame.IsTopmost());
    EXPECT_FALSE(Tool::ToolCenter::Instance().GetLaunchOptions().fullScreen);

    // Another key with Alt changes nothing.
    frame.SendMessage(Win::Msg::SysKeyDown, 'A', 0);
    EXPECT_EQ(frame.GetWindowRect(), before);
}

TEST_F(MainFrameTest, StartedFullScreenReturnsToTheCreationPlaceAndLaunchSize) {
    CMainFrame frame;
    frame.SetLaunchPlacement(1280, 716, 0.56f, true, u"Vistaleaf");
    ASSERT_TRUE(frame.CreateFrame());
    EXPECT_EQ(frame.GetWindowRect().Width(), 1920);
    EXPECT_EQ(frame.GetWindowRect().Height(), 1040);
    frame.SendMessage(Win::Msg::SysKeyDown, 13, 0);
    // Nothing was ever windowed here, so the place is computed from the launch size: 320 + 1280 =
    // 1600 and 91 + 716 = 807.
    EXPECT_EQ(frame.GetWindowRect(), (Rect{320, 91, 1600, 807}));
}

TEST_F(MainFrameTest, DraggingAnEdgeKeepsTheRatio) {
    CMainFrame frame;
    frame.SetLaunchPlacement(1000, 600, 0.56f, false, u"Vistaleaf");
    ASSERT_TRUE(frame.CreateFrame());
    Rect dragged{0, 0, 1000, 300};
    // The message carries a pointer to the proposed rectangle and the frame corrects it in place:
    // 1000 x 0.56 = 560 replaces the height of 300.
    frame.SendMessage(Win::Msg::Sizing, Win::SizingEdge::Right, reinterpret_cast<intptr_t>(&dragged));
    EXPECT_EQ(dragged, (Rect{0, 0, 1000, 560}));
}

TEST_F(MainFrameTest, AlertsShowAsMessageBoxesOnlyWhileTheFrameLives) {
    {
        CMainFrame frame;
        frame.SetLaunchPlacement(1000, 600, 0.56f, false, u"Vistaleaf");
        ASSERT_TRUE(frame.CreateFrame());
        // Headless: the box answers with its default button.
        EXPECT_EQ(Debugger::AlertWithFlags(Win::Box::YesNo | Win::Box::DefaultButton2, "%s", "go on?"),
                  Win::Answer::No);
    }
    EXPECT_EQ(Debugger::Debugger::Instance()->GetAlertHandler(), nullptr);
    Debugger::Alert("%s", "after the frame is gone");  // must not reach the destroyed frame
}
