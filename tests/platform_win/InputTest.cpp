/*
 * Injects keys, mouse actions, resizing and closing, and checks the messages that a frame and its
 * child record: which window gets them, in what order and with what packed values. The fixture
 * gives each test fresh windows with the focus on the frame and an empty log. A test injects,
 * calls Drain so that the messages are handled, and then filters the shared log, since other
 * messages may be recorded as well.
 */
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/win/InputInjection.h"
#include "platform/win/KeyCodes.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra::Win;
using namespace WinTest;

namespace {

// A framed top-level window with a child filling its client area, as the
// program's main frame and render window are.
class InputTest : public ::testing::Test {
protected:
    // The frame is created first because the child needs its handle. The Drain at the start
    // removes what an earlier test left behind, and clearing the log last drops the messages of
    // the setup itself.
    void SetUp() override {
        Drain();
        CreateParams p;
        p.style = Style::OverlappedWindow | Style::Visible;
        p.rect = Rect{100, 100, 740, 580};
        ASSERT_TRUE(frame.Create(p));
        CreateParams c;
        c.style = Style::Child | Style::Visible | Style::Border;
        // Only the child asks for double clicks; the frame stays without them for comparison.
        c.classStyle = ClassStyle::DoubleClicks;
        c.parent = frame.GetHandle();
        c.rect = Rect{0, 0, 320, 240};
        ASSERT_TRUE(view.Create(c));
        frame.SetFocus();
        Drain();
        log.clear();
    }
    // Destroys the child before its parent, then drains so that nothing is left for the next test.
    // After the closing test both windows are already gone when this runs.
    void TearDown() override {
        view.Destroy();
        frame.Destroy();
        Drain();
    }

    // Declared before the windows, which hold its address, so that it is built before them and
    // destroyed after them.
    std::vector<Seen> log;
    RecordingWindow frame{&log, "frame"};
    RecordingWindow view{&log, "view"};
};

}  // namespace

TEST_F(InputTest, KeysGoToTheFocusWindowWithRepeatAndTransitionBits) {
    view.SetFocus();
    // Moving the focus may be recorded too, and only the keys matter here.
    log.clear();
    ASSERT_TRUE(InjectKey(view.GetHandle(), "Left Shift", true));
    ASSERT_TRUE(InjectKey(view.GetHandle(), "A", true));
    ASSERT_TRUE(InjectKey(view.GetHandle(), "A", true, true));
    ASSERT_TRUE(InjectKey(view.GetHandle(), "A", false));
    ASSERT_TRUE(InjectKey(view.GetHandle(), "Left Shift", false));
    Drain();
    std::vector<Seen> keys;
    for (const Seen& s : log) {
        if (s.message == Msg::KeyDown || s.message == Msg::KeyUp) {
            keys.push_back(s);
        }
    }
    // Ends the test on a wrong count, because the entries are read by index below.
    ASSERT_EQ(keys.size(), 5u);
    for (const Seen& s : keys) {
        EXPECT_EQ(s.who, "view");
    }
    // 16 is Shift and 65 is A: the left Shift key arrives under the general Shift code.
    EXPECT_EQ(keys[0].wParam, 16u);
    EXPECT_EQ(keys[1].wParam, 65u);
    EXPECT_EQ(keys[1].message, Msg::KeyDown);
    EXPECT_EQ(RepeatCountOf(keys[1].lParam), 1);
    EXPECT_EQ(KeyFlagsOf(keys[1].lParam) & 0x4000u, 0u);  // was up before
    EXPECT_NE(KeyFlagsOf(keys[2].lParam) & 0x4000u, 0u);  // auto-repeat: was down
    EXPECT_EQ(keys[3].message, Msg::KeyUp);
    EXPECT_NE(KeyFlagsOf(keys[3].lParam) & 0x8000u, 0u);  // released
    // The key state must follow the release as well, not just the messages.
    EXPECT_FALSE(IsKeyDown(Key::Shift));
}

TEST_F(InputTest, KeysWithAltHeldAreSystemKeys) {
    InjectKey(frame.GetHandle(), "Left Alt", true);
    InjectKey(frame.GetHandle(), "Return", true);
    InjectKey(frame.GetHandle(), "Return", false);
    InjectKey(frame.GetHandle(), "Left Alt", false);
    InjectKey(frame.GetHandle(), "Return", true);
    InjectKey(frame.GetHandle(), "Return", false);
    Drain();
    std::vector<std::pair<uint32_t, uintptr_t>> keys;
    for (const Seen& s : log) {
        // Ordinary and system key messages both lie in this range of numbers, so the list shows
        // which kind each key became.
        if (s.message >= Msg::KeyDown && s.message <= Msg::SysKeyUp) {
            EXPECT_EQ(s.who, "frame");
            keys.push_back({s.message, s.wParam});
        }
    }
    // 18 is Alt and 13 is Return. Alt's own press and release count as system keys; once it is up,
    // Return is an ordinary key again.
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uintptr_t>>{{Msg::SysKeyDown, 18},
                                                                 {Msg::SysKeyDown, 13},
                                                                 {Msg::SysKeyUp, 13},
                                                                 {Msg::SysKeyUp, 18},
                                                                 {Msg::KeyDown, 13},
                                                                 {Msg::KeyUp, 13}}));
}

TEST_F(InputTest, DoubleClickNeedsTheWindowClassStyle) {
    // On the child (double clicks on): down, up, double click, up.
    for (int clicks = 1; clicks <= 2; ++clicks) {
        // The click count is 1 in the first round and 2 in the second, and the point lies inside
        // the child's 320 x 240 area.
        InjectMouseButton(frame.GetHandle(), MouseButton::Left, true, 50, 40, clicks);
        InjectMouseButton(frame.GetHandle(), MouseButton::Left, false, 50, 40, clicks);
    }
    // On the frame outside the child (no class style): two plain clicks.
    for (int clicks = 1; clicks <= 2; ++clicks) {
        // The second round states two clicks here as well, yet the frame must receive a plain
        // button down.
        InjectMouseButton(frame.GetHandle(), MouseButton::Left, true, 500, 400, clicks);
        InjectMouseButton(frame.GetHandle(), MouseButton::Left, false, 500, 400, clicks);
    }
    Drain();
    std::vector<std::pair<std::string, uint32_t>> seen;
    for (const Seen& s : log) {
        if (s.message >= Msg::LButtonDown && s.message <= Msg::LButtonDblClk) {
            seen.push_back({s.who, s.message});
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{
                        {"view", Msg::LButtonDown},
                        {"view", Msg::LButtonUp},
                        {"view", Msg::LButtonDblClk},
                        {"view", Msg::LButtonUp},
                        {"frame", Msg::LButtonDown},
                        {"frame", Msg::LButtonUp},
                        {"frame", Msg::LButtonDown},
                        {"frame", Msg::LButtonUp},
                    }));
}

TEST_F(InputTest, MouseMessagesCarryClientPixelsAndButtonFlags) {
    // The child has a one-pixel border: frame client (50, 40) is child client (49, 39).
    InjectMouseButton(frame.GetHandle(), MouseButton::Middle, true, 50, 40);
    // Frame client x 60 becomes 59 in the child, again because of the border.
    InjectMouseMove(frame.GetHandle(), 60, 45);
    InjectMouseButton(frame.GetHandle(), MouseButton::Middle, false, 60, 45);
    Drain();
    std::vector<Seen> mouse;
    for (const Seen& s : log) {
        if (s.message >= Msg::MouseMove && s.message <= Msg::MButtonDblClk) {
            mouse.push_back(s);
        }
    }
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].message, Msg::MButtonDown);
    EXPECT_EQ(ParamX(mouse[0].lParam), 49);
    EXPECT_EQ(ParamY(mouse[0].lParam), 39);
    // The flags describe the buttons after the event: set on the press and during the move, clear
    // on the release.
    EXPECT_EQ(mouse[0].wParam & MouseFlag::Middle, MouseFlag::Middle);
    EXPECT_EQ(mouse[1].message, Msg::MouseMove);
    EXPECT_EQ(ParamX(mouse[1].lParam), 59);
    EXPECT_EQ(mouse[1].wParam & MouseFlag::Middle, MouseFlag::Middle);
    EXPECT_EQ(mouse[2].message, Msg::MButtonUp);
    EXPECT_EQ(mouse[2].wParam & MouseFlag::Middle, 0u);
}

TEST_F(InputTest, CaptureKeepsTheMouseOutsideTheWindow) {
    view.SetCapture();
    InjectMouseMove(frame.GetHandle(), 500, 400);  // over the frame, outside the child
    Drain();
    ASSERT_FALSE(log.empty());
    // Refers to an entry of the log, so it is read before ReleaseCapture records another message,
    // which may move the entries.
    const Seen& move = log.back();
    EXPECT_EQ(move.who, "view");
    // Still measured from the child's client corner, 500 - 1, although this is beyond its width of
    // 320.
    EXPECT_EQ(ParamX(move.lParam), 499);
    Window::ReleaseCapture();
    EXPECT_EQ(Window::GetCapture(), nullptr);
    // Checked without a Drain in between: the message must have arrived by the time ReleaseCapture
    // returns.
    EXPECT_EQ(log.back().message, Msg::CaptureChanged);
    log.clear();
    InjectMouseMove(frame.GetHandle(), 500, 400);
    Drain();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().who, "frame");
}

TEST_F(InputTest, WheelGoesToTheWindowUnderThePointerThenOnToItsParent) {
    InjectWheel(frame.GetHandle(), 1, 50, 40);
    InjectWheel(frame.GetHandle(), -2, 50, 40);
    Drain();
    std::vector<Seen> wheel;
    for (const Seen& s : log) {
        if (s.message == Msg::MouseWheel) {
            wheel.push_back(s);
        }
    }
    // The child's default processing passes each on to the frame.
    ASSERT_EQ(wheel.size(), 4u);
    EXPECT_EQ(wheel[0].who, "view");
    EXPECT_EQ(wheel[1].who, "frame");
    // One notch counts 120, so two notches the other way give -240. Entry 2 is the child's copy of
    // the second turn, as the order is child, frame, child, frame.
    EXPECT_EQ(WheelDeltaOf(wheel[0].wParam), 120);
    EXPECT_EQ(WheelDeltaOf(wheel[2].wParam), -240);
    // The wheel position is in screen pixels.
    const Point screen = frame.ClientToScreen(Point{50, 40});
    EXPECT_EQ(ParamX(wheel[0].lParam), screen.x);
    EXPECT_EQ(ParamY(wheel[0].lParam), screen.y);
}

TEST_F(InputTest, ResizeBySizingThenSizeThenEndOfSizing) {
    // The sizing message carries the address of the proposed window rectangle, which the handler
    // changes in place; the 1 says that it was handled. The other messages must still reach the
    // default processing.
    frame.onMessage = [&](uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
        if (m == Msg::Sizing) {
            Rect* r = reinterpret_cast<Rect*>(l);
            r->bottom = r->top + (r->right - r->left) / 2;  // keep a ratio of one half
            return 1;
        }
        return frame.DefaultProc(m, w, l);
    };
    // The size asked for is that of the client area: 984 becomes a window 1000 wide with its
    // borders. The handler then replaces the height by 1000 / 2 = 500, whatever the 300 would have
    // given.
    ASSERT_TRUE(InjectResize(frame.GetHandle(), 984, 300));
    Drain();
    EXPECT_EQ(Only(log, {Msg::Sizing, Msg::Size, Msg::ExitSizeMove}),
              (std::vector<uint32_t>{Msg::Sizing, Msg::Size, Msg::ExitSizeMove}));
    EXPECT_EQ(frame.GetWindowRect().Width(), 1000);
    EXPECT_EQ(frame.GetWindowRect().Height(), 500);
}

TEST_F(InputTest, CloseDestroysTheWindowByDefault) {
    ASSERT_TRUE(InjectClose(frame.GetHandle()));
    Drain();
    // One close leads to two destroy messages, one for the frame and one for its child, which goes
    // with it.
    EXPECT_EQ(Only(log, {Msg::Close, Msg::Destroy}),
              (std::vector<uint32_t>{Msg::Close, Msg::Destroy, Msg::Destroy}));
    EXPECT_FALSE(frame.IsCreated());
    EXPECT_FALSE(view.IsCreated());
}
