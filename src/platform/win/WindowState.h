#pragma once
// Internal state of the window layer, shared by its source files only.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/Window.h"

namespace Tovra {
namespace Win {

struct Window::Native {
    SDL_Window* window = nullptr;  // top-level windows only, once realised
    std::string title;
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<uint8_t> iconRgba;
};

// Reaches the private parts of windows for the layer's own code.
struct WindowAccess {
    static Rect& Outer(Window& w) { return w.outer; }
    static Rect& Insets(Window& w) { return w.insets; }
    static Window::Native& NativeOf(Window& w) { return *w.native; }
    static WindowHandle ParentOf(const Window& w) { return w.parent; }
    static intptr_t Call(Window& w, uint32_t m, uintptr_t wp, intptr_t lp) { return w.WindowProc(m, wp, lp); }
    static void Apply(Window& w, const Rect& r, bool sendSize) { w.ApplyGeometry(r, sendSize); }
};

namespace Detail {

using Clock = std::chrono::steady_clock;

struct TimerEntry {
    WindowHandle window = nullptr;
    uint32_t id = 0;
    uint32_t period = 0;
    Clock::time_point due;
};

struct State {
    std::unordered_map<uintptr_t, Window*> windows;
    std::vector<WindowHandle> order;  // creation order, for hit tests among siblings
    uintptr_t nextHandle = 1;
    std::unordered_map<uint32_t, WindowHandle> byNativeId;
    WindowHandle focus = nullptr;
    WindowHandle capture = nullptr;

    std::vector<TimerEntry> timers;
    std::vector<WindowHandle> paintRequests;  // InvalidatePaint, in order of asking; guarded by postedMutex

    std::mutex postedMutex;
    std::deque<Message> posted;  // guarded by postedMutex
    std::deque<Message> input;

    bool eventsReady = false;
    bool videoTried = false;
    bool videoReady = false;
    bool graphicsLibrary = false;  // the GL library is held loaded for the layer's life
    uint32_t wakeEvent = 0;

    // Keys as the messages taken so far left them (what GetKeyState reports),
    // and as the display's events left them (what new messages are made from).
    uint8_t keys[256] = {};
    uint8_t eventKeys[256] = {};
    uint32_t buttons = 0;  // MouseFlag bits of the held buttons, by the display's events
    Point pointer;

    bool screenOverride = false;
    Rect screen;
    Rect work;
    bool graphicsWindows = true;

    Clock::time_point start = Clock::now();
};

State& GetState();
bool EnsureEvents();
Window* Lookup(WindowHandle handle);
WindowHandle TopLevelOf(WindowHandle handle);
// Makes the native window of a top-level window when it has none yet.
SDL_Window* Realise(Window& window);
void SyncNative(Window& window);
void DestroyNative(Window& window);
// Moves a queued or sent message's pointer and time fields to now.
void Stamp(Message& message);
// Translates one SDL event into messages (queued input, or sent at once).
void TranslateEvent(const SDL_Event& event);
void RemoveTimers(WindowHandle window);
// Sends the asked-for Msg::Paint to each window that still exists.
void PaintInvalidated();
// Brings the held keys up to date with an input message that is being taken.
void NoteTakenInput(const Message& message);

}  // namespace Detail
}  // namespace Win
}  // namespace Tovra
