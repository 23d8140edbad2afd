/*
 * Stores log text as lines and paints those in view, with a scroll bar it draws and hit-tests
 * itself. HandleLog adds lines, UpdateScroll turns the line count and the window height into a
 * valid first line, and Paint draws into the canvas and presents it. Scroll, key and mouse input
 * moves firstLine and ends in the same Paint. UpdateScroll has to follow a change of lines or size
 * before the next paint, which takes firstLine and visibleLines as they stand. Lines are numbered
 * by firstLineNumber plus index, which lets a paint recognise rows it has already drawn.
 */
#include "app/LogText.h"

#include <algorithm>

#include "platform/win/KeyCodes.h"

namespace Tovra {
namespace Debugger {

namespace {
// WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_BORDER.
constexpr uint32_t kControlStyle = 0x56800000u;
constexpr Win::Rgb kText{0, 0, 0};
constexpr Win::Rgb kTrack{240, 240, 240};
constexpr Win::Rgb kArrow{218, 218, 218};
constexpr Win::Rgb kThumb{192, 192, 192};
}  // namespace

LogText::LogText() {}

LogText::~LogText() {
    // Destroying the window here, while the members and this class's WindowProc still exist, lets
    // messages sent on the way out find them intact.
    Destroy();
}

bool LogText::Create(Win::WindowHandle parent) {
    // Fetched before the window exists, so a paint during creation already has its font.
    font = Win::TextFont::Get(kLineHeight);
    Win::CreateParams params;
    params.title = "Log";
    params.style = kControlStyle;
    params.classStyle = Win::ClassStyle::DoubleClicks | Win::ClassStyle::HRedraw | Win::ClassStyle::VRedraw;
    params.parent = parent;
    return Win::Window::Create(params);
}

bool LogText::HandleLog(Debugger*, const char* line) {
    // Without a window the line is refused, not stored for later.
    if (!IsCreated()) {
        return false;
    }
    AddText(line);
    UpdateScroll();
    if (std::chrono::steady_clock::now() - lastPaint >= kRepaintInterval) {
        Paint();
    } else {
        InvalidatePaint();
    }
    return true;
}

bool LogText::Clear() {
    // Counting the removed lines keeps numbers rising, so no later line takes the number of a
    // cleared one.
    firstLineNumber += lines.size();
    lines.clear();
    painted.valid = false;
    if (IsCreated()) {
        UpdateScroll();
        Paint();
    }
    return true;
}

void LogText::AddText(const char* text) {
    if (!text) {
        return;
    }
    // Gathering starts afresh with each call, so text without a line end is not continued by the
    // next call: "ab" and then "cd" make two lines.
    std::string gathered;
    bool pending = false;  // characters gathered since the last line end
    for (const char* c = text; *c; ++c) {
        if (*c == '\r') {
            continue;
        }
        // A line end stores even an empty line, so "a\n\nb" gives "a", "" and "b", while "a\n"
        // gives just "a" because nothing is pending afterwards.
        if (*c == '\n') {
            lines.push_back(gathered);
            gathered.clear();
            pending = false;
            continue;
        }
        gathered.push_back(*c);
        pending = true;
    }
    if (pending) {
        lines.push_back(gathered);
    }
    // However many lines one call adds, the list keeps the newest 5000.
    while (lines.size() > static_cast<size_t>(kMaxLines)) {
        lines.pop_front();
        // Index 0 now means the next line, so the number moves with it and the remaining lines
        // keep theirs.
        ++firstLineNumber;
    }
}

void LogText::UpdateScroll() {
    const Win::Rect client = GetClientRect();
    // Only whole rows count: a client height of 232 shows 16 rows of 14 pixels. With 100 lines the
    // last first line is then 84; a list that fits gives 0.
    visibleLines = client.Height() / kLineHeight;
    lastFirstLine = std::max(0, GetLineCount() - visibleLines);
    if (followEnd) {
        // kFollowEnd is larger than any index in the capped list, so the limit below turns it into
        // the last first line.
        firstLine = kFollowEnd;
    }
    // Going past the end turns following on. The End key relies on this, and it also happens when
    // a taller window leaves fewer lines to scroll.
    if (firstLine > lastFirstLine) {
        firstLine = lastFirstLine;
        followEnd = true;
    }
    if (firstLine < 0) {
        firstLine = 0;
    }
    if (lastFirstLine > 0) {
        arrowsEnabled = true;
    }
    scrollMax = lastFirstLine;
    scrollPos = firstLine;
}

void LogText::DrawContent(Win::TextCanvas& target) {
    const Win::Rect client = GetClientRect();
    target.Fill(client, kBackground);
    const int end = std::min(GetLineCount(), firstLine + visibleLines);
    for (int i = std::max(0, firstLine), k = 0; i < end; ++i, ++k) {
        DrawRow(target, client, k, i);
    }
}

void LogText::DrawRow(Win::TextCanvas& target, const Win::Rect& client, int k, int index) {
    // Keeps a margin of 3 pixels on both sides of the text and leaves the bar free: in a client
    // 300 wide, text runs from 3 to 281.
    const int right = client.Width() - kScrollBarWidth - 3;
    const Win::Rect row{3, kLineHeight * k, right, kLineHeight * k + kLineHeight};
    target.DrawTextLine(font, lines[static_cast<size_t>(index)].c_str(), row, kText);
}

void LogText::DrawPicture(Win::TextCanvas& target) {
    const Win::Rect client = GetClientRect();
    DrawContent(target);
    DrawScrollBar(target, client);
}

bool LogText::UpdatePicture(const Win::Rect& client, int top, int rows) {
    const uint64_t topNumber = firstLineNumber + static_cast<uint64_t>(top);
    // The old picture serves only at the same size and when the view has moved down by no more
    // than the rows it holds; moving up draws it whole. The order test stands before the
    // subtraction because the numbers are unsigned and would wrap.
    if (!painted.valid || painted.width != client.Width() || painted.height != client.Height() ||
        painted.visibleLines != visibleLines || topNumber < painted.topNumber ||
        topNumber - painted.topNumber > static_cast<uint64_t>(painted.rows)) {
        return false;
    }
    // Rows are drawn apart (each line clipped to its own row), so a kept row's pixels move whole.
    const int shift = static_cast<int>(topNumber - painted.topNumber);
    const int kept = painted.rows - shift;
    const int bottom = visibleLines * kLineHeight;
    canvas.MoveRowsUp(0, bottom, shift * kLineHeight);
    if (kept < rows || shift > 0) {
        // Clears what the move left behind before new text goes there. The fill spans the full
        // width, scroll bar included, so Paint must draw the bar afterwards.
        canvas.Fill(Win::Rect{0, kept * kLineHeight, client.Width(), bottom}, kBackground);
    }
    for (int k = kept; k < rows; ++k) {
        DrawRow(canvas, client, k, top + k);
    }
    return true;
}

Win::Rect LogText::ThumbRect(const Win::Rect& client) const {
    const int left = client.Width() - kScrollBarWidth;
    const int track = client.Height() - 2 * kScrollBarWidth;
    // With nothing to scroll the thumb is an empty rectangle; this also keeps scrollMax from being
    // a zero divisor below.
    if (scrollMax <= 0 || track <= 0) {
        return Win::Rect{left, kScrollBarWidth, client.Width(), kScrollBarWidth};
    }
    const int count = std::max(1, GetLineCount());
    // The thumb is to the track as the visible lines are to all lines, but at least 16 pixels
    // where the track allows. For a height of 232, 16 visible lines of 100 and position 42 of 84,
    // the track is 200, the size 32 and the top 16 + 168 * 42 / 84 = 100.
    const int size = std::min(track, std::max(kScrollBarWidth, track * visibleLines / count));
    const int top =
        kScrollBarWidth + static_cast<int>(static_cast<int64_t>(track - size) * scrollPos / scrollMax);
    return Win::Rect{left, top, client.Width(), top + size};
}

void LogText::DrawScrollBar(Win::TextCanvas& target, const Win::Rect& client) {
    const int left = client.Width() - kScrollBarWidth;
    target.Fill(Win::Rect{left, 0, client.Width(), client.Height()}, kTrack);
    target.Fill(Win::Rect{left, 0, client.Width(), kScrollBarWidth}, kArrow);
    target.Fill(Win::Rect{left, client.Height() - kScrollBarWidth, client.Width(), client.Height()}, kArrow);
    if (scrollMax > 0) {
        target.Fill(ThumbRect(client), kThumb);
    }
}

void LogText::Paint() {
    const Win::Rect client = GetClientRect();
    if (!IsCreated() || client.Width() <= 0 || client.Height() <= 0 ||
        !canvas.Begin(client.Width(), client.Height())) {
        // No picture was made, so the next paint must not build on the old one.
        painted.valid = false;
        return;
    }
    const int top = std::max(0, firstLine);
    const int rows = std::max(0, std::min(GetLineCount(), top + visibleLines) - top);
    if (UpdatePicture(client, top, rows)) {
        DrawScrollBar(canvas, client);
    } else {
        DrawPicture(canvas);
    }
    // Recorded only after drawing, because UpdatePicture compares the new view with the previous
    // record.
    painted = Painted{true, client.Width(), client.Height(), visibleLines, firstLineNumber + top, rows};
    canvas.PresentTo(GetHandle());
    lastPaint = std::chrono::steady_clock::now();
}

void LogText::ScrollTo(int line) {
    // Reaching the end resumes following and any line above it stops it. The marker set here is
    // limited to lastFirstLine at once, so firstLine is a real index by the time of the paint.
    followEnd = line >= scrollMax;
    firstLine = followEnd ? kFollowEnd : line;
    firstLine = std::max(0, std::min(firstLine, lastFirstLine));
    scrollPos = firstLine;
    Paint();
}

void LogText::OnVScroll(int request, int position) {
    const int p = scrollPos;
    const int m = scrollMax;
    switch (request) {
        case Win::ScrollRequest::LineUp:
            ScrollTo(std::max(p - 1, 0));
            break;
        case Win::ScrollRequest::LineDown:
            ScrollTo(std::min(p + 1, m));
            break;
        case Win::ScrollRequest::PageUp:
            ScrollTo(std::max(p - visibleLines, 0));
            break;
        case Win::ScrollRequest::PageDown:
            ScrollTo(std::min(p + visibleLines, m));
            break;
        case Win::ScrollRequest::ThumbPosition:
        case Win::ScrollRequest::ThumbTrack:
        case Win::ScrollRequest::Top:
        case Win::ScrollRequest::Bottom:
            // These requests bring their target line in position; the cases above ignore it and
            // work from the current one.
            ScrollTo(position);
            break;
        default:
            break;  // end scroll: nothing changes
    }
}

void LogText::OnKeyDown(int key) {
    int line = 0;
    switch (key) {
        case Win::Key::End:
            // followEnd is left to UpdateScroll, which sets it on finding firstLine past the end.
            firstLine = kFollowEnd;
            UpdateScroll();
            Paint();
            return;
        case Win::Key::Home:
            line = 0;
            break;
        case Win::Key::PageUp:
            line = firstLine - visibleLines;
            break;
        case Win::Key::PageDown:
            line = firstLine + visibleLines;
            break;
        case Win::Key::Up:
            line = firstLine - 1;
            break;
        case Win::Key::Down:
            line = firstLine + 1;
            break;
        case Win::Key::Control:
            ctrlHeld = true;
            return;
        default:
            return;
    }
    firstLine = line;
    // Must be settled before UpdateScroll, which would otherwise put a following view back at the
    // end. A negative line from Up or PageUp is raised to 0 there.
    followEnd = line >= lastFirstLine;
    UpdateScroll();
    Paint();
}

void LogText::OnScrollBarMouse(uint32_t message, int x, int y) {
    const Win::Rect client = GetClientRect();
    const Win::Rect thumb = ThumbRect(client);
    // This is the distance the thumb's top can travel, not the length of the whole track.
    const int track = client.Height() - 2 * kScrollBarWidth - thumb.Height();
    auto positionAt = [&](int top) {
        if (track <= 0 || scrollMax <= 0) {
            return 0;
        }
        const int64_t offset = std::max(0, std::min(track, top - kScrollBarWidth));
        return static_cast<int>((offset * scrollMax + track / 2) / track);
    };
    if (message == Win::Msg::LButtonDown) {
        if (x < client.Width() - kScrollBarWidth) {
            return;
        }
        if (y < kScrollBarWidth) {
            OnVScroll(Win::ScrollRequest::LineUp, 0);
        } else if (y >= client.Height() - kScrollBarWidth) {
            OnVScroll(Win::ScrollRequest::LineDown, 0);
        } else if (y < thumb.top) {
            OnVScroll(Win::ScrollRequest::PageUp, 0);
        } else if (y >= thumb.bottom) {
            OnVScroll(Win::ScrollRequest::PageDown, 0);
        } else if (scrollMax > 0) {
            thumbDragging = true;
            // Remembers where the thumb was gripped, so it follows the pointer without jumping its
            // top to it. The capture keeps moves and the release coming when the pointer leaves
            // the window.
            thumbGrabOffset = y - thumb.top;
            SetCapture();
        }
    } else if (message == Win::Msg::MouseMove && thumbDragging) {
        OnVScroll(Win::ScrollRequest::ThumbTrack, positionAt(y - thumbGrabOffset));
    } else if (message == Win::Msg::LButtonUp && thumbDragging) {
        thumbDragging = false;
        OnVScroll(Win::ScrollRequest::ThumbPosition, positionAt(y - thumbGrabOffset));
        ReleaseCapture();
    }
}

intptr_t LogText::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case Win::Msg::Paint:
            Paint();
            return 0;
        case Win::Msg::EraseBackground:
            return 0;  // drawn whole by Paint: no flicker
        case Win::Msg::VScroll:
            OnVScroll(Win::LowWord(wParam), Win::HighWord(wParam));
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::MouseWheel:
            // With Control held the wheel repaints but does not move the view.
            if (ctrlHeld) {
                UpdateScroll();
                Paint();
            } else {
                // One line per wheel message, whatever its delta.
                OnVScroll(
                    Win::WheelDeltaOf(wParam) < 0 ? Win::ScrollRequest::LineDown : Win::ScrollRequest::LineUp,
                    0);
            }
            return 0;
        case Win::Msg::KeyDown:
            OnKeyDown(static_cast<int>(wParam));
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::KeyUp:
            if (static_cast<int>(wParam) == Win::Key::Control) {
                ctrlHeld = false;
            }
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::CaptureChanged:
            // Once the capture is lost, the key or button release may go to another window, so
            // both states are dropped rather than left stuck.
            ctrlHeld = false;
            thumbDragging = false;
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::LButtonDblClk:
            Instance()->ClearAll();
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::LButtonDown:
        case Win::Msg::LButtonUp:
        case Win::Msg::MouseMove:
            OnScrollBarMouse(message, Win::ParamX(lParam), Win::ParamY(lParam));
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::Size:
            // A new height changes visibleLines, so the range is worked out before the paint; a
            // following view stays at the end.
            UpdateScroll();
            Paint();
            return DefaultProc(message, wParam, lParam);
        default:
            return DefaultProc(message, wParam, lParam);
    }
}

}  // namespace Debugger
}  // namespace Tovra
