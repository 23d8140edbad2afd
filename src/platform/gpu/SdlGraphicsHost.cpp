/*
 * Runs the layer's GL context on SDL, owning a small hidden window that keeps the context usable
 * without an engine window. Create builds the window and then the context; the caller still has to
 * install the result with SetGraphicsHost. A present moves the context to the target window in
 * BeginPresent, and EndPresent swaps and moves it back, so the two must be paired.
 */
#include "platform/gpu/SdlGraphicsHost.h"

#include <SDL.h>

#include "foundation/Debugger.h"
#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

std::unique_ptr<SdlGraphicsHost> SdlGraphicsHost::Create() {
    // As the window layer: SIGINT and SIGTERM end the program, SDL does not catch them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debugger::Debugger::Instance()->Log("GPU: SDL video unavailable (%s)", SDL_GetError());
        return nullptr;
    }
    // Made before the window so that each failure return below runs the destructor, which frees
    // what exists and balances SDL_InitSubSystem.
    std::unique_ptr<SdlGraphicsHost> host(new SdlGraphicsHost());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    host->window_ = window;
    if (!window) {
        Debugger::Debugger::Instance()->Log("GPU: SDL window for the GL context failed (%s)", SDL_GetError());
        return nullptr;
    }
    host->context_ = SDL_GL_CreateContext(window);
    if (!host->context_) {
        Debugger::Debugger::Instance()->Log("GPU: SDL OpenGL 4.5 core context failed (%s)", SDL_GetError());
        return nullptr;
    }
    // Presents never wait for the vertical blank.
    SDL_GL_SetSwapInterval(0);
    return host;
}

SdlGraphicsHost::~SdlGraphicsHost() {
    // Uninstalls itself so that the layer is not left with a pointer to a destroyed host.
    if (GetGraphicsHost() == this) {
        SetGraphicsHost(nullptr);
    }
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlGraphicsHost::MakeCurrent() {
    // The window is compared too, because BeginPresent leaves the same context current on another
    // window.
    if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_) {
        return true;
    }
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

bool SdlGraphicsHost::ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) {
    if (!window || !width || !height) {
        return false;
    }
    int w = 0, h = 0;
    // Gives the size in pixels, which can exceed the window size on high-density displays.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
    if (w <= 0 || h <= 0) {
        return false;
    }
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

bool SdlGraphicsHost::BeginPresent(WindowHandle window) {
    if (!window ||
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context_)) != 0) {
        return false;
    }
    // Only the draw binding changes; the read binding stays available as the source of the copy.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    return true;
}

void SdlGraphicsHost::EndPresent(WindowHandle window) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
    MakeCurrent();
}

}  // namespace Gpu
}  // namespace Tovra
