#pragma once
// What the machine offers before the desktop device is created: adapters with
// their outputs and display modes, the driver types that make a device and at
// which feature level, and per combination the multisample counts. The best
// combination decides the settings the device is created with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/Factory.h"

namespace Tovra {
namespace Renderer {

class DXUTState;
struct DeviceSettings;
struct AdapterInfo;
struct DeviceInfo;

struct OutputInfo {
    int32_t ordinal = 0;
    Gpu::Output* output = nullptr;  // owned
    Gpu::OutputDesc description;
    std::vector<Gpu::ModeDesc> modes;
    ~OutputInfo();
};

struct DeviceInfo {
    int32_t adapterOrdinal = 0;
    int32_t driverType = 0;
    uint32_t featureLevel = 0;
    bool computeShaders4x = false;
};

struct DeviceCombo {
    int32_t adapterOrdinal = 0;
    int32_t driverType = 0;
    int32_t backBufferFormat = 0;
    bool windowed = false;
    int32_t outputOrdinal = 0;
    std::vector<int32_t> multisampleCounts;
    std::vector<int32_t> multisampleQualities;
    AdapterInfo* adapterInfo = nullptr;
    DeviceInfo* deviceInfo = nullptr;
    OutputInfo* outputInfo = nullptr;  // null for the fallback adapter
};

struct AdapterInfo {
    int32_t ordinal = 0;
    Gpu::AdapterDesc description;
    std::u16string uniqueDescription;
    Gpu::Adapter* adapter = nullptr;  // owned
    bool noAdapter = false;
    std::vector<std::unique_ptr<OutputInfo>> outputs;
    std::vector<std::unique_ptr<DeviceInfo>> devices;
    std::vector<std::unique_ptr<DeviceCombo>> combos;
    ~AdapterInfo();
};

class DeviceEnumeration {
public:
    explicit DeviceEnumeration(DXUTState* state);
    ~DeviceEnumeration();
    DeviceEnumeration(const DeviceEnumeration&) = delete;
    DeviceEnumeration& operator=(const DeviceEnumeration&) = delete;

    Gpu::Result Enumerate();
    // Picks adapter, driver type, output, windowed state, sample count and
    // quality, back-buffer format and (when still 0) the feature level.
    bool FindValidDeviceSettings(DeviceSettings& settings);
    static float RankDeviceCombo(const DeviceCombo& combo, const DeviceSettings& wanted, int* bestModeIndex,
                                 int* sampleIndex);
    static int BitsPerChannel(int32_t format);

    bool HasEnumerated() const { return hasEnumerated; }
    const std::vector<std::unique_ptr<AdapterInfo>>& GetAdapters() const { return adapters; }
    AdapterInfo* FindAdapter(int32_t ordinal) const;

private:
    Gpu::Result EnumerateDevices(AdapterInfo& adapter);
    Gpu::Result EnumerateOutputs(AdapterInfo& adapter);
    Gpu::Result EnumerateDisplayModes(OutputInfo& output);
    Gpu::Result EnumerateDeviceCombos(AdapterInfo& adapter);
    void EnumerateFallbackCombos(AdapterInfo& adapter);
    void BuildMultisampleList(DeviceCombo& combo);
    void MakeUniqueDescriptions();

    DXUTState* state;
    bool hasEnumerated = false;
    std::vector<std::unique_ptr<AdapterInfo>> adapters;
};

}  // namespace Renderer
}  // namespace Tovra
