/*
 * Forwards clears, viewports and window sizing to GPU objects that someone else owns. AttachDevice
 * must come first: until then the clears and CreateDevice return false, and AddWindow returns -1
 * for want of a swap chain. It also publishes the device and context through GpuAccess, where the
 * frame buffers look them up. SetViewport is where the stored views get bound, and
 * OffScreenTargetBound keeps it from displacing a frame buffer that is being drawn into.
 */
#include "render/RenderDeviceHMD.h"

#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SwapChain.h"
#include "render/DeviceClear.h"
#include "render/GpuAccess.h"
#include "render/RenderWindow.h"

namespace Tovra {
namespace Renderer {

RenderDeviceHMD::~RenderDeviceHMD() {
    DetachDevice();
}

bool RenderDeviceHMD::AttachDevice(void*, bool, Gpu::Device* device, Gpu::DeviceContext* context,
                                   Gpu::SwapChain* chain, Gpu::DepthStencilView* depth,
                                   Gpu::RenderTargetView* target) {
    d3dDevice = device;
    immediateContext = context;
    swapChain = chain;
    depthView = depth;
    // The pointers are stored without taking references, so a second attach simply replaces them;
    // the owner must keep the objects alive until DetachDevice.
    targetView = target;
    // Shaders, programs and buffers create and bind on whichever device the context has.
    GpuAccess::Install(device, context);
    return true;
}

void RenderDeviceHMD::DetachDevice() {
    // GpuAccess is cleared only while it still holds this device, so a device installed by someone
    // else in the meantime stays in place. The test has to run before d3dDevice is set to null.
    if (d3dDevice && GpuAccess::GetDevice() == d3dDevice)
        GpuAccess::Install(nullptr, nullptr);
    d3dDevice = nullptr;
    immediateContext = nullptr;
    swapChain = nullptr;
    depthView = nullptr;
    targetView = nullptr;
}

// Only stores the views; the binding itself is left to SetViewport.
void RenderDeviceHMD::SetTargets(Gpu::DepthStencilView* depth, Gpu::RenderTargetView* target) {
    depthView = depth;
    targetView = target;
}

bool RenderDeviceHMD::ClearDepth(float depth) {
    // The device test comes first, so a clear with nothing attached returns false without reaching
    // ClearBoundTargets.
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Depth, nullptr, depth, 0);
}

bool RenderDeviceHMD::ClearStencil(uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Stencil, nullptr, 1.0f, stencil);
}

bool RenderDeviceHMD::ClearColor(Math3D::Color color) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::Color, &color, 1.0f, 0);
}

bool RenderDeviceHMD::ClearDepthStencil(float depth, uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::DepthStencil, nullptr, depth, stencil);
}

bool RenderDeviceHMD::ClearAll(Math3D::Color color, float depth, uint8_t stencil) {
    return d3dDevice && ClearBoundTargets(immediateContext, ClearKind::All, &color, depth, stencil);
}

int RenderDeviceHMD::AddWindow(RenderWindow* window) {
    // The screen's size comes from the attached swap chain; without one there is nothing to size it by.
    if (!window || !swapChain)
        return -1;
    // Adding a window twice keeps its first index and only refreshes its screen size.
    const int existing = attachedWindows.IndexOf(window);
    const int index = existing >= 0 ? existing : attachedWindows.Add(window);
    Gpu::SwapChainDesc desc;
    swapChain->GetDesc(&desc);
    window->screen.SetSize(static_cast<int>(desc.bufferDesc.width), static_cast<int>(desc.bufferDesc.height));
    return index;
}

int RenderDeviceHMD::AddWindowSized(RenderWindow* window, int width, int height) {
    const int index = AddWindow(window);
    if (index >= 0)
        window->screen.SetSize(width, height);
    return index;
}

bool RenderDeviceHMD::RemoveWindow(RenderWindow* window) {
    if (!RenderDevice::RemoveWindow(window))
        return false;
    // With the swap chain gone, AddWindow returns -1 until AttachDevice supplies one again. A
    // failed removal leaves it in place.
    swapChain = nullptr;
    return true;
}

void RenderDeviceHMD::SetViewport(RenderWindow*, const ViewportRect& rect) {
    // The rectangle is recorded before the context test, so it is kept even when no device is
    // attached.
    viewport = rect;
    if (attachedWindows.GetCount() > 0)
        attachedWindows[0]->viewport = rect;
    if (!immediateContext)
        return;
    // An off-screen pass (an effect's scene or working buffer, a shadow map) keeps its frame buffer
    // bound: only when that buffer is not bound do the eye's views take the viewport.
    if (!OffScreenTargetBound()) {
        // Without a colour view the count is 0 and the depth view is bound alone.
        Gpu::RenderTargetView* targets[1] = {targetView};
        immediateContext->OMSetRenderTargets(targetView ? 1 : 0, targets, depthView);
    }
    Gpu::Viewport vp;
    vp.topLeftX = static_cast<float>(rect.x);
    vp.topLeftY = static_cast<float>(rect.y);
    vp.width = static_cast<float>(rect.width);
    vp.height = static_cast<float>(rect.height);
    vp.minDepth = 0.0f;
    vp.maxDepth = 1.0f;
    immediateContext->RSSetViewports(1, &vp);
}

bool RenderDeviceHMD::OffScreenTargetBound() const {
    Gpu::RenderTargetView* bound = nullptr;
    immediateContext->OMGetRenderTargets(1, &bound, nullptr);
    // No bound colour target counts as on-screen, so SetViewport then binds the attached views.
    const bool offScreen = bound && bound != targetView;
    // The query hands back a reference that must be given up here, or each viewport change would
    // leak one.
    Gpu::SafeRelease(bound);
    return offScreen;
}

void RenderDeviceHMD::Shutdown() {
    // The attached pointers stay, so a later CreateDevice succeeds without another attach.
    created = false;
}

bool RenderDeviceHMD::CreateDevice() {
    if (!d3dDevice)
        return false;
    created = true;
    return true;
}

bool RenderDeviceHMD::BeginScene() {
    return true;
}

bool RenderDeviceHMD::EndScene() {
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
