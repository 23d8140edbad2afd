/*
 * Works out where the log and console windows go: a single one sits below the main window, and two
 * are stacked, with both shifted up if they do not fit.
 */
#include "app/ToolWindowPlacement.h"

namespace Tovra {
namespace Tool {

namespace {
// Below the main window at its left edge, moved left or up to stay on the screen.
Win::Rect BelowMainWindow(const Win::Rect& main, int screenWidth, int screenHeight) {
    const int w = ToolWindowPlacement::kWidth;
    const int h = ToolWindowPlacement::kHeight;
    int x = main.left;
    // With a width of 400 on a screen 1000 wide, a left edge of 700 would end at 1100, so x
    // becomes 600.
    if (x + w >= screenWidth) {
        x = screenWidth - w;
    }
    int y = main.bottom;
    if (y + h >= screenHeight) {
        y = screenHeight - h;
    }
    return Win::Rect{x, y, x + w, y + h};
}
}  // namespace

ToolWindowPlacement PlaceToolWindows(const Win::Rect& main, int screenWidth, int screenHeight, bool showLog,
                                     bool showConsole, bool pythonEnabled, bool fullScreen) {
    ToolWindowPlacement p;
    if (fullScreen) {
        return p;
    }
    if (showLog) {
        p.log = true;
        p.logRect = BelowMainWindow(main, screenWidth, screenHeight);
    }
    if (!pythonEnabled || !showConsole) {
        return p;
    }
    p.console = true;
    if (!p.log) {
        p.consoleRect = BelowMainWindow(main, screenWidth, screenHeight);
        return p;
    }
    const int w = p.logRect.Width();
    const int h = p.logRect.Height();
    const int x = p.logRect.left;
    p.consoleRect = Win::Rect{x, p.logRect.bottom, x + w, p.logRect.bottom + h};
    if (p.logRect.bottom + h >= screenHeight) {
        // Say h is 200, kOverlap 20 and the screen height 1000: the log takes 620 to 820 and the
        // console 800 to 1000, so they share 20 pixels.
        const int logTop = screenHeight - 2 * h + ToolWindowPlacement::kOverlap;
        p.logRect = Win::Rect{x, logTop, x + w, logTop + h};
        p.consoleRect = Win::Rect{x, screenHeight - h, x + w, screenHeight};
    }
    return p;
}

}  // namespace Tool
}  // namespace Tovra
