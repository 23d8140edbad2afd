#pragma once
// The head-mounted-display device: it makes no GPU device of its own. The
// headset run mode attaches its device, immediate context, mirror swap chain
// and the views to draw into; the rest of the engine then renders through it
// as through the desktop device, with viewports that also bind those views.
// It neither adds references to the attached objects nor releases them.
#include "render/RenderDeviceDXBase.h"

namespace Tovra {
namespace Gpu {
class DepthStencilView;
class Device;
class DeviceContext;
class RenderTargetView;
class SwapChain;
}  // namespace Gpu
namespace Renderer {

class RenderDeviceHMD : public RenderDeviceDXBase {
public:
    RenderDeviceHMD() = default;
    ~RenderDeviceHMD() override;

    // Stores the last five; the window and the flag are not used. True.
    bool AttachDevice(void* window, bool flag, Gpu::Device* device, Gpu::DeviceContext* context,
                      Gpu::SwapChain* swapChain, Gpu::DepthStencilView* depthView,
                      Gpu::RenderTargetView* targetView);
    // Forgets the attached objects before their owner releases them.
    void DetachDevice();
    // The views the device binds on every viewport (an eye's while it is drawn).
    void SetTargets(Gpu::DepthStencilView* depthView, Gpu::RenderTargetView* targetView);

    bool ClearDepth(float depth) override;
    bool ClearStencil(uint8_t stencil) override;
    bool ClearColor(Math3D::Color color) override;
    bool ClearDepthStencil(float depth, uint8_t stencil) override;
    bool ClearAll(Math3D::Color color, float depth, uint8_t stencil) override;

    // The screen takes the attached swap chain's buffer size; -1 without one.
    int AddWindow(RenderWindow* window) override;
    // AddWindow, then the screen takes the given size.
    int AddWindowSized(RenderWindow* window, int width, int height) override;
    // Also forgets the swap chain.
    bool RemoveWindow(RenderWindow* window) override;
    // The window argument is not used: the first attached window takes the rectangle. The attached
    // views are bound as well unless another target (a frame buffer's) is bound.
    void SetViewport(RenderWindow* window, const ViewportRect& rect) override;
    void Shutdown() override;
    // False until a device is attached.
    bool CreateDevice() override;
    bool BeginScene() override;
    bool EndScene() override;

    bool IsDeviceAttached() const { return d3dDevice != nullptr; }
    Gpu::Device* GetDevice() const { return d3dDevice; }
    Gpu::DeviceContext* GetImmediateContext() const { return immediateContext; }
    Gpu::SwapChain* GetSwapChain() const { return swapChain; }
    Gpu::DepthStencilView* GetDepthView() const { return depthView; }
    Gpu::RenderTargetView* GetTargetView() const { return targetView; }

private:
    // True while a target other than the attached one is bound (a frame buffer between Begin and End).
    bool OffScreenTargetBound() const;

    Gpu::Device* d3dDevice = nullptr;
    Gpu::DeviceContext* immediateContext = nullptr;
    Gpu::SwapChain* swapChain = nullptr;
    Gpu::DepthStencilView* depthView = nullptr;
    Gpu::RenderTargetView* targetView = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
