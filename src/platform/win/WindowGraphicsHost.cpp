/*
 * Lends one GL context to all windows of the layer. The context is made on first use together with
 * a hidden 1 x 1 carrier window, so GL work needs no visible window. BeginPresent moves it to a
 * window's native window, and EndPresent swaps that window's buffers and returns the context to
 * the carrier. A successful BeginPresent should therefore be paired with EndPresent.
 */
#include "platform/win/WindowGraphicsHost.h"

#include <SDL.h>

#include "foundation/Debugger.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

WindowGraphicsHost::WindowGraphicsHost() {}

WindowGraphicsHost::~WindowGraphicsHost() {
    if (context) {
        // The context is released before it is deleted, and deleted before the carrier window it
        // was made on.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (carrier) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(carrier));
    }
}

bool WindowGraphicsHost::CreateContext() {
    if (failed) {
        return false;
    }
    // Set in advance so that each early return below leaves it set: a failed attempt is not
    // repeated or logged again on every MakeCurrent. Only full success clears it.
    failed = true;
    if (!InitializeDisplay()) {
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        Debugger::Log("Window layer: no GL window (%s)", SDL_GetError());
        return false;
    }
    // SDL also makes the new context current, which the swap interval call below relies on.
    SDL_GLContext made = SDL_GL_CreateContext(window);
    if (!made) {
        Debugger::Log("Window layer: no GL 4.5 core context (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    carrier = window;
    context = made;
    // Presenting never waits for the vertical blank.
    SDL_GL_SetSwapInterval(0);
    failed = false;
    return true;
}

bool WindowGraphicsHost::MakeCurrent() {
    if (!context && !CreateContext()) {
        return false;
    }
    // The window is compared as well as the context, because during a present the same context is
    // current on another window.
    if (SDL_GL_GetCurrentContext() == context && SDL_GL_GetCurrentWindow() == carrier) {
        return true;
    }
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(carrier), static_cast<SDL_GLContext>(context)) == 0;
}

bool WindowGraphicsHost::ClientSize(Gpu::WindowHandle window, uint32_t* width, uint32_t* height) {
    Window* w = Window::FromHandle(static_cast<WindowHandle>(window));
    if (!w) {
        return false;
    }
    // GetClientRect never gives negative sizes, so the casts to unsigned can't wrap. The outputs
    // are left untouched when the window is unknown.
    const Rect client = w->GetClientRect();
    *width = static_cast<uint32_t>(client.Width());
    *height = static_cast<uint32_t>(client.Height());
    return true;
}

bool WindowGraphicsHost::BeginPresent(Gpu::WindowHandle window) {
    Window* w = Window::FromHandle(static_cast<WindowHandle>(window));
    if (!w || !context) {
        return false;
    }
    SDL_Window* native = static_cast<SDL_Window*>(GetNativeWindow(w->GetHandle()));
    // SDL can only bind a GL context to a window created with the OpenGL flag.
    if (!native || !(SDL_GetWindowFlags(native) & SDL_WINDOW_OPENGL)) {
        return false;
    }
    return SDL_GL_MakeCurrent(native, static_cast<SDL_GLContext>(context)) == 0;
}

void WindowGraphicsHost::EndPresent(Gpu::WindowHandle window) {
    Window* w = Window::FromHandle(static_cast<WindowHandle>(window));
    if (SDL_Window* native = w ? static_cast<SDL_Window*>(GetNativeWindow(w->GetHandle())) : nullptr) {
        SDL_GL_SwapWindow(native);
    }
    // Runs even when the window has gone since BeginPresent, so later GL work doesn't stay tied to
    // a presented window.
    MakeCurrent();
}

}  // namespace Win
}  // namespace Tovra
