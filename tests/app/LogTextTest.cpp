// The log control: lines from log texts, the 5000-line limit, scrolling by
// bar, wheel and keys, follow-end, clearing, and what the log window shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LogText.h"
#include "app/ToolLogWindow.h"
#include "platform/win/KeyCodes.h"
#include "platform/win/TextCanvas.h"
#include "platform/win/Window.h"

using namespace Tovra;
using Debugger::LogText;

namespace {

// Copies the lines from index 0, the oldest kept, to the newest, so that a test can compare the
// whole content at once.
std::vector<std::string> Lines(const LogText& log) {
    std::vector<std::string> out;
    for (int i = 0; i < log.GetLineCount(); ++i) {
        out.push_back(log.GetLine(i));
    }
    return out;
}

// A log control whose client area is 300 x clientHeight, in a top-level window.
struct LogFixture {
    // Declared before the log so that it is destroyed after it: the log's window is made inside
    // this one.
    Win::Window parent;
    LogText log;

    explicit LogFixture(int clientHeight = 100) {
        Win::CreateParams params;
        params.title = "parent";
        params.style = 0x10CF0000u;
        params.rect = Win::Rect{0, 0, 400, 400};
        parent.Create(params);
        log.Create(parent.GetHandle());
        const Win::Rect in = Win::Window::FrameInsets(log.GetStyle());
        // Move takes the outer size, so the frame's insets are added to get the wanted client
        // area. The tests count visible lines from the client height, which would come out too
        // small without them.
        log.Move(0, 0, 300 + in.left + in.right, clientHeight + in.top + in.bottom);
    }
    void AddLines(int count, const char* prefix = "line ") {
        for (int i = 0; i < count; ++i) {
            log.HandleLog(nullptr, (prefix + std::to_string(log.GetLineCount())).c_str());
        }
    }
    // Packs the request and position into one message parameter, as a native scroll bar message
    // does. The position matters for the thumb requests; the others pass 0.
    void Scroll(int request, int position = 0) {
        log.SendMessage(Win::Msg::VScroll, static_cast<uintptr_t>(static_cast<uint32_t>(Win::MakeParam(request, position))));
    }
    void Wheel(int delta) {
        // Going through uint32_t first keeps the sign of a negative delta from spreading into the
        // upper half of a 64-bit parameter.
        log.SendMessage(Win::Msg::MouseWheel, static_cast<uintptr_t>(static_cast<uint32_t>(Win::MakeParam(0, delta))));
    }
    // Sends the press without a release, so a modifier such as Ctrl counts as held until a test
    // sends KeyUp itself.
    void Key(int key) { log.SendMessage(Win::Msg::KeyDown, static_cast<uintptr_t>(key), 1); }
};

// A second log sink that keeps no lines and counts how often it is told to clear, to show that a
// clear reaches more than the control it began in.
class ClearCounter : public Debugger::LoggerHandler {
public:
    bool Clear() override {
        ++clears;
        return true;
    }
    int clears = 0;
};

}  // namespace

// A newline ends a line rather than separating two: \"a\\n\" is one line and \"\\n\" is one empty
// line. Text left without a newline at the end of a call still becomes a line, so the next call
// starts a new one. Carriage returns are dropped, and a call with nothing else in it adds no line.
TEST(LogTextTest, AddTextMakesLines) {
    struct Case {
        std::vector<const char*> calls;
        std::vector<std::string> lines;
    } cases[] = {
        {{"a\r\nb"}, {"a", "b"}},
        {{"\n"}, {""}},
        {{"a\n"}, {"a"}},
        {{"first", "second"}, {"first", "second"}},
        {{"x\n\ny"}, {"x", "", "y"}},
        {{""}, {}},
        {{"\r"}, {}},
    };
    for (const Case& c : cases) {
        // The log has no window here: splitting and storing text works before Create.
        LogText log;
        for (const char* text : c.calls) {
            log.AddText(text);
        }
        EXPECT_EQ(Lines(log), c.lines) << c.calls[0];
    }
}

// The lines start as l0 to l4999. One more pushes out l0, so l1 is first; three more push out l1,
// l2 and l3, so l4 is first and the new ones take the places 4997 to 4999.
TEST(LogTextTest, KeepsTheNewest5000Lines) {
    LogText log;
    for (int i = 0; i < LogText::kMaxLines; ++i) {
        log.AddText(("l" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(log.GetLineCount(), 5000);
    log.AddText("one more");
    EXPECT_EQ(log.GetLineCount(), 5000);
    EXPECT_EQ(log.GetLine(0), "l1");
    EXPECT_EQ(log.GetLine(4999), "one more");
    // A three-line call also leaves 5000, the three newest last.
    log.AddText("a\nb\nc");
    EXPECT_EQ(log.GetLineCount(), 5000);
    EXPECT_EQ(log.GetLine(0), "l4");
    EXPECT_EQ(log.GetLine(4997), "a");
    EXPECT_EQ(log.GetLine(4999), "c");
    // A call far larger than the limit still ends at 5000.
    std::string many;
    // One call with more lines than the log may hold, so the limit has to work on the call's own
    // lines as well as on older ones.
    for (int i = 0; i < 6000; ++i) {
        many += "m\n";
    }
    log.AddText(many.c_str());
    EXPECT_EQ(log.GetLineCount(), 5000);
}

// With 7 rows in view and 20 lines, the last page begins at 20 - 7 = 13. That number is at once
// the furthest first line, the scroll bar's maximum and, as the log follows its end, the present
// first line.
TEST(LogTextTest, HundredPixelsShowSevenLines) {
    LogFixture f(100);
    f.AddLines(20);
    EXPECT_EQ(f.log.GetClientRect().Height(), 100);
    EXPECT_EQ(f.log.GetVisibleLines(), 7);
    EXPECT_EQ(f.log.GetLastFirstLine(), 13);
    EXPECT_EQ(f.log.GetFirstLine(), 13);
    EXPECT_TRUE(f.log.GetFollowEnd());
    EXPECT_TRUE(f.log.GetScrollArrowsEnabled());
    EXPECT_EQ(f.log.GetScrollMax(), 13);
}

// The steps run on one control, each starting where the one before it stopped, so their order
// matters. A page is 7 lines: 13 goes up to 6, then to 0 instead of -1; going down, 7 + 7 = 14 is
// held at 13. Reaching 13 by any of these requests turns following on again, and EndScroll moves
// nothing.
TEST(LogTextTest, ScrollBarRequests) {
    LogFixture f(100);
    f.AddLines(20);
    struct Step {
        int request;
        int position;
        int firstLine;
        bool followEnd;
    } steps[] = {
        {Win::ScrollRequest::LineUp, 0, 12, false},      {Win::ScrollRequest::LineDown, 0, 13, true},
        {Win::ScrollRequest::LineDown, 0, 13, true},     {Win::ScrollRequest::PageUp, 0, 6, false},
        {Win::ScrollRequest::PageUp, 0, 0, false},       {Win::ScrollRequest::LineUp, 0, 0, false},
        {Win::ScrollRequest::PageDown, 0, 7, false},     {Win::ScrollRequest::PageDown, 0, 13, true},
        {Win::ScrollRequest::ThumbTrack, 4, 4, false},   {Win::ScrollRequest::ThumbPosition, 9, 9, false},
        {Win::ScrollRequest::EndScroll, 0, 9, false},    {Win::ScrollRequest::Top, 0, 0, false},
        {Win::ScrollRequest::ThumbPosition, 13, 13, true},
    };
    for (const Step& s : steps) {
        f.Scroll(s.request, s.position);
        EXPECT_EQ(f.log.GetFirstLine(), s.firstLine) << s.request << " " << s.position;
        EXPECT_EQ(f.log.GetFollowEnd(), s.followEnd) << s.request << " " << s.position;
        // The scroll bar's position must move with the view, or the next drag of the thumb would
        // start from the wrong place.
        EXPECT_EQ(f.log.GetScrollPos(), s.firstLine);
    }
}

// Again one running sequence. Down and Up move one line and the page keys 7, held between 0 and
// 13: PageDown from 12 lands on 13 and not 19. Following the end is on exactly when the view
// stands at 13.
TEST(LogTextTest, Keys) {
    LogFixture f(100);
    f.AddLines(20);
    struct Step {
        int key;
        int firstLine;
        bool followEnd;
    } steps[] = {
        {Win::Key::Home, 0, false},  {Win::Key::PageDown, 7, false}, {Win::Key::Down, 8, false},
        {Win::Key::Up, 7, false},    {Win::Key::PageUp, 0, false},   {Win::Key::Up, 0, false},
        {Win::Key::End, 13, true},   {Win::Key::Up, 12, false},      {Win::Key::PageDown, 13, true},
    };
    for (const Step& s : steps) {
        f.Key(s.key);
        EXPECT_EQ(f.log.GetFirstLine(), s.firstLine) << s.key;
        EXPECT_EQ(f.log.GetFollowEnd(), s.followEnd) << s.key;
    }
}

// The size of the delta does not matter, only its sign: 600 moves one line like 120, and -960 one
// line like -120. A delta of 0 counts as upward, taking the view from 10 to 9.
TEST(LogTextTest, OneWheelMessageMovesOneLine) {
    LogFixture f(100);
    f.AddLines(20);
    struct Step {
        int delta;
        int firstLine;
    } steps[] = {{120, 12}, {1, 11}, {600, 10}, {0, 9}, {-120, 10}, {-1, 11}, {-960, 12}};
    for (const Step& s : steps) {
        f.Wheel(s.delta);
        EXPECT_EQ(f.log.GetFirstLine(), s.firstLine) << s.delta;
    }
    // With Ctrl held the wheel does not scroll.
    f.Key(Win::Key::Control);
    f.Wheel(120);
    EXPECT_EQ(f.log.GetFirstLine(), 12);
    // The key helper sends no release, so it is sent here by hand; otherwise the control would
    // still take Ctrl as held and the next wheel message would not scroll.
    f.log.SendMessage(Win::Msg::KeyUp, Win::Key::Control, 0);
    f.Wheel(120);
    EXPECT_EQ(f.log.GetFirstLine(), 11);
}

// With 7 rows, 23 lines put the last page at 16. One wheel step up to 15 ends the following, so
// five more lines leave the view where the reader put it. End goes to 28 - 7 = 21 and resumes
// following, which the next line shows by moving the view to 22.
TEST(LogTextTest, FollowEndKeepsTheLastPageUntilScrolledUp) {
    LogFixture f(100);
    f.AddLines(20);
    f.AddLines(3);
    EXPECT_EQ(f.log.GetFirstLine(), 16);
    f.Wheel(120);
    EXPECT_EQ(f.log.GetFirstLine(), 15);
    f.AddLines(5);
    EXPECT_EQ(f.log.GetFirstLine(), 15);
    EXPECT_FALSE(f.log.GetFollowEnd());
    f.Key(Win::Key::End);
    EXPECT_EQ(f.log.GetFirstLine(), 21);
    f.AddLines(1);
    EXPECT_EQ(f.log.GetFirstLine(), 22);
}

// The double click lands on the log control, yet the clear goes to all registered handlers, so the
// unrelated counter hears of it exactly once.
TEST(LogTextTest, DoubleClickClearsEverySink) {
    LogFixture f(100);
    ClearCounter other;
    Debugger::Instance()->AddLoggerHandler(&f.log);
    Debugger::Instance()->AddLoggerHandler(&other);
    Debugger::Log("one\ntwo");
    EXPECT_EQ(f.log.GetLineCount(), 2);
    f.log.SendMessage(Win::Msg::LButtonDblClk, 0, 0);
    EXPECT_EQ(f.log.GetLineCount(), 0);
    EXPECT_EQ(other.clears, 1);
    // Both handlers live on this test's stack, so they are taken off the list before they go out
    // of scope; a later log line would otherwise reach dead objects.
    Debugger::Instance()->RemoveLoggerHandler(&other);
    Debugger::Instance()->RemoveLoggerHandler(&f.log);
}

TEST(LogTextTest, ClosedLogWindowRefusesLaterLines) {
    Tool::ToolLogWindow window;
    Win::Rect rect{0, 0, 896, 200};
    ASSERT_TRUE(window.CreateAsToolWindow(nullptr, &rect));
    EXPECT_STREQ(window.GetTitle(), "Log");
    Debugger::Log("before the close");
    EXPECT_EQ(window.GetLogText().GetLine(window.GetLogText().GetLineCount() - 1), "before the close");
    window.SendMessage(Win::Msg::Close);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.GetLogText().IsCreated());
    // Counted after the close: the lines stay readable once the window is gone, and this number
    // must not change. Both ways in are then tried, through the logger and directly, and the
    // direct call must also report that it refused the line.
    const int count = window.GetLogText().GetLineCount();
    Debugger::Log("after the close");
    EXPECT_FALSE(window.GetLogText().HandleLog(nullptr, "dropped"));
    EXPECT_EQ(window.GetLogText().GetLineCount(), count);
}

// Read back from the log window's native window: the newest lines on the
// light grey background, the oldest scrolled out.
TEST(LogTextTest, LogWindowShowsTheNewestLines) {
    Tool::ToolLogWindow window;
    Win::Rect rect{0, 0, 896, 200};
    ASSERT_TRUE(window.CreateAsToolWindow(nullptr, &rect));
    window.Show(true);
    LogText& log = window.GetLogText();
    // Thirty-nine narrow lines and then one very wide one. Their different widths let the pixel
    // checks tell which row shows the newest line without reading any letters.
    for (int i = 0; i < 40; ++i) {
        Debugger::Log("%s", i == 39 ? "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" : "i");
    }
    const int visible = log.GetVisibleLines();
    // Keeps the top row and the last two rows distinct, as the checks below look at them
    // separately.
    ASSERT_GT(visible, 3);
    // Counts the dark pixels of one visible row, counted from the top of the view, from fromX up
    // to but not including toX. A pixel counts when all three channels are below 128, which the
    // grey background at 230 is not; one that cannot be read is left out.
    auto darkInRow = [&](int row, int fromX, int toX) {
        int dark = 0;
        for (int y = row * LogText::kLineHeight; y < row * LogText::kLineHeight + LogText::kLineHeight; ++y) {
            for (int x = fromX; x < toX; x += 1) {
                Win::Rgb c;
                if (Win::ReadWindowPixel(log.GetHandle(), x, y, &c) && c.r < 128 && c.g < 128 && c.b < 128) {
                    ++dark;
                }
            }
        }
        return dark;
    };
    Win::Rgb background;
    // This point is far to the right in the top row, where a narrow line leaves the background
    // bare.
    ASSERT_TRUE(Win::ReadWindowPixel(log.GetHandle(), 600, 2, &background));
    EXPECT_EQ(background.r, 230);
    EXPECT_EQ(background.g, 230);
    EXPECT_EQ(background.b, 230);
    // The long newest line is the last one shown; the short ones above it leave the right side empty.
    EXPECT_GT(darkInRow(visible - 1, 200, 400), 50);
    // The row above the newest has text at its left edge and none further right, so the wide line
    // takes up one row and the rows are in order.
    EXPECT_EQ(darkInRow(visible - 2, 200, 400), 0);
    EXPECT_GT(darkInRow(visible - 2, 0, 20), 0);
    EXPECT_EQ(darkInRow(0, 200, 400), 0);
}

// Each paint after the first draws only the rows that came into sight: after every step the
// window must show exactly what a paint of the whole picture draws.
TEST(LogTextTest, EachPaintShowsWhatAWholeRepaintDraws) {
    LogFixture f;
    f.parent.Show(true);
    // Ten lines short of the limit. The earlier steps leave 24 lines, so adding these 4990 passes
    // 5000 and pushes out the 14 oldest.
    std::string many;
    for (int i = 0; i < LogText::kMaxLines - 10; ++i) {
        many += "bulk " + std::to_string(i) + "\n";
    }
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // The steps share one control and build on each other, so moving or removing one changes what
    // the later ones test. Each leaves the window in a state reached by a partial paint, which is
    // then compared with a full one.
    const Step steps[] = {
        {"fewer lines than fit", [&] { f.AddLines(3); }},
        {"more lines than fit, following the end", [&] { f.AddLines(12); }},
        {"several lines in one call", [&] { f.log.HandleLog(nullptr, "one\ntwo\r\nthree"); }},
        {"a line wider than the view", [&] { f.log.HandleLog(nullptr, std::string(200, 'W').c_str()); }},
        {"an empty line", [&] { f.log.HandleLog(nullptr, "\n"); }},
        {"scrolled up three lines",
         [&] {
             f.Scroll(Win::ScrollRequest::LineUp);
             f.Scroll(Win::ScrollRequest::LineUp);
             f.Scroll(Win::ScrollRequest::LineUp);
         }},
        {"lines added below a scrolled-up view", [&] { f.AddLines(4); }},
        {"back to the end", [&] { f.Key(Win::Key::End); }},
        {"scrolled to the top", [&] { f.Scroll(Win::ScrollRequest::Top, 0); }},
        // The oldest lines drop out under a view held at the top: its rows show other lines.
        {"the oldest lines dropped under the top of the view",
         [&] {
             f.log.AddText(many.c_str());
             f.AddLines(12);
         }},
        {"following the end again",
         [&] {
             f.Key(Win::Key::End);
             f.AddLines(2);
         }},
        {"cleared", [&] { f.log.Clear(); }},
        {"a line after the clear", [&] { f.AddLines(1); }},
        {"resized",
         [&] {
             // The insets are added once more so that the client area becomes 250 x 131; both
             // sizes change, so old pixels cannot simply be kept.
             const Win::Rect in = Win::Window::FrameInsets(f.log.GetStyle());
             f.log.Move(0, 0, 250 + in.left + in.right, 131 + in.top + in.bottom);
         }},
        {"lines after the resize", [&] { f.AddLines(20); }},
        {"a page up and a line added",
         [&] {
             f.Scroll(Win::ScrollRequest::PageUp);
             f.AddLines(1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // Read again after each step, because the resize changes it and the canvas must match the
        // window pixel for pixel.
        const Win::Rect client = f.log.GetClientRect();
        Win::TextCanvas whole;
        ASSERT_TRUE(whole.Begin(client.Width(), client.Height()));
        // Draws the same log state from nothing onto a separate canvas, which gives the picture
        // that the window ought to show.
        f.log.DrawPicture(whole);
        int differing = 0, firstX = -1, firstY = -1, dark = 0;
        for (int y = 0; y < client.Height(); ++y) {
            for (int x = 0; x < client.Width(); ++x) {
                Win::Rgb shown, drawn;
                ASSERT_TRUE(Win::ReadWindowPixel(f.log.GetHandle(), x, y, &shown));
                ASSERT_TRUE(whole.ReadPixel(x, y, &drawn));
                // Counts text pixels in the full picture, so that two equally blank pictures
                // cannot pass for a match.
                dark += drawn.r < 128 ? 1 : 0;
                if (shown.r != drawn.r || shown.g != drawn.g || shown.b != drawn.b) {
                    // Keeps the place of the first difference only; it says more about which row
                    // went wrong than the total does.
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        EXPECT_EQ(0, differing) << "first at " << firstX << ", " << firstY;
        // Every step but the clear shows some text.
        EXPECT_EQ(std::string(step.name) != "cleared", dark > 0);
    }
}

// Lines logged in a burst are not each painted at once, yet the window's pixels read right after
// any line show it: each read shows exactly what a paint of the whole picture draws, and each
// line changes what is shown.
TEST(LogTextTest, PixelsReadRightAfterALineShowIt) {
    LogFixture f;
    f.parent.Show(true);
    // The lines go through the logger, as in the running program, instead of being handed straight
    // to the control.
    Debugger::Instance()->AddLoggerHandler(&f.log);
    // The picture after the line before. It starts empty, so the first comparison differs by size
    // alone.
    std::vector<uint8_t> previous;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        // Narrow and wide lines alternate and each has its own number, so the picture changes with
        // every line, even when the view is full and merely scrolls.
        Debugger::Log("%s %d", i % 2 ? "WWWW burst line" : "i", i);
        const Win::Rect client = f.log.GetClientRect();
        Win::TextCanvas whole;
        ASSERT_TRUE(whole.Begin(client.Width(), client.Height()));
        f.log.DrawPicture(whole);
        std::vector<uint8_t> shownPixels;
        int differing = 0;
        for (int y = 0; y < client.Height(); ++y) {
            for (int x = 0; x < client.Width(); ++x) {
                Win::Rgb shown, drawn;
                // Reading the window is what must bring a delayed paint up to date: no paint is
                // asked for between the log call and this read.
                ASSERT_TRUE(Win::ReadWindowPixel(f.log.GetHandle(), x, y, &shown));
                ASSERT_TRUE(whole.ReadPixel(x, y, &drawn));
                shownPixels.insert(shownPixels.end(), {shown.r, shown.g, shown.b});
                differing += shown.r != drawn.r || shown.g != drawn.g || shown.b != drawn.b ? 1 : 0;
            }
        }
        EXPECT_EQ(0, differing);
        EXPECT_NE(previous, shownPixels);
        // Hands this picture on for the next comparison without copying it; the old one is dropped
        // with shownPixels at the end of the round.
        previous.swap(shownPixels);
    }
    Debugger::Instance()->RemoveLoggerHandler(&f.log);
}
