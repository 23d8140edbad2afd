#pragma once
// The headset mode's one window and device: a window titled as asked that
// shows a copy of what the headset shows, and the GPU device, immediate
// context and two-buffer swap chain the whole engine renders with in that
// mode, with the main depth target and a dynamic constant buffer.
#include <cstdint>
#include <memory>

#include "platform/win/Window.h"

namespace Tovra {
namespace Gpu {
class Buffer;
class Device;
class DeviceContext;
class RenderTargetView;
class SwapChain;
class Texture2D;
}  // namespace Gpu
namespace Tool {

class HmdDepthTarget;

class HmdMirrorWindow : public Win::Window {
public:
    static constexpr uint32_t kConstantBufferSize = 2000;

    HmdMirrorWindow();
    ~HmdMirrorWindow() override;

    // Makes the window (not shown yet, at (0, 0) with no size); running from here on.
    bool Open(void* moduleInstance, const char* title);
    // Sizes and shows the window for a client area of width/scale x height/scale,
    // then makes the device on the adapter with that id (the default adapter
    // when none has it), the swap chain, the back-buffer view, the main depth
    // target and the constant buffer. False when the window cannot be sized;
    // a GPU failure shows its box and ends the process.
    bool CreateDevice(int width, int height, uint64_t adapterLuid, bool windowed, int scale);
    // Dispatches every waiting message of the thread; answers running.
    bool PumpMessages();
    // Releases the device objects (each only when present); the window stays.
    void ReleaseDevice();

    bool IsRunning() const { return running; }
    bool WasReleasedOnce() const { return releasedOnce; }
    void SetReleasedOnce() { releasedOnce = true; }
    int GetDeviceWidth() const { return deviceWidth; }
    int GetDeviceHeight() const { return deviceHeight; }
    Gpu::Device* GetDevice() const { return device; }
    Gpu::DeviceContext* GetImmediateContext() const { return context; }
    Gpu::SwapChain* GetSwapChain() const { return swapChain; }
    Gpu::Texture2D* GetBackBuffer() const { return backBuffer; }
    Gpu::RenderTargetView* GetBackBufferView() const { return backBufferView; }
    HmdDepthTarget* GetMainDepthTarget() const { return mainDepth.get(); }
    Gpu::Buffer* GetConstantBuffer() const { return constantBuffer; }

    // Test switch: the next Open cannot make its window.
    static void RefuseNextOpen(bool refuse);

protected:
    bool PreCreate(Win::CreateParams& params) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool running = false;
    bool releasedOnce = false;
    int deviceWidth = 0;
    int deviceHeight = 0;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Gpu::SwapChain* swapChain = nullptr;
    std::unique_ptr<HmdDepthTarget> mainDepth;
    Gpu::Texture2D* backBuffer = nullptr;
    Gpu::RenderTargetView* backBufferView = nullptr;
    Gpu::Buffer* constantBuffer = nullptr;
    void* moduleInstance = nullptr;
};

}  // namespace Tool
}  // namespace Tovra
