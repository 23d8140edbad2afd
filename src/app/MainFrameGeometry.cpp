/*
 * Works out the main frame's rectangles and window styles from the numbers passed in; no window is
 * touched here, the results are only returned or written through the pointers. The state lives in
 * FramePlacement: CreationRect writes its saved corner, and ToggleFullScreen later reads that
 * corner or replaces it. CreationRect therefore has to run before the first toggle out of full
 * screen.
 */
#include "app/MainFrameGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tovra {
namespace Tool {
namespace MainFrameGeometry {

namespace {
// Applies to creation only: a later switch to full screen through ToggleFullScreen takes Popup
// alone.
constexpr uint32_t kFullScreenCreationStyle =
    Win::Style::Popup | Win::Style::Border | Win::Style::SysMenu | Win::Style::MinimizeBox;
}

Win::Rect CreationRect(FramePlacement* placement, const Win::Rect& desktop, const Win::Rect& workArea) {
    const int w = desktop.Width();
    const int h = desktop.Height();
    const int left = w / 2 - placement->width / 2;
    const int centredTop = h / 2 - placement->height / 2;
    // A 1280 x 716 frame on a 1920 x 1080 desktop gets left 960 - 640 = 320, centredTop 540 - 358
    // = 182 and top 182 - 91 = 91.
    const int top = centredTop - centredTop / 2;
    // Saved before the full-screen branch, so a frame that opens full screen already has a corner
    // to return to.
    placement->savedLeft = left;
    placement->savedTop = top;
    if (placement->fullScreen) {
        return Win::Rect{0, 0, workArea.right, workArea.bottom};
    }
    return Win::Rect{left, top, left + placement->width, top + placement->height};
}

uint32_t CreationStyle(bool fullScreen) {
    return fullScreen ? kFullScreenCreationStyle : Win::Style::OverlappedWindow;
}

void KeepRatio(Win::Rect* rect, float ratio) {
    const float height = static_cast<float>(rect->right - rect->left) * ratio;
    // The ratio comes unchecked from the command line: a height that is no
    // number or lies past any screen keeps the bottom within an int.
    constexpr float kLimit = 1 << 30;
    // A NaN passes through clamp unchanged and its cast to int is undefined, so it is caught first
    // and counts as height 0.
    const int h = std::isnan(height) ? 0 : static_cast<int>(std::clamp(height, -kLimit, kLimit));
    // The sum is taken in 64 bits because top plus h can leave the range of an int.
    const int64_t bottom = static_cast<int64_t>(rect->top) + h;
    rect->bottom = static_cast<int>(std::clamp<int64_t>(bottom, INT_MIN, INT_MAX));
}

FrameState ToggleFullScreen(FramePlacement* placement, const Win::Rect& windowRect,
                            const Win::Rect& workArea) {
    FrameState state;
    if (placement->fullScreen) {
        state.style = Win::Style::OverlappedWindow;
        state.rect =
            Win::Rect{placement->savedLeft, placement->savedTop, placement->savedLeft + placement->width,
                      placement->savedTop + placement->height};
        placement->fullScreen = false;
    } else {
        // The whole rectangle is saved, size included, so a frame resized by hand comes back at
        // that size and not at the launch size.
        placement->savedLeft = windowRect.left;
        placement->savedTop = windowRect.top;
        placement->width = windowRect.Width();
        placement->height = windowRect.Height();
        state.style = Win::Style::Popup;
        state.rect = Win::Rect{0, 0, workArea.right, workArea.bottom};
        placement->fullScreen = true;
    }
    return state;
}

}  // namespace MainFrameGeometry
}  // namespace Tool
}  // namespace Tovra
