#pragma once
// The desktop device: one GPU device for the whole process and one swap chain
// per render window. After a removed device it releases the context's device
// objects, creates a new device and the windows' swap chains, and restores the
// device objects; when that fails it shuts down and draws nothing.
#include <memory>

#include "render/RenderDeviceDXBase.h"

namespace Tovra {
namespace Gpu {
class Device;
class DeviceContext;
class Factory;
}  // namespace Gpu
namespace Context {
class ContextDeviceObjectArray;
}
namespace Renderer {

class DXUTState;

class RenderDeviceDX : public RenderDeviceDXBase {
public:
    RenderDeviceDX();
    ~RenderDeviceDX() override;

    bool ClearDepth(float depth) override;
    bool ClearStencil(uint8_t stencil) override;
    bool ClearColor(Math3D::Color color) override;
    bool ClearDepthStencil(float depth, uint8_t stencil) override;
    bool ClearAll(Math3D::Color color, float depth, uint8_t stencil) override;

    int AddWindow(RenderWindow* window) override;
    // Attaches with the swap chain made at the given size at once.
    int AddWindowSized(RenderWindow* window, int width, int height) override;
    bool RemoveWindow(RenderWindow* window) override;
    bool ResizeWindow(RenderWindow* window, int width, int height) override;
    void SetViewport(RenderWindow* window, const ViewportRect& rect) override;
    void ReleaseDevice(bool forgetSettings) override;
    void Shutdown() override;
    void PresentWindow(RenderWindow* window) override;
    // Creates the GPU device at most once per process; a failed creation is not retried.
    bool CreateDevice() override;
    bool BeginScene() override;
    bool EndScene() override;

    // Binds the window's back buffer and depth buffer with a whole-window viewport.
    bool BindWindowTarget(RenderWindow* window);

    Gpu::Device* GetDevice() const { return d3dDevice; }
    Gpu::DeviceContext* GetImmediateContext() const { return immediateContext; }
    Gpu::Factory* GetFactory() const { return factory; }
    DXUTState* GetState() const { return state.get(); }

    // The device objects released and restored around a device loss (borrowed).
    void SetDeviceObjects(Context::ContextDeviceObjectArray* objects) { deviceObjects = objects; }

private:
    void CacheDevice();
    void ForgetDevice();
    void RecoverFromDeviceLoss();

    Gpu::Device* d3dDevice = nullptr;
    Gpu::DeviceContext* immediateContext = nullptr;
    std::unique_ptr<DXUTState> state;
    Gpu::Factory* factory = nullptr;
    bool gdiCompatible = false;
    Context::ContextDeviceObjectArray* deviceObjects = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
