#pragma once
// Where the log and console windows go: 896 x 200 below the main window, kept
// on the screen; the console under the log (both pushed up to overlap by 30
// pixels near the bottom), or alone under the main window.
#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Tool {

struct ToolWindowPlacement {
    static constexpr int kWidth = 896;
    static constexpr int kHeight = 200;
    static constexpr int kOverlap = 30;
    // Where a new tool window is first put before it is placed.
    static constexpr int kFirstX = 1024;
    static constexpr int kFirstY = 880;

    bool log = false;
    Win::Rect logRect;
    bool console = false;
    Win::Rect consoleRect;
};

ToolWindowPlacement PlaceToolWindows(const Win::Rect& mainWindow, int screenWidth, int screenHeight, bool showLog,
                                     bool showConsole, bool pythonEnabled, bool fullScreen);

}  // namespace Tool
}  // namespace Tovra
