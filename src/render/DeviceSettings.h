#pragma once
// The settings the desktop device is created with. The fields from the
// back-buffer width to the swap-chain flags describe every window's swap chain.
#include <cstdint>

namespace Tovra {
namespace Renderer {

struct DeviceSettings {
    int32_t apiSelector = 0;  // 0: Direct3D 11
    int32_t minimumFeatureLevel = 0;
    int32_t adapterOrdinal = 0;
    int32_t driverType = 1;  // hardware
    int32_t outputOrdinal = 0;
    int32_t backBufferWidth = 640;
    int32_t backBufferHeight = 480;
    int32_t refreshNumerator = 60;
    int32_t refreshDenominator = 1;
    int32_t backBufferFormat = 29;  // R8G8B8A8_UNORM_SRGB
    int32_t scanlineOrdering = 0;
    int32_t scaling = 0;
    int32_t sampleCount = 1;
    int32_t sampleQuality = 0;
    int32_t bufferUsage = 0x20;  // render-target output
    int32_t bufferCount = 2;
    void* outputWindow = nullptr;  // the device state has no window of its own
    int32_t windowed = 1;
    int32_t swapEffect = 0;      // discard
    int32_t swapChainFlags = 2;  // allow mode switch
    int32_t creationFlags = 0;
    int32_t syncInterval = 0;
    int32_t presentFlags = 0;
    bool autoCreateDepthStencil = true;
    int32_t depthStencilFormat = 45;  // D24_UNORM_S8_UINT
    int32_t deviceFeatureLevel = 0;   // 0: chosen by the enumeration
};

}  // namespace Renderer
}  // namespace Tovra
