/*
 * Owns the desktop window of the headset mode and the GPU objects the engine renders with there.
 * Open makes the window without a size; CreateDevice then sizes it and builds the device and what
 * depends on it. ReleaseDevice undoes the GPU part and keeps the window, so each new headset
 * session can call CreateDevice again. The running flag ties WindowProc to PumpMessages:
 * destroying the window clears it, which ends the loops that pump.
 */
#include "app/HmdMirrorWindow.h"

#include "app/HmdDepthTarget.h"
#include "app/HmdFailure.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/View.h"
#include "platform/win/MessageLoop.h"

namespace Tovra {
namespace Tool {

namespace {
bool g_refuseNextOpen = false;
constexpr uint32_t kSequentialSwap = 1;
constexpr uint32_t kRenderTargetOutput = 0x20;
}  // namespace

HmdMirrorWindow::HmdMirrorWindow() {}

// The swap chain presents into the window, so the device objects go first. The window may already
// be gone if the user closed it.
HmdMirrorWindow::~HmdMirrorWindow() {
    ReleaseDevice();
    if (IsCreated()) {
        Destroy();
    }
}

void HmdMirrorWindow::RefuseNextOpen(bool refuse) {
    g_refuseNextOpen = refuse;
}

// Reading the flag also clears it, so one request refuses one window and a later Open works again.
bool HmdMirrorWindow::PreCreate(Win::CreateParams&) {
    const bool refuse = g_refuseNextOpen;
    g_refuseNextOpen = false;
    return !refuse;
}

bool HmdMirrorWindow::Open(void* instance, const char* title) {
    moduleInstance = instance;
    running = true;
    Win::CreateParams params;
    params.title = title;
    params.style = Win::Style::OverlappedWindow;
    params.classStyle = Win::ClassStyle::OwnDC;
    params.rect = Win::Rect{0, 0, 0, 0};
    return Create(params);
}

bool HmdMirrorWindow::CreateDevice(int width, int height, uint64_t adapterLuid, bool windowed, int scale) {
    deviceWidth = width;
    deviceHeight = height;
    if (scale <= 0) {
        scale = 1;
    }
    // The client area takes the size; the frame comes on top of it.
    const Win::Rect insets = FrameInsets(Win::Style::OverlappedWindow);
    // Scale shrinks the window and not the buffers. With width 1080, scale 2 and insets of 8 on
    // each side, the window is 540 + 16 = 556 wide while the swap chain stays 1080 wide.
    const int outerWidth = width / scale + insets.left + insets.right;
    const int outerHeight = height / scale + insets.top + insets.bottom;
    if (!SetPlacement(Win::ZOrder::Keep, 0, 0, outerWidth, outerHeight,
                      Win::Place::NoMove | Win::Place::NoZOrder | Win::Place::ShowWindow)) {
        return false;
    }

    Gpu::Factory* factory = nullptr;
    if (Gpu::Failed(Gpu::CreateFactory(&factory))) {
        HmdFail("CreateDXGIFactory1 failed");
    }
    Gpu::Adapter* adapter = nullptr;
    for (uint32_t index = 0;; ++index) {
        Gpu::Adapter* candidate = nullptr;
        if (factory->EnumAdapters(index, &candidate) == Gpu::Results::NotFound || !candidate) {
            break;
        }
        Gpu::AdapterDesc desc;
        candidate->GetDesc(&desc);
        // An id of 0 takes the first adapter. The chosen candidate keeps its reference until the
        // device is made; the others are released as the loop passes them.
        if (adapterLuid == 0 || desc.adapterLuid == adapterLuid) {
            adapter = candidate;
            break;
        }
        candidate->Release();
    }
    // Direct3D requires the Unknown driver type when an adapter is given. With no match the
    // adapter is null, and Hardware selects the default one.
    const Gpu::Result made =
        Gpu::CreateDevice(adapter, adapter ? Gpu::DriverType::Unknown : Gpu::DriverType::Hardware, 0, nullptr,
                          0, &device, nullptr, &context);
    Gpu::SafeRelease(adapter);
    if (Gpu::Failed(made)) {
        HmdFail("D3D11CreateDevice failed");
    }

    Gpu::SwapChainDesc chainDesc;
    chainDesc.bufferDesc.width = static_cast<uint32_t>(width);
    chainDesc.bufferDesc.height = static_cast<uint32_t>(height);
    chainDesc.bufferDesc.format = Gpu::Format::R8G8B8A8Unorm;
    chainDesc.bufferDesc.refreshRate = {0, 1};
    chainDesc.sampleDesc = {1, 0};
    chainDesc.bufferUsage = kRenderTargetOutput;
    chainDesc.bufferCount = 2;
    chainDesc.outputWindow = GetHandle();
    chainDesc.windowed = windowed;
    chainDesc.swapEffect = kSequentialSwap;
    chainDesc.flags = 0;
    const Gpu::Result chainResult = factory->CreateSwapChain(device, &chainDesc, &swapChain);
    factory->Release();
    // Stricter than Failed: a success code other than Ok also ends the process.
    if (chainResult != Gpu::Results::Ok) {
        HmdFail("CreateSwapChain failed");
    }

    swapChain->GetBuffer(0, &backBuffer);
    if (!backBuffer || Gpu::Failed(device->CreateRenderTargetView(backBuffer, nullptr, &backBufferView))) {
        HmdFail("CreateRenderTargetView failed");
    }

    mainDepth.reset(new HmdDepthTarget(device, width, height, 1));
    Gpu::RenderTargetView* targets[1] = {backBufferView};
    context->OMSetRenderTargets(1, targets, mainDepth->GetView());

    Gpu::BufferDesc bufferDesc;
    // Constant buffer sizes must be multiples of 16 bytes; 2000 is 125 * 16. Keep to that when
    // changing the size.
    bufferDesc.byteWidth = kConstantBufferSize;
    bufferDesc.usage = Gpu::Usage::Dynamic;
    bufferDesc.bindFlags = Gpu::Bind::ConstantBuffer;
    bufferDesc.cpuAccessFlags = Gpu::CpuAccess::Write;
    // A failure here does not end the process; the buffer is just not bound to vertex shader slot
    // 0.
    if (Gpu::Succeeded(device->CreateBuffer(&bufferDesc, nullptr, &constantBuffer))) {
        context->VSSetConstantBuffers(0, 1, &constantBuffer);
    }

    Gpu::DxgiDevice* dxgiDevice = nullptr;
    if (Gpu::Failed(device->QueryDxgiDevice(&dxgiDevice))) {
        HmdFail("QueryInterface failed");
    }
    // At most one frame queued on the device.
    dxgiDevice->SetMaximumFrameLatency(1);
    dxgiDevice->Release();
    return true;
}

bool HmdMirrorWindow::PumpMessages() {
    // Plain dispatch, without pre-translation: message-delegate windows rely on it.
    Win::Message message;
    // A quit message is taken off the queue but not dispatched and does not stop the loop; the
    // answer depends on running alone.
    while (Win::PeekMessage(&message)) {
        if (message.message != Win::Msg::Quit) {
            Win::DispatchMessage(message);
        }
    }
    return running;
}

// May run twice, from HmdRelease and again from the destructor, so it has to cope with objects
// that are already gone.
void HmdMirrorWindow::ReleaseDevice() {
    Gpu::SafeRelease(backBuffer);
    Gpu::SafeRelease(backBufferView);
    if (swapChain) {
        // DXGI does not allow a swap chain to be released while it is full screen.
        swapChain->SetFullscreenState(false, nullptr);
        Gpu::SafeRelease(swapChain);
    }
    if (context) {
        // The context holds what is bound to it; nothing of this set may outlive the device.
        context->ClearState();
        Gpu::SafeRelease(context);
    }
    mainDepth.reset();
    Gpu::SafeRelease(constantBuffer);
    Gpu::SafeRelease(device);
}

intptr_t HmdMirrorWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        // The next PumpMessages answers false, and the run loops end on that.
        case Win::Msg::Destroy:
            running = false;
            return 0;
        case Win::Msg::KeyDown:
        case Win::Msg::KeyUp:
            return 0;  // keys do nothing of their own here
        default:
            return DefaultProc(message, wParam, lParam);
    }
}

}  // namespace Tool
}  // namespace Tovra
