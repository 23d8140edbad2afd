/*
 * Builds SDL events from the caller's arguments and pushes them onto SDL's queue. Each carries the
 * id of the native window, by which the event translator finds the top-level window again. Nothing
 * is handled here: true means that the event was queued, and its effect comes when the queue is
 * processed. A window without a native window gives false and queues nothing.
 */
#include "platform/win/InputInjection.h"

#include "platform/win/WindowState.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

using namespace Detail;

namespace {

// The native window that shows the window, and the point in its client pixels.
SDL_Window* NativeAt(WindowHandle window, int x, int y, int* nx, int* ny) {
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(window));
    Rect area;
    // The area places the window's client pixels inside the native window: with its corner at (20,
    // 30), client point (5, 5) becomes (25, 35).
    if (!native || !GetNativeClientArea(window, &area)) {
        return nullptr;
    }
    *nx = area.left + x;
    *ny = area.top + y;
    return native;
}

bool Push(SDL_Event& event) {
    // SDL answers 1 when the event is queued, 0 when a filter drops it and a negative number on
    // error.
    return SDL_PushEvent(&event) == 1;
}

}  // namespace

bool InjectKey(WindowHandle window, const char* keyName, bool down, bool repeat) {
    int x = 0, y = 0;
    // Only the native window matters here; a key has no position.
    SDL_Window* native = NativeAt(window, 0, 0, &x, &y);
    const SDL_Keycode key = keyName ? SDL_GetKeyFromName(keyName) : SDLK_UNKNOWN;
    if (!native || key == SDLK_UNKNOWN) {
        return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(native);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The translator needs the scan code for lParam and as its fallback when the key itself has no
    // code.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return Push(e);
}

bool InjectMouseButton(WindowHandle window, MouseButton button, bool down, int x, int y, int clicks) {
    int nx = 0, ny = 0;
    SDL_Window* native = NativeAt(window, x, y, &nx, &ny);
    if (!native) {
        return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = button == MouseButton::Left     ? SDL_BUTTON_LEFT
                      : button == MouseButton::Middle ? SDL_BUTTON_MIDDLE
                                                      : SDL_BUTTON_RIGHT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The event field is one byte, so the count is limited to 1 to 255; 300 would otherwise wrap
    // to 44.
    e.button.clicks = static_cast<Uint8>(clicks < 1 ? 1 : (clicks > 255 ? 255 : clicks));
    e.button.x = nx;
    e.button.y = ny;
    return Push(e);
}

bool InjectMouseMove(WindowHandle window, int x, int y) {
    int nx = 0, ny = 0;
    SDL_Window* native = NativeAt(window, x, y, &nx, &ny);
    if (!native) {
        return false;
    }
    State& s = GetState();
    const Point now = Window::FromHandle(window)->ClientToScreen(Point{x, y});
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(native);
    e.motion.x = nx;
    e.motion.y = ny;
    // Measured from the last translated pointer position, so two moves queued before either is
    // translated both count from the same point.
    e.motion.xrel = now.x - s.pointer.x;
    e.motion.yrel = now.y - s.pointer.y;
    return Push(e);
}

bool InjectWheel(WindowHandle window, int notches, int x, int y) {
    int nx = 0, ny = 0;
    SDL_Window* native = NativeAt(window, x, y, &nx, &ny);
    if (!native) {
        return false;
    }
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(native);
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = nx;
    e.wheel.mouseY = ny;
    return Push(e);
}

bool InjectResize(WindowHandle window, int clientWidth, int clientHeight) {
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(window));
    if (!native) {
        return false;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(native);
    // The event itself does not resize the native window; it starts the translator's resize path,
    // which does nothing if the size already matches.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = clientWidth;
    e.window.data2 = clientHeight;
    return Push(e);
}

bool InjectClose(WindowHandle window) {
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(window));
    if (!native) {
        return false;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(native);
    // Leads to Msg::Close for the top-level window, even if the handle given is a child's.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return Push(e);
}

}  // namespace Win
}  // namespace Tovra
