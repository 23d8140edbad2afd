// The per-window swap chains of the device state and their presentation.
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/View.h"
#include "render/DXUTState.h"
#include "render/DeviceSettings.h"

namespace Tovra {
namespace Renderer {

// Builds the description from the current settings and the caller's size, and hands the new chain
// back through made. Settings, device and factory must all exist; otherwise nothing is created,
// lastError becomes CreatingDevice and made is left as the caller set it. The caller owns the
// chain and stores it in its window's record.
bool DXUTState::MakeSwapChain(void* window, uint32_t width, uint32_t height, Gpu::SwapChain** made) {
    const DeviceSettings* current = GetSettings();
    Gpu::Device* currentDevice = GetDevice();
    Gpu::Factory* currentFactory = GetFactory();
    if (!current || !currentDevice || !currentFactory) {
        Write(lastError, DeviceError::CreatingDevice);
        return false;
    }
    Gpu::SwapChainDesc desc;
    desc.bufferDesc.width = width;
    desc.bufferDesc.height = height;
    desc.bufferDesc.refreshRate = {static_cast<uint32_t>(current->refreshNumerator),
                                   static_cast<uint32_t>(current->refreshDenominator)};
    desc.bufferDesc.format = static_cast<Gpu::Format>(current->backBufferFormat);
    desc.bufferDesc.scanlineOrdering = static_cast<uint32_t>(current->scanlineOrdering);
    desc.bufferDesc.scaling = static_cast<uint32_t>(current->scaling);
    desc.sampleDesc.count = static_cast<uint32_t>(current->sampleCount);
    desc.sampleDesc.quality = static_cast<uint32_t>(current->sampleQuality);
    desc.bufferUsage = static_cast<uint32_t>(current->bufferUsage);
    desc.bufferCount = static_cast<uint32_t>(current->bufferCount);
    desc.outputWindow = window;
    desc.windowed = current->windowed != 0;
    desc.swapEffect = static_cast<uint32_t>(current->swapEffect);
    desc.flags = static_cast<uint32_t>(current->swapChainFlags);
    // The GDI flag is kept apart from the settings' own flags, so it is added to whatever
    // swapChainFlags already holds.
    if (GetGdiCompatible())
        desc.flags |= Gpu::SwapChainFlag::GdiCompatible;
    const Gpu::Result result = currentFactory->CreateSwapChain(currentDevice, &desc, made);
    // A null chain counts as a failure even when the call itself reports success, so callers can
    // use the chain without testing it again.
    if (Gpu::Failed(result) || !*made) {
        Write(lastError, result);
        return false;
    }
    return true;
}

// A window has at most one record, so an existing one is released before its replacement is added.
// The record goes into the array before the chain is made because UpdateBackBufferDesc and
// CreateWindowViews look it up by window.
bool DXUTState::CreateWindowSwapChain(void* window, uint32_t width, uint32_t height) {
    if (swapChains.Find(window))
        ReleaseWindowSwapChain(window);
    DXUTSwapChain* record = new DXUTSwapChain(window);
    swapChains.Add(record);
    Gpu::SwapChain* made = nullptr;
    if (!MakeSwapChain(window, width, height, &made)) {
        // The array owns its records, so removing this one also destroys it. The index is looked
        // up because the array is ordered by handle and the new record need not be last.
        swapChains.RemoveAt(swapChains.IndexOf(window));
        return false;
    }
    record->swapChain = made;
    // This must come before CreateWindowViews, which ends by binding a viewport sized from the
    // record's width and height.
    UpdateBackBufferDesc(window);
    CreateWindowViews(window);
    return true;
}

// Creates the render-target view and, if the settings ask for it, a depth buffer, then binds both.
// The new pointers overwrite those in the record, so earlier views must have been released first,
// as ResizeWindowSwapChain and HandleDeviceReset do.
bool DXUTState::CreateWindowViews(void* window) {
    DXUTSwapChain* record = swapChains.Find(window);
    Gpu::Device* currentDevice = GetDevice();
    const DeviceSettings* current = GetSettings();
    if (!record || !record->swapChain || !currentDevice || !current)
        return false;

    Gpu::Texture2D* backBuffer = nullptr;
    Gpu::Result result = record->swapChain->GetBuffer(0, &backBuffer);
    if (Gpu::Failed(result)) {
        Write(lastError, result);
        return false;
    }
    Gpu::Texture2DDesc backDesc;
    backBuffer->GetDesc(&backDesc);
    result = currentDevice->CreateRenderTargetView(backBuffer, nullptr, &record->renderTargetView);
    // GetBuffer added a reference and the view holds its own, so the local one is dropped here,
    // before the result is tested, to cover both outcomes.
    Gpu::SafeRelease(backBuffer);
    if (Gpu::Failed(result)) {
        Write(lastError, result);
        return false;
    }

    if (current->autoCreateDepthStencil) {
        Gpu::Texture2DDesc depthDesc;
        // The depth texture takes its size from the real back buffer and its sampling from the
        // settings that MakeSwapChain also uses, because Direct3D needs colour and depth targets
        // bound together to agree in both.
        depthDesc.width = backDesc.width;
        depthDesc.height = backDesc.height;
        depthDesc.mipLevels = 1;
        depthDesc.arraySize = 1;
        depthDesc.format = static_cast<Gpu::Format>(current->depthStencilFormat);
        depthDesc.sampleDesc.count = static_cast<uint32_t>(current->sampleCount);
        depthDesc.sampleDesc.quality = static_cast<uint32_t>(current->sampleQuality);
        depthDesc.usage = Gpu::Usage::Default;
        depthDesc.bindFlags = Gpu::Bind::DepthStencil;
        result = currentDevice->CreateTexture2D(&depthDesc, nullptr, &record->depthTexture);
        // The render-target view made above stays in the record, which releases it in ReleaseViews
        // or its destructor.
        if (Gpu::Failed(result)) {
            Write(lastError, result);
            return false;
        }
        Gpu::DepthStencilViewDesc viewDesc;
        viewDesc.format = depthDesc.format;
        // The view's dimension must follow the texture's sampling: a count of 1 gives Texture2D, a
        // count of 4 gives Texture2DMS.
        viewDesc.dimension =
            depthDesc.sampleDesc.count >= 2 ? Gpu::ViewDimension::Texture2DMS : Gpu::ViewDimension::Texture2D;
        viewDesc.mipSlice = 0;
        result = currentDevice->CreateDepthStencilView(record->depthTexture, &viewDesc, &record->depthView);
        if (Gpu::Failed(result)) {
            Write(lastError, result);
            return false;
        }
    }
    return BindWindowTarget(window);
}

// Makes the window's back buffer the current target, with a viewport covering all of it; a 1280 by
// 720 record gives 1280.0 by 720.0. A null depthView is allowed and binds colour alone.
bool DXUTState::BindWindowTarget(void* window) {
    DXUTSwapChain* record = swapChains.Find(window);
    Gpu::DeviceContext* context = GetImmediateContext();
    if (!record || !context || !record->renderTargetView)
        return false;
    Gpu::Viewport viewport;
    viewport.width = static_cast<float>(record->width);
    viewport.height = static_cast<float>(record->height);
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    context->RSSetViewports(1, &viewport);
    context->OMSetRenderTargets(1, &record->renderTargetView, record->depthView);
    return true;
}

void DXUTState::UpdateBackBufferDesc(void* window) {
    DXUTSwapChain* record = swapChains.Find(window);
    if (!record)
        return;
    // Clearing first means that a missing chain or a failed GetBuffer leaves zeros rather than the
    // size and format of an earlier buffer.
    record->ClearBackBufferDesc();
    Gpu::Texture2D* backBuffer = nullptr;
    if (!record->swapChain || Gpu::Failed(record->swapChain->GetBuffer(0, &backBuffer)) || !backBuffer)
        return;
    Gpu::Texture2DDesc desc;
    backBuffer->GetDesc(&desc);
    record->width = desc.width;
    record->height = desc.height;
    record->format = static_cast<int32_t>(desc.format);
    record->sampleCount = desc.sampleDesc.count;
    record->sampleQuality = desc.sampleDesc.quality;
    Gpu::SafeRelease(backBuffer);
}

// Reads the size from the chain's own description, not from the record. A record without a chain
// still returns true with a size of 0 by 0; false means the window has no record. Either output
// pointer may be null.
bool DXUTState::GetSwapChainSize(void* window, uint32_t* width, uint32_t* height) {
    DXUTSwapChain* record = swapChains.Find(window);
    if (!record)
        return false;
    Gpu::SwapChainDesc desc;
    if (record->swapChain)
        record->swapChain->GetDesc(&desc);
    if (width)
        *width = record->swapChain ? desc.bufferDesc.width : 0;
    if (height)
        *height = record->swapChain ? desc.bufferDesc.height : 0;
    return true;
}

// Replaces the chain with a new one instead of resizing its buffers, keeping the same record. If
// creation fails the record remains without a chain, so Present returns false for this window
// until a later resize succeeds.
bool DXUTState::ResizeWindowSwapChain(void* window, uint32_t width, uint32_t height) {
    DXUTSwapChain* record = swapChains.Find(window);
    if (!record)
        return false;
    record->ReleaseViews();
    // Bound views hold references to the back buffer, so the context must let go of them before
    // the chain is released.
    if (Gpu::DeviceContext* context = GetImmediateContext())
        context->OMSetRenderTargets(0, nullptr, nullptr);
    Write(releasingSwapChain, true);
    Gpu::SafeRelease(record->swapChain);
    Write(releasingSwapChain, false);
    record->ClearBackBufferDesc();

    Gpu::SwapChain* made = nullptr;
    if (!MakeSwapChain(window, width, height, &made))
        return false;
    record->swapChain = made;
    UpdateBackBufferDesc(window);
    return CreateWindowViews(window);
}

bool DXUTState::ReleaseWindowSwapChain(void* window) {
    const int index = swapChains.IndexOf(window);
    if (index < 0)
        return false;
    // The record's views may still be bound; the context lets go of them first.
    if (Gpu::DeviceContext* context = GetImmediateContext()) {
        // OMGetRenderTargets adds a reference to the view it returns, hence the SafeRelease below.
        // Comparing it with this record's view leaves another window's target bound.
        Gpu::RenderTargetView* bound = nullptr;
        context->OMGetRenderTargets(1, &bound, nullptr);
        if (bound && bound == swapChains[index]->renderTargetView)
            context->OMSetRenderTargets(0, nullptr, nullptr);
        Gpu::SafeRelease(bound);
    }
    Write(releasingSwapChain, true);
    swapChains.RemoveAt(index);
    Write(releasingSwapChain, false);
    return true;
}

void DXUTState::DeleteAllSwapChains() {
    if (Gpu::DeviceContext* context = GetImmediateContext())
        context->OMSetRenderTargets(0, nullptr, nullptr);
    swapChains.DeleteAll();
}

// Brings one chain back in line with the settings by taking a single step: switch the display
// mode, resize the target, or rebuild the buffers in the wanted format. If mode, size and format
// already match, nothing is done and the result is true.
bool DXUTState::HandleDeviceReset(DXUTSwapChain& record) {
    const DeviceSettings* current = GetSettings();
    if (!current || !record.swapChain)
        return false;
    Gpu::SwapChainDesc desc;
    record.swapChain->GetDesc(&desc);
    const bool wantWindowed = current->windowed != 0;
    // A window's swap chain is brought back to its own window's size.
    const bool sizeMatches = desc.bufferDesc.width == record.width && desc.bufferDesc.height == record.height;
    const bool formatMatches = static_cast<int32_t>(desc.bufferDesc.format) == current->backBufferFormat;
    Gpu::Result result = Gpu::Results::Ok;
    if (desc.windowed == wantWindowed) {
        if (sizeMatches && !formatMatches) {
            // ResizeBuffers fails while anything still refers to the old buffers, so the record's
            // views and the context's bindings go first.
            record.ReleaseViews();
            if (Gpu::DeviceContext* context = GetImmediateContext())
                context->OMSetRenderTargets(0, nullptr, nullptr);
            uint32_t flags = wantWindowed ? 0 : Gpu::SwapChainFlag::AllowModeSwitch;
            if (GetGdiCompatible())
                flags |= Gpu::SwapChainFlag::GdiCompatible;
            result = record.swapChain->ResizeBuffers(
                static_cast<uint32_t>(current->bufferCount), record.width, record.height,
                static_cast<Gpu::Format>(current->backBufferFormat), flags);
            // The buffers have changed, so the record is read again before views and viewport are
            // built from it.
            UpdateBackBufferDesc(record.window);
            CreateWindowViews(record.window);
        } else if (!sizeMatches) {
            // Starting from the chain's current mode keeps its refresh rate and format; only the
            // size changes. A chain at 1024 by 768 with a record of 800 by 600 asks for 800 by
            // 600.
            Gpu::ModeDesc mode = desc.bufferDesc;
            mode.width = record.width;
            mode.height = record.height;
            result = record.swapChain->ResizeTarget(&mode);
        }
    } else if (!desc.windowed && wantWindowed) {
        result = record.swapChain->SetFullscreenState(false, nullptr);
    } else {
        result = record.swapChain->SetFullscreenState(true, nullptr);
    }
    return Gpu::Succeeded(result);
}

// True means that a present was attempted, not that it succeeded; the outcome is in lastError, and
// a removed device also sets deviceLost.
bool DXUTState::Present(void* window) {
    DXUTSwapChain* record = swapChains.Find(window);
    if (!record || !GetDevice() || !GetImmediateContext() || !record->swapChain)
        return false;
    const DeviceSettings* current = GetSettings();
    const uint32_t syncInterval = current ? static_cast<uint32_t>(current->syncInterval) : 0;
    // While occluded, the test flag asks for the status without showing a frame. Once such a test
    // succeeds, occluded is cleared and the next call presents with the settings' flags again.
    const uint32_t flags =
        GetOccluded() ? Gpu::PresentFlag::Test : (current ? static_cast<uint32_t>(current->presentFlags) : 0);
    const Gpu::Result result = record->swapChain->Present(syncInterval, flags);
    Write(lastError, result);
    // Occlusion is reported as a success code, so it has to be tested before the general success
    // branch, which would clear the flag.
    if (result == Gpu::Results::PresentOccluded) {
        Write(occluded, true);
    } else if (result == Gpu::Results::DeviceReset) {
        const bool reset = HandleDeviceReset(*record);
        // Replaces the reset code stored above, so lastError tells whether the recovery worked.
        Write(lastError, reset ? Gpu::Results::Ok : DeviceError::ResettingDevice);
    } else if (result == Gpu::Results::DeviceRemoved) {
        // Nothing may draw with this device any more; the owner of the device
        // objects recovers (see RenderDeviceDX).
        Write(deviceLost, true);
    } else if (Gpu::Succeeded(result)) {
        Write(occluded, false);
    }
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
