/*
 * Checks the arithmetic that places and sizes the main frame, first as plain numbers and at the
 * end on a real window. A FramePlacement brings in the launch size and the full-screen flag, and
 * remembers where the windowed frame belongs. CreationRect records that place, and
 * ToggleFullScreen uses it each time it flips the flag. The toggle only returns a style and a
 * rectangle; the caller has to apply them to a window.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "app/MainFrameGeometry.h"
#include "platform/win/Window.h"

using namespace Tovra;
using Tool::FramePlacement;
using Tool::FrameState;
namespace FrameGeometry = Tool::MainFrameGeometry;
using Win::Rect;

// The height follows from the width alone: bottom = top + width x ratio, cut to a whole number. In
// the second row that is 50 + 1000 x 0.56 = 610, whatever bottom the drag proposed.
TEST(MainFrameGeometryTest, SizingRatioTable) {
    struct Case {
        Rect dragged;
        float ratio;
        int bottom;
    } cases[] = {
        {{0, 0, 1000, 300}, 0.56f, 560},      // right edge dragged: 1000 x 0.56 = 560
        {{100, 50, 1100, 900}, 0.56f, 610},   // bottom edge dragged: recomputed from the width
        {{100, 50, 1100, 20}, 0.56f, 610},    // top edge dragged
        {{0, 0, 1280, 716}, 0.75f, 960},      // RATIO:0.75
        {{0, 0, 999, 0}, 0.56f, 559},         // 559.44 truncated
        {{0, 0, 1000, 0}, 0.0f, 0},           // RATIO:0 taken as it is
        {{0, 10, 1000, 0}, -0.5f, -490},      // negative: truncated toward zero
        {{0, 0, 3, 0}, 0.3333333f, 0},        // 0.9999999 truncated
        {{0, 0, 1000, 0}, 1e30f, 1 << 30},    // past any screen: kept within an int
        {{0, 0, 1000, 0}, std::nanf(""), 0},  // no number: no height
    };
    for (const Case& c : cases) {
        Rect r = c.dragged;
        FrameGeometry::KeepRatio(&r, c.ratio);
        EXPECT_EQ(r.bottom, c.bottom) << c.dragged.right << " x " << c.ratio;
        EXPECT_EQ(r.left, c.dragged.left);
        EXPECT_EQ(r.right, c.dragged.right);
        EXPECT_EQ(r.top, c.dragged.top);
    }
}

TEST(MainFrameGeometryTest, OpensCentredAndHalfwayUp) {
    FramePlacement p;
    p.width = 1280;
    p.height = 716;
    const Rect desktop{0, 0, 1920, 1080};
    // Centring uses the desktop, not the work area: with the height of 1040 the top would come out
    // as 520 - 358 = 162, less 81, so 81 instead of 91.
    const Rect r = FrameGeometry::CreationRect(&p, desktop, Rect{0, 0, 1920, 1040});
    // left = 960 - 640; centred top = 540 - 358 = 182; top = 182 - 91.
    EXPECT_EQ(r, (Rect{320, 91, 1600, 807}));
    EXPECT_EQ(p.savedLeft, 320);
    EXPECT_EQ(p.savedTop, 91);
    EXPECT_EQ(FrameGeometry::CreationStyle(false), 0x00CF0000u);
    // Creation in full screen has a style of its own, with more bits than the bare 0x80000000 that
    // a toggle sets.
    EXPECT_EQ(FrameGeometry::CreationStyle(true), 0x808A0000u);
}

TEST(MainFrameGeometryTest, SmallScreenRoundsTowardZero) {
    FramePlacement p;
    p.width = 1280;
    p.height = 801;
    // The odd height matters: 801 / 2 gives 400. Rounded up to 401, the centred top would be -17
    // and the result -17 - (-8) = -9.
    const Rect r = FrameGeometry::CreationRect(&p, Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 768});
    // left = 512 - 640 = -128; centred top = 384 - 400 = -16; top = -16 - (-8) = -8.
    EXPECT_EQ(r.left, -128);
    EXPECT_EQ(r.top, -8);
}

TEST(MainFrameGeometryTest, AltEnterTwiceReturnsToTheOriginalRectangle) {
    FramePlacement p;
    p.width = 1280;
    p.height = 716;
    const Rect work{0, 0, 1920, 1040};
    // At 900 x 604 this differs from the launch size, so the way back must restore the size the
    // frame had, not the one it was launched with.
    const Rect original{200, 100, 1100, 704};  // resized since the start
    FrameState full = FrameGeometry::ToggleFullScreen(&p, original, work);
    EXPECT_TRUE(p.fullScreen);
    EXPECT_EQ(full.style, 0x80000000u);
    EXPECT_EQ(full.rect, (Rect{0, 0, 1920, 1040}));
    // The rectangle passed in is now the full-screen one; it must not replace the remembered one.
    FrameState back = FrameGeometry::ToggleFullScreen(&p, full.rect, work);
    EXPECT_FALSE(p.fullScreen);
    EXPECT_EQ(back.style, 0x00CF0000u);
    EXPECT_EQ(back.rect, original);
}

TEST(MainFrameGeometryTest, StartedFullScreenReturnsToTheCreationPlaceAndLaunchSize) {
    FramePlacement p;
    p.width = 1280;
    p.height = 716;
    p.fullScreen = true;
    const Rect work{0, 0, 1920, 1040};
    // The work area is returned, but the windowed place must still be recorded here, because the
    // first toggle has no earlier windowed rectangle to return to.
    const Rect opened = FrameGeometry::CreationRect(&p, Rect{0, 0, 1920, 1080}, work);
    EXPECT_EQ(opened, work);
    FrameState back = FrameGeometry::ToggleFullScreen(&p, opened, work);
    EXPECT_EQ(back.rect, (Rect{320, 91, 1600, 807}));
}

// The same toggle applied to a real window of the window layer.
TEST(MainFrameGeometryTest, ToggleOnAWindowRestoresItsRectangleNowTopmost) {
    Win::Window frame;
    Win::CreateParams params;
    params.style = Win::Style::OverlappedWindow;
    params.rect = Rect{200, 100, 1480, 816};
    ASSERT_TRUE(frame.Create(params));
    FramePlacement p;
    const Rect work{0, 0, 1600, 900};
    auto apply = [&](const FrameState& s) {
        // The style goes first, so the rectangle is set on a window that already has its new kind
        // of frame.
        frame.SetStyle(s.style);
        frame.SetPlacement(Win::ZOrder::Topmost, s.rect.left, s.rect.top, s.rect.Width(), s.rect.Height(),
                           Win::Place::ShowWindow);
    };
    const Rect before = frame.GetWindowRect();
    apply(FrameGeometry::ToggleFullScreen(&p, frame.GetWindowRect(), work));
    EXPECT_EQ(frame.GetWindowRect(), work);
    EXPECT_EQ(frame.GetClientRect(), (Rect{0, 0, 1600, 900}));  // borderless: no frame
    apply(FrameGeometry::ToggleFullScreen(&p, frame.GetWindowRect(), work));
    EXPECT_EQ(frame.GetWindowRect(), before);
    EXPECT_TRUE(frame.IsTopmost());
    // Visible is masked out because the placement also shows the window, which the creation style
    // did not ask for.
    EXPECT_EQ(frame.GetStyle() & ~Win::Style::Visible, Win::Style::OverlappedWindow);
}
