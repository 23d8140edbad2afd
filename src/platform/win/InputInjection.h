#pragma once
// Synthetic input: events handed to the display's queue as if the user made
// them, so that they take the same path as real input (tests, headless runs).
// Positions are in the client pixels of the window given.
#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

enum class MouseButton { Left, Middle, Right };

// keyName is the display's name of the key ("A", "Left Shift", "Return", ...).
bool InjectKey(WindowHandle window, const char* keyName, bool down, bool repeat = false);
// clicks counts the presses in quick succession (2 for the second press of a double click).
bool InjectMouseButton(WindowHandle window, MouseButton button, bool down, int x, int y, int clicks = 1);
bool InjectMouseMove(WindowHandle window, int x, int y);
// notches: positive away from the user.
bool InjectWheel(WindowHandle window, int notches, int x, int y);
// The user resizes the window's client area / closes the window.
bool InjectResize(WindowHandle window, int clientWidth, int clientHeight);
bool InjectClose(WindowHandle window);

}  // namespace Win
}  // namespace Tovra
