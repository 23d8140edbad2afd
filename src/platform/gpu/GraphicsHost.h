#pragma once
// Where the layer's GL context comes from. Without a host the layer makes its
// own headless context (EGL, surfaceless platform) and swap chains render into
// offscreen images. A window system (SDL) installs a host before the first
// device is created; its context then serves every device, and presenting a
// swap chain copies the back buffer into the window.
#include <cstdint>

#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class GraphicsHost {
public:
    virtual ~GraphicsHost() = default;
    // Makes the host's GL 4.5 core context current on this thread.
    virtual bool MakeCurrent() = 0;
    // Client-area size of a window; false when the window is unknown.
    virtual bool ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) = 0;
    // Binds the window's drawable as GL framebuffer 0; false when it cannot be shown.
    virtual bool BeginPresent(WindowHandle window) = 0;
    // Swaps the window's buffers (without waiting for the vertical blank) and
    // makes the context current again as MakeCurrent does.
    virtual void EndPresent(WindowHandle window) = 0;
};

// Installs the host (borrowed; it must outlive every device). Null returns to
// the headless context. Takes effect for devices created afterwards.
void SetGraphicsHost(GraphicsHost* host);
GraphicsHost* GetGraphicsHost();

}  // namespace Gpu
}  // namespace Tovra
