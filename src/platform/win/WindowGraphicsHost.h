#pragma once
// The GPU layer's GL context on the window layer's windows: one GL 4.5 core
// context, current on a hidden window of its own between presents; presenting
// to a window draws into that window's native window and swaps it.
#include "platform/gpu/GraphicsHost.h"

namespace Tovra {
namespace Win {

class WindowGraphicsHost : public Gpu::GraphicsHost {
public:
    WindowGraphicsHost();
    ~WindowGraphicsHost() override;
    WindowGraphicsHost(const WindowGraphicsHost&) = delete;
    WindowGraphicsHost& operator=(const WindowGraphicsHost&) = delete;

    // The handles given to these are the window layer's window handles.
    bool MakeCurrent() override;
    bool ClientSize(Gpu::WindowHandle window, uint32_t* width, uint32_t* height) override;
    bool BeginPresent(Gpu::WindowHandle window) override;
    void EndPresent(Gpu::WindowHandle window) override;

    // Whether the context exists (made on the first MakeCurrent).
    bool HasContext() const { return context != nullptr; }

private:
    bool CreateContext();

    void* carrier = nullptr;  // hidden native window the context is current on between presents
    void* context = nullptr;
    bool failed = false;
};

}  // namespace Win
}  // namespace Tovra
