#pragma once
// The window-system host on SDL2: one GL 4.5 core context, created on a hidden
// window of its own so that the device can exist before any engine window.
// Engine windows given to swap chains are SDL windows created with the OpenGL
// flag; presenting makes the context current on the window, copies the back
// buffer in and swaps without waiting for the vertical blank.
#include <memory>

#include "platform/gpu/GraphicsHost.h"

namespace Tovra {
namespace Gpu {

class SdlGraphicsHost : public GraphicsHost {
public:
    // Null (with a log line) when SDL cannot make the window or the context.
    static std::unique_ptr<SdlGraphicsHost> Create();
    ~SdlGraphicsHost() override;

    bool MakeCurrent() override;
    bool ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) override;
    bool BeginPresent(WindowHandle window) override;
    void EndPresent(WindowHandle window) override;

    // The host's own hidden window (an SDL window), usable as a swap-chain target.
    WindowHandle OwnWindow() const { return window_; }

private:
    SdlGraphicsHost() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace Gpu
}  // namespace Tovra
