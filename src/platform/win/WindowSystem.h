#pragma once
// The display behind the window layer: start-up, the headless mode, screen
// geometry, and the native window behind a handle for the graphics side.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

// Opens the display on first use. Without a display (no DISPLAY or
// WAYLAND_DISPLAY and no driver chosen) the layer runs offscreen: windows
// exist, events can be injected, nothing is shown. False when even that fails.
bool InitializeDisplay();
// True when nothing is shown to a user (offscreen or no display at all); message
// boxes then answer by themselves.
bool IsHeadless();
// Name of the display driver in use ("x11", "offscreen", ...), "" before start-up.
const char* GetDisplayDriver();
// Closes every native window and the display.
void Shutdown();

// The primary screen and its work area in screen pixels.
Rect GetScreenRect();
Rect GetWorkArea();
// Fixes the screen geometry for tests; the display's own answers return after ClearScreenOverride.
void SetScreenOverride(const Rect& screen, const Rect& workArea);
void ClearScreenOverride();

// Whether native windows are made drawable by the GPU layer's GL contexts
// (on by default). A window that cannot be made so is made without it.
void SetGraphicsWindows(bool enabled);
bool GetGraphicsWindows();

// The native (SDL) window that shows a window, made on demand; for a child window
// it is its top-level window's. Null for an unknown handle or without a display.
void* GetNativeWindow(WindowHandle window);
// The window's client area in the pixels of its native window's client area.
bool GetNativeClientArea(WindowHandle window, Rect* area);

// Milliseconds since the layer started.
uint32_t GetTickCount();

}  // namespace Win
}  // namespace Tovra
