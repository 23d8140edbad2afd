#pragma once
// Everything around the desktop device: the settings it was created with, the
// display factory and adapter, the device and its immediate context, the
// default rasterizer state, the per-window swap chains and the adapter
// enumeration. Every field is read and written under the device lock.
#include <cstdint>
#include <memory>
#include <mutex>

#include "render/DXUTSwapChain.h"

namespace Tovra {
namespace Gpu {
class Adapter;
class Device;
class DeviceContext;
class Factory;
class Output;
class RasterizerState;
}  // namespace Gpu
namespace Renderer {

class DeviceEnumeration;
struct DeviceSettings;

// Device codes kept as the last error and shown by ShowDeviceError.
namespace DeviceError {
constexpr int32_t RuntimeMissing = static_cast<int32_t>(0x80040090u);
constexpr int32_t NoDirect3D = static_cast<int32_t>(0x80040901u);
constexpr int32_t NoCompatibleDevices = static_cast<int32_t>(0x80040902u);
constexpr int32_t MediaNotFound = static_cast<int32_t>(0x80040903u);
constexpr int32_t NonZeroRefCount = static_cast<int32_t>(0x80040904u);
constexpr int32_t CreatingDevice = static_cast<int32_t>(0x80040905u);
constexpr int32_t ResettingDevice = static_cast<int32_t>(0x80040906u);
constexpr int32_t CreatingDeviceObjects = static_cast<int32_t>(0x80040907u);
constexpr int32_t ResettingDeviceObjects = static_cast<int32_t>(0x80040908u);
constexpr int32_t DeviceRemoved = static_cast<int32_t>(0x8004090Au);
}  // namespace DeviceError

class DXUTState {
public:
    DXUTState();
    ~DXUTState();
    DXUTState(const DXUTState&) = delete;
    DXUTState& operator=(const DXUTState&) = delete;

    // Device lifecycle.
    bool CreateDevice();
    bool ChangeDevice(const DeviceSettings& newSettings);
    bool CreateDeviceObjects();
    void Cleanup(bool forgetSettings);
    void Shutdown();
    // Finds valid settings again and creates a new device; the windows' swap
    // chains are released and not recreated here.
    bool HandleDeviceRemoved();
    void ShowDeviceError(int32_t code);
    // The text shown for a device code; null for codes that show nothing.
    static const char* DeviceErrorText(int32_t code);

    // The adapter enumeration, created and run on first use.
    DeviceEnumeration* GetEnumeration();
    void DeleteEnumeration();

    // Window swap chains.
    bool CreateWindowSwapChain(void* window, uint32_t width, uint32_t height);
    bool CreateWindowViews(void* window);
    bool BindWindowTarget(void* window);
    void UpdateBackBufferDesc(void* window);
    bool GetSwapChainSize(void* window, uint32_t* width, uint32_t* height);
    bool ResizeWindowSwapChain(void* window, uint32_t width, uint32_t height);
    bool ReleaseWindowSwapChain(void* window);
    bool Present(void* window);
    void DeleteAllSwapChains();

    // Accessors, each taking the device lock for its one read or write.
    Gpu::Factory* GetFactory() const;
    Gpu::Adapter* GetAdapter() const;
    Gpu::Device* GetDevice() const;
    Gpu::DeviceContext* GetImmediateContext() const;
    uint32_t GetFeatureLevel() const;
    int GetOutputCount() const;
    // The current settings, or null before the first creation.
    const DeviceSettings* GetSettings() const;
    int32_t GetLastError() const;
    bool GetOccluded() const;
    bool GetD3D11Available() const;
    bool GetDeviceCreated() const;
    bool GetDeviceCreateCalled() const;
    bool GetDeviceObjectsCreated() const;
    bool GetGdiCompatible() const;
    void SetGdiCompatible(bool value);
    bool GetShowMessageOnError() const;
    void SetShowMessageOnError(bool value);
    // Set when a present found the device removed; cleared by whoever recovers.
    bool GetDeviceLost() const;
    void SetDeviceLost(bool value);
    SwapChainArray& GetSwapChains() { return swapChains; }

private:
    template <class T>
    T Read(const T& field) const {
        std::lock_guard<std::mutex> guard(lock);
        return field;
    }
    template <class T>
    void Write(T& field, T value) {
        std::lock_guard<std::mutex> guard(lock);
        field = value;
    }
    bool EnsureFactory();
    void ReleaseOutputs();
    bool HandleDeviceReset(DXUTSwapChain& record);
    bool MakeSwapChain(void* window, uint32_t width, uint32_t height, Gpu::SwapChain** made);

    mutable std::mutex lock;
    Gpu::Factory* factory = nullptr;
    Gpu::Adapter* adapter = nullptr;
    Gpu::Output** outputs = nullptr;
    int outputCount = 0;
    bool occluded = false;
    bool d3d11Available = false;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* immediateContext = nullptr;
    uint32_t featureLevel = 0;
    Gpu::RasterizerState* rasterizerState = nullptr;
    bool showMessageOnError = true;
    bool deviceCreated = false;
    bool deviceCreateCalled = false;
    bool deviceObjectsCreated = false;
    bool insideDeviceCallback = false;
    bool messageWhenD3D11Missing = true;
    DeviceSettings* settings = nullptr;  // owned
    bool releasingSwapChain = false;
    bool gdiCompatible = false;
    SwapChainArray swapChains;
    DeviceEnumeration* enumeration = nullptr;  // owned
    int32_t lastError = 0;
    bool deviceLost = false;
};

}  // namespace Renderer
}  // namespace Tovra
