#pragma once
// The mouse cursor in screen pixels: move it, read it, show or hide it. On a display SDL2 does the
// work; without one (headless, or before any window exists) a stand-in keeps the position and the
// display counter, so scripts behave the same.
namespace Tovra {
namespace Win {

// False when the cursor could not be moved.
bool SetCursorPosition(int x, int y);
void GetCursorPosition(int& x, int& y);
// +1 per show, -1 per hide; the cursor shows while the counter is 0 or more. The new counter.
int ShowCursor(bool show);

// Back to the start: position (0, 0), counter 0 (tests).
void ResetCursorStandIn();

}  // namespace Win
}  // namespace Tovra
