/*
 * Runs a Direct3D device through a DXUTState, which makes the device and the windows' swap chains,
 * while this class keeps the window list and cached copies of the device pointers. CreateDevice
 * fills the cache and installs it in GpuAccess; release, shutdown and device loss empty it again.
 * Clears, binding and presenting test the cached device first and do nothing without one. Windows
 * get their swap chain when they are added, so the device has to be created before them.
 */
#include "render/RenderDeviceDX.h"

#include <algorithm>

#include "foundation/Debugger.h"
#include "platform/gpu/DeviceContext.h"
#include "render/ContextDeviceObjectArray.h"
#include "render/DXUTState.h"
#include "render/DeviceClear.h"
#include "render/GpuAccess.h"
#include "render/RenderWindow.h"

namespace Tovra {
namespace Renderer {

RenderDeviceDX::RenderDeviceDX() : state(std::make_unique<DXUTState>()) {}

RenderDeviceDX::~RenderDeviceDX() {
    // The pointers are withdrawn from GpuAccess before the state behind them is destroyed.
    ForgetDevice();
    state.reset();
}

void RenderDeviceDX::CacheDevice() {
    d3dDevice = state->GetDevice();
    immediateContext = state->GetImmediateContext();
    factory = state->GetFactory();
    // Shaders, programs and vertex buffers create and bind on the desktop device.
    if (d3dDevice)
        GpuAccess::Install(d3dDevice, immediateContext);
}

// GpuAccess is emptied only if it still holds this device, so a device installed by someone else
// stays. The comparison needs d3dDevice, so it comes before the pointers are nulled. A second call
// changes nothing.
void RenderDeviceDX::ForgetDevice() {
    if (d3dDevice && GpuAccess::GetDevice() == d3dDevice)
        GpuAccess::Install(nullptr, nullptr);
    d3dDevice = nullptr;
    immediateContext = nullptr;
    factory = nullptr;
}

// The device test short-circuits, so without a device the clear is not attempted and the answer is
// false. The other clears follow the same pattern.
bool RenderDeviceDX::ClearDepth(float depth) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Depth, nullptr, depth, 0);
}

bool RenderDeviceDX::ClearStencil(uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Stencil, nullptr, 1.0f, stencil);
}

bool RenderDeviceDX::ClearColor(Math3D::Color color) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Color, &color, 1.0f, 0);
}

bool RenderDeviceDX::ClearDepthStencil(float depth, uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::DepthStencil, nullptr, depth, stencil);
}

bool RenderDeviceDX::ClearAll(Math3D::Color color, float depth, uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::All, &color, depth, stencil);
}

bool RenderDeviceDX::CreateDevice() {
    if (state->GetDeviceCreated() || state->GetDeviceCreateCalled())
        return false;
    // Handed over before the device is made, so that creation can take it into account.
    state->SetGdiCompatible(gdiCompatible);
    state->CreateDevice();
    // Success is judged by whether a device exists afterwards, not by the result of the call.
    if (!state->GetDevice())
        return false;
    CacheDevice();
    created = true;
    return true;
}

// The windows stay in attachedWindows; only the device side is given up.
void RenderDeviceDX::ReleaseDevice(bool forgetSettings) {
    if (!state->GetDevice())
        return;
    state->Cleanup(forgetSettings);
    // The cached pointers would name a released device.
    ForgetDevice();
    created = false;
}

// Swap chains go first, while the state that made them is still up. Unlike ReleaseDevice, this
// runs even when there is no device.
void RenderDeviceDX::Shutdown() {
    state->DeleteAllSwapChains();
    state->DeleteEnumeration();
    state->Shutdown();
    ForgetDevice();
    created = false;
}

// Adding a window twice returns its present index and leaves its swap chain alone.
int RenderDeviceDX::AddWindow(RenderWindow* window) {
    if (!window)
        return -1;
    const int existing = attachedWindows.IndexOf(window);
    if (existing >= 0)
        return existing;
    const int index = attachedWindows.Add(window);
    uint32_t width = 0;
    uint32_t height = 0;
    // A size of 0 makes the swap chain take the window's client size.
    if (d3dDevice && state->CreateWindowSwapChain(window->GetHandle(), 0, 0) &&
        state->GetSwapChainSize(window->GetHandle(), &width, &height)) {
        // The size is read back from the chain, because the one asked for was 0 by 0.
        window->screen.SetSize(static_cast<int>(width), static_cast<int>(height));
    } else {
        // Without a device or a chain the window still stays attached and its index is returned; a
        // screen of 0 by 0 marks that it has no usable size.
        window->screen.SetSize(0, 0);
    }
    return index;
}

int RenderDeviceDX::AddWindowSized(RenderWindow* window, int width, int height) {
    if (!window)
        return -1;
    const int existing = attachedWindows.IndexOf(window);
    if (existing >= 0) {
        ResizeWindow(window, width, height);
        return existing;
    }
    // Making the chain at the client size and then again at this size would
    // build every window buffer twice at start-up.
    const int index = attachedWindows.Add(window);
    uint32_t w = 0;
    uint32_t h = 0;
    // Negative sizes are raised to 0 before the cast, since -1 would become 4294967295. A 0 then
    // takes the client size, as in AddWindow.
    if (d3dDevice &&
        state->CreateWindowSwapChain(window->GetHandle(), static_cast<uint32_t>(std::max(width, 0)),
                                     static_cast<uint32_t>(std::max(height, 0))) &&
        state->GetSwapChainSize(window->GetHandle(), &w, &h)) {
        window->screen.SetSize(static_cast<int>(w), static_cast<int>(h));
    } else {
        window->screen.SetSize(0, 0);
    }
    return index;
}

bool RenderDeviceDX::RemoveWindow(RenderWindow* window) {
    // The list is asked first: an unattached window, or a null, which neither add method accepts,
    // returns here before its handle is read.
    if (!RenderDevice::RemoveWindow(window))
        return false;
    state->ReleaseWindowSwapChain(window->GetHandle());
    return true;
}

bool RenderDeviceDX::ResizeWindow(RenderWindow* window, int width, int height) {
    if (!window || !IsAttached(window))
        return false;
    const bool resized = state->ResizeWindowSwapChain(window->GetHandle(), static_cast<uint32_t>(width),
                                                      static_cast<uint32_t>(height));
    // The screen takes the size the chain really has, which may differ from the one asked for.
    // After a failed resize it keeps its old size.
    if (resized) {
        uint32_t w = 0;
        uint32_t h = 0;
        state->GetSwapChainSize(window->GetHandle(), &w, &h);
        window->screen.SetSize(static_cast<int>(w), static_cast<int>(h));
    }
    return resized;
}

void RenderDeviceDX::SetViewport(RenderWindow* window, const ViewportRect& rect) {
    // The device remembers the rectangle even for a null or unattached window; the window's copy
    // and the GPU viewport are set only for an attached one.
    viewport = rect;
    if (!window || !IsAttached(window))
        return;
    window->viewport = rect;
    if (!immediateContext)
        return;
    Gpu::Viewport vp;
    vp.topLeftX = static_cast<float>(rect.x);
    vp.topLeftY = static_cast<float>(rect.y);
    vp.width = static_cast<float>(rect.width);
    vp.height = static_cast<float>(rect.height);
    vp.minDepth = 0.0f;
    vp.maxDepth = 1.0f;
    immediateContext->RSSetViewports(1, &vp);
}

bool RenderDeviceDX::BindWindowTarget(RenderWindow* window) {
    if (!window || !d3dDevice || !IsAttached(window))
        return false;
    return state->BindWindowTarget(window->GetHandle());
}

void RenderDeviceDX::PresentWindow(RenderWindow* window) {
    if (!window || !d3dDevice || !IsAttached(window))
        return;
    state->Present(window->GetHandle());
    // Loss is noticed after presenting and handled before returning, so a caller must not keep
    // device pointers across this call.
    if (state->GetDeviceLost())
        RecoverFromDeviceLoss();
}

// Rebuilds everything in order of dependence: old pointers and GPU objects go, then the device is
// made anew, then the windows' chains, then the objects. The windows stay attached throughout.
void RenderDeviceDX::RecoverFromDeviceLoss() {
    state->SetDeviceLost(false);
    Debugger::Log("%s", DXUTState::DeviceErrorText(DeviceError::DeviceRemoved));
    // Nothing draws with the lost device from here on.
    ForgetDevice();
    created = false;
    // Every GPU resource of the old device goes before the device itself.
    if (deviceObjects)
        deviceObjects->ReleaseAll();

    // A claimed success without a device counts as failure too. The GPU objects then stay
    // released, and created stays false.
    if (!state->HandleDeviceRemoved() || !state->GetDevice()) {
        Debugger::Log("The Direct3D device could not be recreated; rendering stops.");
        Shutdown();
        return;
    }
    CacheDevice();
    created = true;
    for (int i = 0; i < attachedWindows.GetCount(); ++i) {
        RenderWindow* window = attachedWindows[i];
        // The last known size is asked for again, so a window of 800 by 600 comes back at that
        // size. One that had no size passes 0.
        const uint32_t width = static_cast<uint32_t>(window->screen.width > 0 ? window->screen.width : 0);
        const uint32_t height = static_cast<uint32_t>(window->screen.height > 0 ? window->screen.height : 0);
        // A chain the state still knows is resized; a window without one, such as one added while
        // there was no device, gets its first chain here.
        const bool made = state->GetSwapChains().Find(window->GetHandle())
                              ? state->ResizeWindowSwapChain(window->GetHandle(), width, height)
                              : state->CreateWindowSwapChain(window->GetHandle(), width, height);
        uint32_t w = 0;
        uint32_t h = 0;
        if (made && state->GetSwapChainSize(window->GetHandle(), &w, &h)) {
            window->screen.SetSize(static_cast<int>(w), static_cast<int>(h));
        } else {
            window->screen.SetSize(0, 0);
        }
    }
    // Comes last so that the objects are rebuilt with the new device installed and the windows'
    // sizes already set.
    if (deviceObjects)
        deviceObjects->RestoreByKind();
}

// There is nothing to open or close, so both scene calls just answer true, where the base class
// answers false.
bool RenderDeviceDX::BeginScene() {
    return true;
}

bool RenderDeviceDX::EndScene() {
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
