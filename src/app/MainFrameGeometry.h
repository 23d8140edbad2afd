#pragma once
// Placement rules of the main frame window: where it opens, how its height
// follows its width while an edge is dragged, and the Alt+Enter switch between
// the framed window and a borderless window over the work area.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Tool {

// The frame's saved placement: where full screen returns to.
struct FramePlacement {
    int savedLeft = 0;
    int savedTop = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

// The frame's style and outer rectangle after a change.
struct FrameState {
    uint32_t style = 0;
    Win::Rect rect;
};

namespace MainFrameGeometry {

// Opening: the saved position is centred horizontally and halfway between
// the top of the screen and the centred position; the window opens there with
// the launch size, or over the work area when full screen.
Win::Rect CreationRect(FramePlacement* placement, const Win::Rect& desktop, const Win::Rect& workArea);
// The window style the frame takes when it is created.
uint32_t CreationStyle(bool fullScreen);
// Dragging an edge: the bottom follows the width times the ratio (single
// precision, truncated), whatever edge is dragged.
void KeepRatio(Win::Rect* rect, float ratio);
// Alt+Enter: framed -> borderless over the work area (saving the current
// rectangle), or borderless -> framed at the saved rectangle. The window is
// topmost afterwards in both directions.
FrameState ToggleFullScreen(FramePlacement* placement, const Win::Rect& windowRect,
                            const Win::Rect& workArea);

}  // namespace MainFrameGeometry
}  // namespace Tool
}  // namespace Tovra
