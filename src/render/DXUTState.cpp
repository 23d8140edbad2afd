/*
 * Creates, replaces and tears down the graphics device together with its factory, adapter,
 * outputs, immediate context and settings. CreateDevice and HandleDeviceRemoved both end in
 * ChangeDevice, which installs validated settings, cleans up the old device and builds the new
 * one. Failures are stored as the last error and may be shown in a message box. Cleanup undoes a
 * complete device as well as one whose setup stopped halfway. State fields go through Read and
 * Write, or are changed in groups under the mutex.
 */
#include "render/DXUTState.h"

#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SwapChain.h"
#include "render/DeviceEnumeration.h"
#include "render/DeviceSettings.h"

namespace Tovra {
namespace Renderer {

namespace {

constexpr int32_t kIconError = 0x10;
constexpr int32_t kIconWarning = 0x30;
constexpr uint32_t kSdkVersion = 7;

// Message boxes go to the logger and to the alert handler, which answers them
// (automatically in headless runs).
void ShowMessage(const char* caption, const char* text, int32_t flags) {
    Debugger::Log("%s: %s", caption, text);
    Debugger::AlertWithFlags(flags, "%s", text);
}

// The runtime is part of this program; the layer reports it missing when the
// machine offers no usable GL.
Gpu::Result DynamicCreateFactory(Gpu::Factory** factory) {
    // Turns the runtime's own missing code into the device layer's code, which CreateDevice tests
    // for; other results pass through unchanged.
    const Gpu::Result result = Gpu::CreateFactory(factory);
    return result == Gpu::Results::RuntimeMissing ? DeviceError::RuntimeMissing : result;
}

Gpu::Result DynamicCreateDevice(Gpu::Adapter* adapter, Gpu::DriverType type, uint32_t flags,
                                const uint32_t* levels, uint32_t levelCount, uint32_t sdkVersion,
                                Gpu::Device** device, uint32_t* level, Gpu::DeviceContext** context) {
    (void)sdkVersion;
    // The SDK version is accepted but not forwarded.
    const Gpu::Result result =
        Gpu::CreateDevice(adapter, type, flags, levels, levelCount, device, level, context);
    return result == Gpu::Results::RuntimeMissing ? DeviceError::RuntimeMissing : result;
}

}  // namespace

DXUTState::DXUTState() {}

DXUTState::~DXUTState() {
    swapChains.DeleteAll();
    delete enumeration;
    enumeration = nullptr;
    Shutdown();
    // Already null if Shutdown found a device, because Cleanup(true) deletes the settings;
    // otherwise they are freed here.
    delete settings;
    settings = nullptr;
}

const char* DXUTState::DeviceErrorText(int32_t code) {
    switch (code) {
        case DeviceError::NoDirect3D:
            return "Could not initialize Direct3D 11. ";
        case DeviceError::NoCompatibleDevices:
            return "Could not find any compatible Direct3D devices.";
        case DeviceError::MediaNotFound:
            return "Could not find required media.";
        case DeviceError::NonZeroRefCount:
            return "The Direct3D device has a non-zero reference count, meaning some objects were not "
                   "released.";
        case DeviceError::CreatingDevice:
            return "Failed creating the Direct3D device.";
        case DeviceError::ResettingDevice:
            return "Failed resetting the Direct3D device.";
        case DeviceError::CreatingDeviceObjects:
            return "An error occurred in the device create callback function.";
        case DeviceError::ResettingDeviceObjects:
            return "An error occurred in the device reset callback function.";
        case DeviceError::DeviceRemoved:
            return "The Direct3D device was removed.";
        // Codes without a text give null, and ShowDeviceError then stays silent. RuntimeMissing
        // has no case here; CreateDevice shows its own message for it.
        default:
            return nullptr;
    }
}

void DXUTState::ShowDeviceError(int32_t code) {
    const char* text = DeviceErrorText(code);
    if (!text || !GetShowMessageOnError())
        return;
    ShowMessage("DXUT Application", text, kIconError);
}

bool DXUTState::EnsureFactory() {
    if (GetFactory())
        return true;
    Gpu::Factory* made = nullptr;
    const Gpu::Result result = DynamicCreateFactory(&made);
    // A successful result with a null factory counts as failure too. Whatever the cause, the error
    // recorded is RuntimeMissing.
    if (Gpu::Failed(result) || !made) {
        Write(d3d11Available, false);
        Write(lastError, DeviceError::RuntimeMissing);
        return false;
    }
    Write(factory, made);
    Write(d3d11Available, true);
    return true;
}

bool DXUTState::CreateDevice() {
    // Cleanup sets this flag while views are released, so a call made from there reports success
    // without starting a second device change.
    if (Read(insideDeviceCallback))
        return true;
    Write(deviceCreateCalled, true);
    DeviceSettings defaults;
    // Only a lower bound is requested; ChangeDevice lets the enumeration adjust the settings
    // before they are used.
    defaults.minimumFeatureLevel = static_cast<int32_t>(Gpu::FeatureLevel::Level10_0);
    const bool result = ChangeDevice(defaults);
    if (!result && GetLastError() == DeviceError::RuntimeMissing && Read(messageWhenD3D11Missing))
        ShowMessage("Error", "Direct3D 11 components were not found.", kIconWarning);
    return result;
}

// Replaces the device and its settings. The old settings object stays allocated until the attempt
// is over, and is deleted on success and failure alike once a factory exists.
bool DXUTState::ChangeDevice(const DeviceSettings& newSettings) {
    if (!EnsureFactory())
        return false;
    DeviceSettings* previous = Read(settings);
    DeviceSettings* current = new DeviceSettings(newSettings);
    Write(settings, current);
    GetEnumeration()->FindValidDeviceSettings(*current);

    // Passes false because the new settings are already installed, and Cleanup(true) would delete
    // them.
    if (GetDevice())
        Cleanup(false);

    // On failure Cleanup(true) takes down a device that was stored before a later step failed. If
    // none was stored, it returns at once.
    if (!CreateDeviceObjects()) {
        delete previous;
        Cleanup(true);
        ShowDeviceError(GetLastError());
        return false;
    }
    delete previous;
    Write(deviceCreated, true);
    return true;
}

// Builds the device from the installed settings. It returns false with the last error set and
// leaves stored objects for the caller to clean up; the ones still held in locals are released
// here.
bool DXUTState::CreateDeviceObjects() {
    if (!EnsureFactory())
        return false;
    const DeviceSettings& wanted = *Read(settings);
    Gpu::Factory* currentFactory = GetFactory();

    Gpu::Adapter* explicitAdapter = nullptr;
    // Only the hardware driver type is tied to an adapter by ordinal; other types go on with a
    // null adapter.
    if (wanted.driverType == static_cast<int32_t>(Gpu::DriverType::Hardware)) {
        const Gpu::Result result =
            currentFactory->EnumAdapters(static_cast<uint32_t>(wanted.adapterOrdinal), &explicitAdapter);
        if (Gpu::Failed(result) || !explicitAdapter) {
            Write(lastError, Gpu::Failed(result) ? result : Gpu::Results::Fail);
            return false;
        }
    }

    const uint32_t level = static_cast<uint32_t>(wanted.deviceFeatureLevel);
    Gpu::Device* made = nullptr;
    Gpu::DeviceContext* context = nullptr;
    uint32_t achieved = 0;
    // Follows the Direct3D 11 rule that an explicit adapter goes with driver type Unknown. A
    // Hardware request with adapter 0 is therefore passed as that adapter plus Unknown.
    const Gpu::DriverType type =
        explicitAdapter ? Gpu::DriverType::Unknown : static_cast<Gpu::DriverType>(wanted.driverType);
    Gpu::Result result =
        DynamicCreateDevice(explicitAdapter, type, static_cast<uint32_t>(wanted.creationFlags), &level, 1,
                            kSdkVersion, &made, &achieved, &context);
    // If the chosen adapter fails, one more attempt leaves the choice to the runtime. The steps
    // below rely on explicitAdapter being null after this release.
    if (Gpu::Failed(result) && explicitAdapter) {
        Gpu::SafeRelease(explicitAdapter);
        result = DynamicCreateDevice(nullptr, Gpu::DriverType::Hardware,
                                     static_cast<uint32_t>(wanted.creationFlags), &level, 1, kSdkVersion,
                                     &made, &achieved, &context);
    }
    if (Gpu::Failed(result) || !made || !context) {
        Gpu::SafeRelease(context);
        Gpu::SafeRelease(made);
        Gpu::SafeRelease(explicitAdapter);
        Write(lastError, DeviceError::CreatingDevice);
        return false;
    }
    // When no explicit adapter is left, the device is asked for its own. Either way the reference
    // ends up in the adapter field, and Cleanup releases it.
    Gpu::Adapter* deviceAdapter = explicitAdapter;
    if (!deviceAdapter)
        made->GetAdapter(&deviceAdapter);

    // Stored before the remaining steps, so that a failure below is cleaned up
    // like any other device.
    {
        // A std::mutex is not recursive, so nothing inside this block may lock it again.
        std::lock_guard<std::mutex> guard(lock);
        adapter = deviceAdapter;
        device = made;
        immediateContext = context;
        featureLevel = achieved;
    }

    Gpu::RasterizerDesc rasterizer;
    rasterizer.fillMode = Gpu::FillMode::Solid;
    rasterizer.cullMode = Gpu::CullMode::Back;
    rasterizer.frontCounterClockwise = false;
    rasterizer.depthClipEnable = true;
    rasterizer.scissorEnable = false;
    rasterizer.multisampleEnable = true;
    rasterizer.antialiasedLineEnable = false;
    Gpu::RasterizerState* state = nullptr;
    result = made->CreateRasterizerState(&rasterizer, &state);
    if (Gpu::Failed(result)) {
        Write(lastError, result);
        return false;
    }
    // Stored before the outputs are enumerated, so a failure there still lets Cleanup release it.
    Write(rasterizerState, state);
    context->RSSetState(state);

    if (deviceAdapter) {
        std::vector<Gpu::Output*> found;
        // Asks for outputs 0, 1, 2 and so on until NotFound, which is the normal end. Any other
        // failure releases those collected so far, as they are not yet in a field that Cleanup
        // knows.
        for (uint32_t i = 0;; ++i) {
            Gpu::Output* output = nullptr;
            result = deviceAdapter->EnumOutputs(i, &output);
            if (result == Gpu::Results::NotFound)
                break;
            if (Gpu::Failed(result)) {
                for (Gpu::Output* o : found)
                    o->Release();
                Write(lastError, result);
                return false;
            }
            found.push_back(output);
        }
        std::lock_guard<std::mutex> guard(lock);
        outputCount = static_cast<int>(found.size());
        // An adapter without outputs leaves a null array and a count of 0, which still counts as
        // success.
        outputs = outputCount ? new Gpu::Output*[outputCount] : nullptr;
        for (int i = 0; i < outputCount; ++i)
            outputs[i] = found[i];
    }
    Write(deviceObjectsCreated, true);
    return true;
}

void DXUTState::ReleaseOutputs() {
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < outputCount; ++i)
        Gpu::SafeRelease(outputs[i]);
    delete[] outputs;
    outputs = nullptr;
    outputCount = 0;
}

// Takes the device down from the outside in: state and bindings, views, swap chains, outputs,
// adapter and context, then the device itself. Without a device it does nothing, not even forget
// the settings.
void DXUTState::Cleanup(bool forgetSettings) {
    Gpu::Device* current = GetDevice();
    if (!current)
        return;
    Gpu::RasterizerState* state = Read(rasterizerState);
    Gpu::SafeRelease(state);
    Write(rasterizerState, static_cast<Gpu::RasterizerState*>(nullptr));

    Gpu::DeviceContext* context = GetImmediateContext();
    if (context) {
        // Unbinds everything and submits pending work, because Direct3D 11 may put off destroying
        // objects that are still bound or queued.
        context->ClearState();
        context->Flush();
    }

    Write(insideDeviceCallback, true);
    for (int i = swapChains.GetCount() - 1; i >= 0; --i)
        swapChains[i]->ReleaseViews();
    Write(deviceObjectsCreated, false);
    Write(insideDeviceCallback, false);

    Write(releasingSwapChain, true);
    for (int i = swapChains.GetCount() - 1; i >= 0; --i) {
        DXUTSwapChain* record = swapChains[i];
        // DXGI requires a swap chain to leave fullscreen before it is released.
        if (record->swapChain)
            record->swapChain->SetFullscreenState(false, nullptr);
        Gpu::SafeRelease(record->swapChain);
    }
    Write(releasingSwapChain, false);

    ReleaseOutputs();
    {
        std::lock_guard<std::mutex> guard(lock);
        Gpu::SafeRelease(adapter);
        Gpu::SafeRelease(immediateContext);
        // The field is cleared before the last release, which goes through the local pointer, so
        // GetDevice() no longer hands out a device about to go.
        device = nullptr;
        featureLevel = 0;
    }
    // Release returns the references left. Anything but 0 means some object still holds the
    // device, and this is reported without stopping the cleanup.
    if (current->Release() != 0)
        ShowDeviceError(DeviceError::NonZeroRefCount);

    if (forgetSettings) {
        DeviceSettings* old = Read(settings);
        // Cleared before the delete so that GetSettings() does not return a freed object.
        Write(settings, static_cast<DeviceSettings*>(nullptr));
        delete old;
    }
    for (int i = 0; i < swapChains.GetCount(); ++i)
        swapChains[i]->ClearBackBufferDesc();
    Write(deviceCreated, false);
    Write(deviceCreateCalled, false);
}

// The device goes before the factory. EnsureFactory makes a new factory if a device is wanted
// afterwards.
void DXUTState::Shutdown() {
    if (GetDevice())
        Cleanup(true);
    Gpu::Factory* old = Read(factory);
    Write(factory, static_cast<Gpu::Factory*>(nullptr));
    Gpu::SafeRelease(old);
}

bool DXUTState::HandleDeviceRemoved() {
    const DeviceSettings* current = GetSettings();
    // Works on a copy, because ChangeDevice deletes the installed settings. With none installed it
    // starts from the defaults.
    DeviceSettings again = current ? *current : DeviceSettings();
    GetEnumeration()->FindValidDeviceSettings(again);
    return ChangeDevice(again);
}

// Created and run on first use, then reused until DeleteEnumeration drops it; the next call after
// that enumerates afresh.
DeviceEnumeration* DXUTState::GetEnumeration() {
    DeviceEnumeration* current = Read(enumeration);
    if (!current) {
        current = new DeviceEnumeration(this);
        Write(enumeration, current);
    }
    if (!current->HasEnumerated())
        current->Enumerate();
    return current;
}

void DXUTState::DeleteEnumeration() {
    DeviceEnumeration* old = Read(enumeration);
    Write(enumeration, static_cast<DeviceEnumeration*>(nullptr));
    delete old;
}

// Like the other pointer getters, returns the stored pointer without adding a reference, so
// callers must not release it.
Gpu::Factory* DXUTState::GetFactory() const {
    return Read(factory);
}
Gpu::Adapter* DXUTState::GetAdapter() const {
    return Read(adapter);
}
Gpu::Device* DXUTState::GetDevice() const {
    return Read(device);
}
Gpu::DeviceContext* DXUTState::GetImmediateContext() const {
    return Read(immediateContext);
}
uint32_t DXUTState::GetFeatureLevel() const {
    return Read(featureLevel);
}
int DXUTState::GetOutputCount() const {
    return Read(outputCount);
}
// The pointer is valid until the next ChangeDevice or full cleanup; copy the settings to keep them
// longer.
const DeviceSettings* DXUTState::GetSettings() const {
    return Read(settings);
}
// A successful device change does not reset this code, so look at it only after a call has failed.
int32_t DXUTState::GetLastError() const {
    return Read(lastError);
}
bool DXUTState::GetOccluded() const {
    return Read(occluded);
}
bool DXUTState::GetD3D11Available() const {
    return Read(d3d11Available);
}
bool DXUTState::GetDeviceCreated() const {
    return Read(deviceCreated);
}
bool DXUTState::GetDeviceCreateCalled() const {
    return Read(deviceCreateCalled);
}
bool DXUTState::GetDeviceObjectsCreated() const {
    return Read(deviceObjectsCreated);
}
bool DXUTState::GetGdiCompatible() const {
    return Read(gdiCompatible);
}
void DXUTState::SetGdiCompatible(bool value) {
    Write(gdiCompatible, value);
}
bool DXUTState::GetShowMessageOnError() const {
    return Read(showMessageOnError);
}
void DXUTState::SetShowMessageOnError(bool value) {
    Write(showMessageOnError, value);
}
bool DXUTState::GetDeviceLost() const {
    return Read(deviceLost);
}
void DXUTState::SetDeviceLost(bool value) {
    Write(deviceLost, value);
}

}  // namespace Renderer
}  // namespace Tovra
