#pragma once
// The log window's control: a sink of the engine's logger that keeps the last
// 5000 lines and shows them in a scrolling list, drawn off-screen in one block.
// A log call paints at once unless the last paint is younger than a display
// refresh: a burst of lines (thousands at start-up) is then painted once,
// when the next line comes after that time, the message pump turns or the
// window's pixels are read. A double click clears every sink. The off-screen
// picture is kept between paints: a paint that follows the end moves the rows
// still shown up and draws only the lines that came into sight.
#include <chrono>
#include <deque>
#include <string>

#include "foundation/Debugger.h"
#include "platform/win/TextCanvas.h"
#include "platform/win/Window.h"

namespace Tovra {
namespace Debugger {

class LogText : public Win::Window, public LoggerHandler {
public:
    static constexpr int kLineHeight = 14;
    static constexpr int kMaxLines = 5000;
    static constexpr int kFollowEnd = 0xFFFFFF;
    static constexpr int kScrollBarWidth = 16;
    static constexpr Win::Rgb kBackground{230, 230, 230};
    // The shortest time between two paints of log calls.
    static constexpr std::chrono::milliseconds kRepaintInterval{16};

    LogText();
    ~LogText() override;

    // A visible child "Log" of parent with an empty rectangle.
    bool Create(Win::WindowHandle parent);

    bool HandleLog(Debugger* source, const char* line) override;
    bool Clear() override;

    // Splits text into lines ("\r" dropped); the oldest lines go beyond 5000.
    void AddText(const char* text);
    void UpdateScroll();
    void DrawContent(Win::TextCanvas& canvas);
    // The whole picture a paint shows: the content and the scroll bar.
    void DrawPicture(Win::TextCanvas& canvas);

    int GetLineCount() const { return static_cast<int>(lines.size()); }
    const std::string& GetLine(int i) const { return lines[static_cast<size_t>(i)]; }
    int GetFirstLine() const { return firstLine; }
    int GetLastFirstLine() const { return lastFirstLine; }
    int GetVisibleLines() const { return visibleLines; }
    bool GetFollowEnd() const { return followEnd; }
    int GetScrollPos() const { return scrollPos; }
    int GetScrollMax() const { return scrollMax; }
    bool GetScrollArrowsEnabled() const { return arrowsEnabled; }

protected:
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    // Draws the content and the scroll bar and shows them.
    void Paint();
    void DrawScrollBar(Win::TextCanvas& canvas, const Win::Rect& client);
    // Row k of the view showing line index.
    void DrawRow(Win::TextCanvas& canvas, const Win::Rect& client, int k, int index);
    // Brings the kept picture to the present view, drawing only rows not already in it; false
    // when it must be drawn whole.
    bool UpdatePicture(const Win::Rect& client, int top, int rows);
    // A new first line from a scroll request, with the follow-end rule.
    void ScrollTo(int line);
    void OnVScroll(int request, int position);
    void OnKeyDown(int key);
    void OnScrollBarMouse(uint32_t message, int x, int y);
    Win::Rect ThumbRect(const Win::Rect& client) const;

    std::deque<std::string> lines;
    // The number of lines[0] among every line ever added: tells a kept row's line apart from
    // the one now at its index once the oldest lines are dropped.
    uint64_t firstLineNumber = 0;
    // What the kept picture in canvas shows.
    struct Painted {
        bool valid = false;
        int width = 0;
        int height = 0;
        int visibleLines = 0;
        uint64_t topNumber = 0;  // the line number in row 0
        int rows = 0;            // rows holding a line
    } painted;
    int lastFirstLine = 0;
    int visibleLines = 0;
    int firstLine = 0;
    bool followEnd = true;
    bool ctrlHeld = false;
    const Win::TextFont* font = nullptr;
    Win::TextCanvas canvas;
    std::chrono::steady_clock::time_point lastPaint;

    int scrollMax = 0;
    int scrollPos = 0;
    bool arrowsEnabled = false;
    bool thumbDragging = false;
    int thumbGrabOffset = 0;
};

}  // namespace Debugger
}  // namespace Tovra
