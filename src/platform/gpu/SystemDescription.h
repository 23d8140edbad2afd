#pragma once
// What the machine offers the display side, as data: adapters with their
// outputs and modes, the software (WARP) adapter and which driver types can
// make a device. Tests replace it to exercise the engine's adapter ranking;
// the switches below inject results that real hardware produces rarely.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/Factory.h"

namespace Tovra {
namespace Gpu {

struct OutputDescription {
    std::u16string deviceName;
    Rect desktop;
    std::vector<ModeDesc> modes;
    // GetDisplayModeList answers NotCurrentlyAvailable (as in a remote session).
    bool modesUnavailable = false;
};

struct AdapterDescription {
    std::u16string description;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint64_t dedicatedVideoMemory = 0;
    bool software = false;
    bool canCreateDevice = true;
    uint64_t luid = 0;  // what a headset runtime names its adapter by
    std::vector<OutputDescription> outputs;
};

struct SystemDescription {
    bool runtimeAvailable = true;
    std::vector<AdapterDescription> adapters;  // what the factory enumerates
    AdapterDescription warpAdapter;            // the adapter of Warp devices
    // Highest feature level each driver type reaches; 0: it cannot make a device.
    uint32_t hardwareLevel = FeatureLevel::Level11_0;
    uint32_t warpLevel = FeatureLevel::Level11_0;
    uint32_t referenceLevel = 0;
    std::vector<uint32_t> sampleCounts = {1, 4};
    bool computeShaders4x = true;
};

// One hardware adapter with one output, and a software adapter without outputs.
SystemDescription DefaultSystemDescription();
void SetSystemDescription(const SystemDescription& description);
const SystemDescription& CurrentSystemDescription();
void ResetSystemDescription();

namespace TestSwitches {
// Queues a result for a coming Present (first in, first out); the frame is not shown.
void InjectPresentResult(Result result);
void ClearInjectedPresentResults();
// Pads the row pitch reported by Map(WRITE_DISCARD) of dynamic textures.
void SetDynamicRowPitchPadding(uint32_t bytes);
uint32_t DynamicRowPitchPadding();
// Makes the next creations of that kind fail until switched off (ResetSystemDescription clears them).
enum class Failure { SwapChain, RenderTargetView, DxgiDeviceQuery };
void SetFailure(Failure failure, bool fail);
bool IsFailing(Failure failure);
}  // namespace TestSwitches

// Layer internal: takes the next injected present result, if any.
bool TakeInjectedPresentResult(Result* result);

}  // namespace Gpu
}  // namespace Tovra
