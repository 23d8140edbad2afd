#pragma once
// The display side: a factory listing adapters and their outputs (from the
// system description, see SystemDescription.h) and making swap chains.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class Device;
class SwapChain;
struct AdapterDescription;
struct OutputDescription;

struct Rational {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

struct ModeDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    Rational refreshRate;
    Format format = Format::Unknown;
    uint32_t scanlineOrdering = 0;
    uint32_t scaling = 0;
};

namespace AdapterFlag {
constexpr uint32_t Software = 0x2;
}

struct AdapterDesc {
    char16_t description[128] = {};
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint64_t dedicatedSystemMemory = 0;
    uint64_t sharedSystemMemory = 0;
    uint32_t flags = 0;
    uint64_t adapterLuid = 0;  // locally unique id, stable for the process
};

struct OutputDesc {
    char16_t deviceName[32] = {};
    Rect desktopCoordinates;
    bool attachedToDesktop = false;
    uint32_t rotation = 1;
    void* monitor = nullptr;
};

namespace EnumModes {
constexpr uint32_t Interlaced = 1;
constexpr uint32_t Scaling = 2;
}  // namespace EnumModes

class Output : public Object {
public:
    Result GetDesc(OutputDesc* desc) const;
    // With modes null, count receives the number of modes. Otherwise up to
    // *count modes are written; MoreData when there were more.
    Result GetDisplayModeList(Format format, uint32_t flags, uint32_t* count, ModeDesc* modes) const;

private:
    friend class Adapter;
    explicit Output(const OutputDescription& description);
    ~Output() override;
    OutputDescription* description_;
};

class Adapter : public Object {
public:
    Result GetDesc(AdapterDesc* desc) const;
    Result EnumOutputs(uint32_t index, Output** output) const;

    // Layer internals.
    const AdapterDescription& Description() const { return *description_; }
    uint32_t Ordinal() const { return ordinal_; }

private:
    friend class Factory;
    friend Result CreateDevice(Adapter*, DriverType, uint32_t, const uint32_t*, uint32_t, Device**, uint32_t*,
                               class DeviceContext**);
    Adapter(const AdapterDescription& description, uint32_t ordinal);
    ~Adapter() override;
    AdapterDescription* description_;
    uint32_t ordinal_;
};

namespace SwapChainFlag {
constexpr uint32_t AllowModeSwitch = 2;
constexpr uint32_t GdiCompatible = 4;
}  // namespace SwapChainFlag

namespace PresentFlag {
constexpr uint32_t Test = 1;
}

struct SwapChainDesc {
    ModeDesc bufferDesc;
    SampleDesc sampleDesc;
    uint32_t bufferUsage = 0x20;
    uint32_t bufferCount = 1;
    WindowHandle outputWindow = nullptr;
    bool windowed = true;
    uint32_t swapEffect = 0;
    uint32_t flags = 0;
};

class Factory : public Object {
public:
    Result EnumAdapters(uint32_t index, Adapter** adapter) const;
    // A width or height of 0 takes the window's client size (640 x 480 when the
    // window system does not know the window).
    Result CreateSwapChain(Device* device, const SwapChainDesc* desc, SwapChain** swapChain);

private:
    friend Result CreateFactory(Factory** factory);
    Factory() = default;
};

// Fails with RuntimeMissing when the system description says the runtime is absent.
Result CreateFactory(Factory** factory);

}  // namespace Gpu
}  // namespace Tovra
