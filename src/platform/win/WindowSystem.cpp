/*
 * Starts SDL when it is first needed, keeps the SDL windows behind top-level windows, and answers
 * questions about the screen and the clock. The functions share the single State from GetState.
 * Realise calls InitializeDisplay, which calls EnsureEvents, so a caller can ask for a native
 * window without starting anything first. Shutdown undoes these steps in reverse and clears their
 * flags, after which the next request starts the display again.
 */
#include "platform/win/WindowSystem.h"

#include <cstdlib>
#include <cstring>

#include "foundation/Debugger.h"
#include "platform/win/WindowState.h"

namespace Tovra {
namespace Win {
namespace Detail {

// Made on the first call, which is also when the start time behind GetTickCount is taken.
State& GetState() {
    static State state;
    return state;
}

bool EnsureEvents() {
    State& s = GetState();
    if (s.eventsReady) {
        return true;
    }
    // SDL would turn SIGINT and SIGTERM into a quit event that no window asked for; the
    // signals keep their usual meaning and end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Debugger::Log("Window layer: event system unavailable (%s)", SDL_GetError());
        return false;
    }
    s.wakeEvent = SDL_RegisterEvents(1);
    s.eventsReady = true;
    return true;
}

Window* Lookup(WindowHandle handle) {
    if (!handle) {
        return nullptr;
    }
    State& s = GetState();
    // The handle serves as a number to search by and is not dereferenced, so an unknown one gives
    // null.
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == s.windows.end() ? nullptr : it->second;
}

// Climbs only through windows with the Child style: a window that has a parent but not that style
// counts as its own top-level window.
WindowHandle TopLevelOf(WindowHandle handle) {
    Window* w = Lookup(handle);
    while (w && (w->GetStyle() & Style::Child) && w->GetParent()) {
        w = w->GetParent();
    }
    return w ? w->GetHandle() : nullptr;
}

namespace {

// The client area in screen pixels, which is what SDL positions and sizes, without the frame. An
// outer rectangle of (100, 100, 500, 400) with insets of 8, 30, 8 and 8 gives (108, 130, 492,
// 392), so 384 by 262.
Rect NativeClientRectOf(Window& window) {
    Rect outer = WindowAccess::Outer(window);
    const Rect& in = WindowAccess::Insets(window);
    return Rect{outer.left + in.left, outer.top + in.top, outer.right - in.right, outer.bottom - in.bottom};
}

uint32_t NativeFlags(const Window& window) {
    uint32_t flags = SDL_WINDOW_HIDDEN;
    const uint32_t style = window.GetStyle();
    // Compared with the whole mask: part of the Caption bits is not enough for a border.
    if ((style & Style::Caption) != Style::Caption) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (style & Style::ThickFrame) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (window.IsTopmost()) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    return flags;
}

void ApplyIcon(SDL_Window* native, Window::Native& record) {
    if (!native || record.iconRgba.empty()) {
        return;
    }
    // The surface borrows the record's pixels, so iconRgba must hold iconWidth * iconHeight * 4
    // bytes; a 32 pixel wide icon has rows of 128 bytes. SDL keeps its own copy of the icon, so
    // the surface can be freed at once.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(record.iconRgba.data(), record.iconWidth, record.iconHeight, 32,
                                           record.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(native, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

SDL_Window* Realise(Window& window) {
    Window::Native& record = WindowAccess::NativeOf(window);
    if (record.window) {
        return record.window;
    }
    if ((window.GetStyle() & Style::Child) || !InitializeDisplay()) {
        return nullptr;
    }
    State& s = GetState();
    const Rect client = NativeClientRectOf(window);
    // Insets as large as the outer rectangle leave a size of zero or less; the native window then
    // gets one pixel.
    const int w = client.Width() > 0 ? client.Width() : 1;
    const int h = client.Height() > 0 ? client.Height() : 1;
    uint32_t flags = NativeFlags(window);
    SDL_Window* native = nullptr;
    // The GL library stays loaded while the layer runs, so that windows coming
    // and going do not load and unload the driver each time.
    if (s.graphicsWindows && !s.graphicsLibrary) {
        // After a failed load the flag stays false, so the next window tries again.
        s.graphicsLibrary = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    if (s.graphicsWindows && s.graphicsLibrary) {
        native =
            SDL_CreateWindow(record.title.c_str(), client.left, client.top, w, h, flags | SDL_WINDOW_OPENGL);
    }
    if (!native) {
        native = SDL_CreateWindow(record.title.c_str(), client.left, client.top, w, h, flags);
    }
    if (!native) {
        Debugger::Log("Window layer: cannot make a native window (%s)", SDL_GetError());
        return nullptr;
    }
    record.window = native;
    // Leads from the window id in an SDL event to the handle; DestroyNative takes the entry out
    // again.
    s.byNativeId[SDL_GetWindowID(native)] = window.GetHandle();
    ApplyIcon(native, record);
    if (window.IsVisible()) {
        SDL_ShowWindow(native);
    }
    return native;
}

void SyncNative(Window& window) {
    Window::Native& record = WindowAccess::NativeOf(window);
    SDL_Window* native = record.window;
    if (!native) {
        return;
    }
    const Rect client = NativeClientRectOf(window);
    const uint32_t style = window.GetStyle();
    SDL_SetWindowBordered(native, (style & Style::Caption) == Style::Caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(native, (style & Style::ThickFrame) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(native, window.IsTopmost() ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(native, client.left, client.top);
    int w = 0, h = 0;
    SDL_GetWindowSize(native, &w, &h);
    const int cw = client.Width() > 0 ? client.Width() : 1;
    const int ch = client.Height() > 0 ? client.Height() : 1;
    if (w != cw || h != ch) {
        SDL_SetWindowSize(native, cw, ch);
    }
    SDL_SetWindowTitle(native, record.title.c_str());
    ApplyIcon(native, record);
    if (window.IsVisible()) {
        SDL_ShowWindow(native);
    } else {
        SDL_HideWindow(native);
    }
}

void DestroyNative(Window& window) {
    Window::Native& record = WindowAccess::NativeOf(window);
    if (!record.window) {
        return;
    }
    // The id has to be read while the SDL window still exists.
    GetState().byNativeId.erase(SDL_GetWindowID(record.window));
    SDL_DestroyWindow(record.window);
    record.window = nullptr;
}

void Stamp(Message& message) {
    State& s = GetState();
    message.time = GetTickCount();
    message.point = s.pointer;
}

}  // namespace Detail

using namespace Detail;

bool InitializeDisplay() {
    State& s = GetState();
    if (s.videoTried) {
        return s.videoReady;
    }
    // Set before the attempt, so that a failure is remembered too and later calls return false at
    // once until Shutdown clears it.
    s.videoTried = true;
    if (!EnsureEvents()) {
        return false;
    }
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    // The hint has to be set before video starts, when SDL picks its driver. A driver named in
    // SDL_VIDEODRIVER is left to apply even without a display.
    if (!chosen && !display) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // A click that activates a window is also delivered to it, as on the engine's home platform.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debugger::Log("Window layer: no display (%s)", SDL_GetError());
        return false;
    }
    // The GL attributes below can be set only while SDL's video subsystem runs, and count for
    // windows made afterwards. Realise makes its windows after this function has returned, so they
    // get this format.
    s.videoReady = true;
    // Native windows and the GPU layer's context share one pixel format: GL
    // 4.5 core, 8-bit RGBA, double-buffered; depth lives in the GPU layer's own targets.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return true;
}

// Opens the display in order to answer, whereas GetDisplayDriver only reports on one that is
// already open.
bool IsHeadless() {
    if (!InitializeDisplay()) {
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

const char* GetDisplayDriver() {
    State& s = GetState();
    const char* driver = s.videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

// Native windows go before the GL library and the video subsystem they depend on. The Window
// objects stay registered with an empty native pointer, so Realise can make new SDL windows for
// them after a restart.
void Shutdown() {
    State& s = GetState();
    for (auto& entry : s.windows) {
        DestroyNative(*entry.second);
    }
    if (s.graphicsLibrary) {
        SDL_GL_UnloadLibrary();
        s.graphicsLibrary = false;
    }
    if (s.videoReady) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (s.eventsReady) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    s.videoReady = false;
    s.videoTried = false;
    s.eventsReady = false;
}

Rect GetScreenRect() {
    State& s = GetState();
    // An override is answered before InitializeDisplay is reached, so fixed geometry needs no
    // display.
    if (s.screenOverride) {
        return s.screen;
    }
    SDL_Rect r;
    if (InitializeDisplay() && SDL_GetDisplayBounds(0, &r) == 0) {
        return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    }
    return Rect{0, 0, 1920, 1080};
}

Rect GetWorkArea() {
    State& s = GetState();
    if (s.screenOverride) {
        return s.work;
    }
    SDL_Rect r;
    if (InitializeDisplay() && SDL_GetDisplayUsableBounds(0, &r) == 0) {
        return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    }
    return GetScreenRect();
}

void SetScreenOverride(const Rect& screen, const Rect& workArea) {
    State& s = GetState();
    s.screenOverride = true;
    s.screen = screen;
    s.work = workArea;
}

void ClearScreenOverride() {
    GetState().screenOverride = false;
}

// Read when Realise makes a native window; windows that already have one keep the kind they were
// made with.
void SetGraphicsWindows(bool enabled) {
    GetState().graphicsWindows = enabled;
}

bool GetGraphicsWindows() {
    return GetState().graphicsWindows;
}

void* GetNativeWindow(WindowHandle window) {
    Window* top = Lookup(TopLevelOf(window));
    return top ? Realise(*top) : nullptr;
}

bool GetNativeClientArea(WindowHandle window, Rect* area) {
    Window* w = Lookup(window);
    Window* top = Lookup(TopLevelOf(window));
    if (!w || !top) {
        return false;
    }
    const Point origin = w->ClientToScreen(Point{});
    const Point topOrigin = top->ClientToScreen(Point{});
    const Rect client = w->GetClientRect();
    // Both origins are in screen pixels, so their difference is the place inside the native
    // window. With the top-level client area at (108, 130) and a 200 by 100 child at (158, 180),
    // the area is (50, 50, 250, 150); a top-level window itself starts at (0, 0).
    area->left = origin.x - topOrigin.x;
    area->top = origin.y - topOrigin.y;
    area->right = area->left + client.Width();
    area->bottom = area->top + client.Height();
    return true;
}

uint32_t GetTickCount() {
    auto elapsed = Clock::now() - GetState().start;
    // The 32-bit count wraps to zero after about 49.7 days, so times are best compared by their
    // unsigned difference.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace Win
}  // namespace Tovra
