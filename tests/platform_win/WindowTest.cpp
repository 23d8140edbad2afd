/*
 * Checks the life of a window: creation, geometry, placement, destruction and the native window
 * behind it. RecordingWindow writes the messages it gets into a log, which a test clears before
 * the step it looks at and then compares in order; plain Window objects serve where only the
 * resulting state matters. A handle is good from Create until the window is destroyed, and must
 * find nothing after that.
 */
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra::Win;
using namespace WinTest;

TEST(WindowTest, CreationSendsCreateThenSizeThenActivates) {
    std::vector<Seen> log;
    RecordingWindow w(&log);
    CreateParams p;
    p.style = Style::OverlappedWindow | Style::Visible;
    p.rect = Rect{10, 20, 410, 320};
    ASSERT_TRUE(w.Create(p));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].message, Msg::Create);
    EXPECT_EQ(log[1].message, Msg::Size);
    // Size packs the client size into lParam: 400 x 300 outside less 16 x 39 of frame is 384 x
    // 261.
    EXPECT_EQ(ParamX(log[1].lParam), 400 - 16);
    EXPECT_EQ(ParamY(log[1].lParam), 300 - 39);
    EXPECT_EQ(log[2].message, Msg::Activate);
    EXPECT_EQ(Window::GetFocus(), w.GetHandle());
    EXPECT_TRUE(w.IsVisible());
}

TEST(WindowTest, HiddenWindowIsNotActivated) {
    std::vector<Seen> log;
    RecordingWindow w(&log);
    CreateParams p;
    p.rect = Rect{0, 0, 0, 0};
    ASSERT_TRUE(w.Create(p));
    // Size is sent even for an empty window; only the activation is missing when the window is
    // hidden.
    EXPECT_EQ(Only(log, {Msg::Create, Msg::Size, Msg::Activate}),
              (std::vector<uint32_t>{Msg::Create, Msg::Size}));
    EXPECT_FALSE(w.IsVisible());
}

TEST(WindowTest, ClientAreaFollowsTheFrameStyle) {
    // What the frame takes depends on the style: nothing for a plain popup, one pixel on each side
    // for a border (1278 x 714), 6 across and 29 down for a caption (1274 x 687), 16 and 39 for an
    // overlapped window (1264 x 677).
    struct Case {
        uint32_t style;
        int width, height;  // client size of a 1280 x 716 window
    } cases[] = {
        {Style::OverlappedWindow, 1264, 677},
        {Style::Popup, 1280, 716},
        {Style::Popup | Style::Border | Style::SysMenu | Style::MinimizeBox, 1278, 714},
        {Style::Popup | Style::Caption, 1274, 687},
    };
    for (const Case& c : cases) {
        Window w;
        CreateParams p;
        p.style = c.style;
        p.rect = Rect{100, 50, 1380, 766};
        ASSERT_TRUE(w.Create(p));
        EXPECT_EQ(w.GetWindowRect(), p.rect) << std::hex << c.style;
        EXPECT_EQ(w.GetClientRect(), (Rect{0, 0, c.width, c.height})) << std::hex << c.style;
    }
}

TEST(WindowTest, ChildGeometryIsInTheParentsClientPixels) {
    Window parent;
    CreateParams p;
    p.style = Style::OverlappedWindow;
    p.rect = Rect{100, 50, 900, 650};
    ASSERT_TRUE(parent.Create(p));
    Window child;
    CreateParams c;
    c.style = Style::Child | Style::Visible | Style::Border;
    c.parent = parent.GetHandle();
    c.rect = Rect{0, 0, 1, 1};
    ASSERT_TRUE(child.Create(c));
    // The parent is 800 x 600 outside, which leaves a client area of 784 x 561 for the child to
    // fill.
    const Rect client = parent.GetClientRect();
    child.Move(0, 0, client.Width(), client.Height());
    // The parent's client area starts inside its frame: 8 pixels in, 31 down.
    EXPECT_EQ(child.GetWindowRect(), (Rect{108, 81, 108 + client.Width(), 81 + client.Height()}));
    // The child's own border takes one pixel on each side, so 784 x 561 becomes 782 x 559.
    EXPECT_EQ(child.GetClientRect(), (Rect{0, 0, client.Width() - 2, client.Height() - 2}));
    Rect area;
    // This area is measured from the parent's client corner, not the screen, so only the child's
    // border offsets it: 1, 1 to 783, 560.
    ASSERT_TRUE(GetNativeClientArea(child.GetHandle(), &area));
    EXPECT_EQ(area, (Rect{1, 1, client.Width() - 1, client.Height() - 1}));
}

TEST(WindowTest, ChildNeedsALiveParent) {
    Window child;
    CreateParams c;
    // No parent is set, and a child style without one must make Create fail.
    c.style = Style::Child;
    EXPECT_FALSE(child.Create(c));
}

TEST(WindowTest, DestroyTellsTheParentBeforeItsChildren) {
    std::vector<Seen> log;
    RecordingWindow parent(&log, "parent");
    RecordingWindow child(&log, "child");
    CreateParams p;
    p.style = Style::OverlappedWindow;
    p.rect = Rect{0, 0, 300, 200};
    ASSERT_TRUE(parent.Create(p));
    CreateParams c;
    c.style = Style::Child | Style::Visible;
    c.parent = parent.GetHandle();
    c.rect = Rect{0, 0, 50, 50};
    ASSERT_TRUE(child.Create(c));
    // Kept now, because it is looked up after the window is gone.
    const WindowHandle childHandle = child.GetHandle();
    log.clear();
    parent.Destroy();
    // The messages nest: the parent hears Destroy while its child still exists, the child is then
    // finished completely, and the parent's final message comes last.
    std::vector<std::string> order;
    for (const Seen& s : log) {
        if (s.message == Msg::Destroy || s.message == Msg::NcDestroy) {
            order.push_back(s.who + (s.message == Msg::Destroy ? " destroy" : " final"));
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"parent destroy", "child destroy", "child final", "parent final"}));
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(Window::FromHandle(childHandle), nullptr);
}

TEST(WindowTest, MinusOneFromCreateRefusesTheWindow) {
    std::vector<Seen> log;
    RecordingWindow w(&log);
    w.onMessage = [&](uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        // Only Create is answered with -1, which makes the creation fail and leaves no window
        // behind; other messages keep their default handling.
        return m == Msg::Create ? -1 : w.DefaultProc(m, wp, lp);
    };
    CreateParams p;
    EXPECT_FALSE(w.Create(p));
    EXPECT_FALSE(w.IsCreated());
}

namespace {
class CentredWindow : public Window {
protected:
    // The hook may change the parameters before the window is made: the caller passes defaults,
    // yet the window ends up at this rectangle.
    bool PreCreate(CreateParams& p) override {
        p.rect = Rect{5, 6, 105, 206};
        return true;
    }
};
class RefusingWindow : public Window {
protected:
    // Answering false stops the creation, and Create reports failure.
    bool PreCreate(CreateParams&) override { return false; }
};
}  // namespace

TEST(WindowTest, PreCreateAdjustsOrRefuses) {
    CentredWindow centred;
    ASSERT_TRUE(centred.Create(CreateParams{}));
    EXPECT_EQ(centred.GetWindowRect(), (Rect{5, 6, 105, 206}));
    RefusingWindow refused;
    EXPECT_FALSE(refused.Create(CreateParams{}));
}

TEST(WindowTest, PlacementSendsSizeOnlyWhenTheClientSizeChanges) {
    std::vector<Seen> log;
    RecordingWindow w(&log);
    CreateParams p;
    p.style = Style::Popup;
    p.rect = Rect{0, 0, 200, 100};
    ASSERT_TRUE(w.Create(p));
    log.clear();
    // Only the position changes; the size is still 200 x 100, so no Size message may follow.
    w.Move(50, 60, 200, 100);
    EXPECT_TRUE(Only(log, {Msg::Size}).empty());
    // NoMove makes the two zeros count for nothing: the window stays at 50, 60, and 300 x 120 puts
    // its far corner at 350, 180.
    w.SetPlacement(ZOrder::Keep, 0, 0, 300, 120, Place::NoMove);
    ASSERT_EQ(Only(log, {Msg::Size}).size(), 1u);
    EXPECT_EQ(w.GetWindowRect(), (Rect{50, 60, 350, 180}));
    // With both flags set the zeros leave the rectangle alone and only the stacking order changes.
    w.SetPlacement(ZOrder::Topmost, 0, 0, 0, 0, Place::NoMove | Place::NoSize);
    EXPECT_TRUE(w.IsTopmost());
    w.SetPlacement(ZOrder::NotTopmost, 0, 0, 0, 0, Place::NoMove | Place::NoSize);
    EXPECT_FALSE(w.IsTopmost());
}

TEST(WindowTest, TitleAndStaleHandles) {
    // Outlives the window in the block below, to show that an old handle is looked up and not
    // followed.
    WindowHandle stale;
    {
        Window w;
        CreateParams p;
        p.title = "Vistaleaf";
        ASSERT_TRUE(w.Create(p));
        EXPECT_STREQ(w.GetTitle(), "Vistaleaf");
        w.SetTitle("Other");
        EXPECT_STREQ(w.GetTitle(), "Other");
        stale = w.GetHandle();
    }
    EXPECT_EQ(Window::FromHandle(stale), nullptr);
    // A message to a window that is gone is dropped.
    EXPECT_TRUE(PostMessage(stale, Msg::User, 0, 0));
    Drain();
    // Posting to the dead handle answered true, but a timer for it is refused at once.
    EXPECT_FALSE(SetTimer(stale, 1, 1));
}

TEST(WindowTest, NativeWindowIsMadeOnDemandAndSharedByChildren) {
    Window top;
    CreateParams p;
    p.style = Style::OverlappedWindow;
    p.rect = Rect{0, 0, 320, 240};
    ASSERT_TRUE(top.Create(p));
    Window child;
    CreateParams c;
    c.style = Style::Child | Style::Visible;
    c.parent = top.GetHandle();
    c.rect = Rect{0, 0, 100, 100};
    ASSERT_TRUE(child.Create(c));
    void* native = GetNativeWindow(top.GetHandle());
    ASSERT_NE(native, nullptr);
    // A child has no native window of its own; it shares that of its top-level parent.
    EXPECT_EQ(GetNativeWindow(child.GetHandle()), native);
    // A null handle is a valid question and gets null back.
    EXPECT_EQ(GetNativeWindow(nullptr), nullptr);
}
