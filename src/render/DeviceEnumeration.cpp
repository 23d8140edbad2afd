/*
 * Finds out what the machine's display adapters can do and turns a wished-for device setup into
 * one they offer. Enumerate walks the adapters, their devices, outputs and display modes, then
 * multiplies these into combos, each with its usable multisample counts. FindValidDeviceSettings
 * later scores the combos of the wanted adapter and writes the best one back into the settings, so
 * it needs an earlier Enumerate to change anything. The combos point into the adapter's device and
 * output lists, which therefore must not be shortened while combos exist.
 */
#include "render/DeviceEnumeration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/DXUTState.h"
#include "render/DeviceSettings.h"

namespace Tovra {
namespace Renderer {

namespace {

// The device state never runs in gamma-correct mode, so the plain format comes first.
const int32_t backBufferFormats[] = {28, 29, 10, 24};
// Must equal the number of entries in backBufferFormats, since EnumerateDisplayModes indexes that
// table by it.
constexpr int kFormatCount = 4;

// Ordered from highest to lowest: Direct3D takes the first level of the list that the driver
// supports, so a device reports the best it can do.
const uint32_t enumerationLevels[] = {Gpu::FeatureLevel::Level11_0, Gpu::FeatureLevel::Level10_1,
                                      Gpu::FeatureLevel::Level10_0, Gpu::FeatureLevel::Level9_3,
                                      Gpu::FeatureLevel::Level9_2,  Gpu::FeatureLevel::Level9_1};

const Gpu::DriverType enumeratedDriverTypes[] = {Gpu::DriverType::Hardware, Gpu::DriverType::Warp,
                                                 Gpu::DriverType::Reference};

constexpr uint32_t kModeRoom = 512;

// This system never runs in a remote session.
bool IsRemoteSession() {
    return false;
}

// Stops at the first zero, at limit or at 128 characters, whichever comes first, so a description
// without a terminator is not read past its end.
std::u16string DescriptionText(const Gpu::AdapterDesc& desc, size_t limit) {
    std::u16string text;
    for (size_t i = 0; i < 128 && i < limit && desc.description[i]; ++i)
        text.push_back(desc.description[i]);
    return text;
}

bool HasModeOfFormat(const OutputInfo& output, int32_t format) {
    for (const Gpu::ModeDesc& mode : output.modes) {
        if (static_cast<int32_t>(mode.format) == format)
            return true;
    }
    return false;
}

}  // namespace

OutputInfo::~OutputInfo() {
    Gpu::SafeRelease(output);
}

AdapterInfo::~AdapterInfo() {
    // Combos go first because they hold plain pointers to the outputs and devices; the adapter
    // goes last, after the outputs obtained from it.
    combos.clear();
    outputs.clear();
    devices.clear();
    Gpu::SafeRelease(adapter);
}

DeviceEnumeration::DeviceEnumeration(DXUTState* state) : state(state) {}

DeviceEnumeration::~DeviceEnumeration() {}

// The pointer belongs to this object and becomes invalid at the next Enumerate, which clears the
// list. An unknown ordinal gives null.
AdapterInfo* DeviceEnumeration::FindAdapter(int32_t ordinal) const {
    for (const auto& info : adapters) {
        if (info->ordinal == ordinal)
            return info.get();
    }
    return nullptr;
}

Gpu::Result DeviceEnumeration::Enumerate() {
    Gpu::Factory* factory = state->GetFactory();
    if (!factory)
        return Gpu::Results::Fail;
    // Set before any adapter is looked at, so it holds even when the search finds none. Without a
    // factory the flag and the old list stay untouched.
    hasEnumerated = true;
    adapters.clear();

    // Ordinals run upwards until the factory has no further adapter. A rejected adapter leaves a
    // gap, so an ordinal is not an index into adapters.
    for (uint32_t ordinal = 0;; ++ordinal) {
        Gpu::Adapter* adapter = nullptr;
        if (Gpu::Failed(factory->EnumAdapters(ordinal, &adapter)) || !adapter)
            break;
        auto info = std::make_unique<AdapterInfo>();
        info->ordinal = static_cast<int32_t>(ordinal);
        // From here info owns the adapter, so each continue below releases it through the
        // destructor.
        info->adapter = adapter;
        adapter->GetDesc(&info->description);
        if (Gpu::Failed(EnumerateDevices(*info)) || Gpu::Failed(EnumerateOutputs(*info)) ||
            info->outputs.empty())
            continue;
        if (Gpu::Failed(EnumerateDeviceCombos(*info)))
            continue;
        adapters.push_back(std::move(info));
    }

    // When no adapter qualified, one entry without adapter and outputs takes their place, so that
    // windowed combos can still be offered on a machine with no display.
    if (adapters.empty()) {
        auto info = std::make_unique<AdapterInfo>();
        info->noAdapter = true;
        if (Gpu::Succeeded(EnumerateDevices(*info))) {
            EnumerateFallbackCombos(*info);
            adapters.push_back(std::move(info));
        }
    }
    MakeUniqueDescriptions();
    return Gpu::Results::Ok;
}

// One pair of equal names is enough to give every adapter its ordinal as a suffix: two cards named
// X become X (#0) and X (#1), and a third named Y becomes Y (#2).
void DeviceEnumeration::MakeUniqueDescriptions() {
    bool duplicates = false;
    for (size_t i = 0; i < adapters.size() && !duplicates; ++i) {
        for (size_t j = i + 1; j < adapters.size(); ++j) {
            if (DescriptionText(adapters[i]->description, 128) ==
                DescriptionText(adapters[j]->description, 128)) {
                duplicates = true;
                break;
            }
        }
    }
    for (auto& info : adapters) {
        info->uniqueDescription = DescriptionText(info->description, 99);
        if (duplicates) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " (#%d)", info->ordinal);
            for (const char* c = suffix; *c; ++c)
                info->uniqueDescription.push_back(static_cast<char16_t>(*c));
            if (info->uniqueDescription.size() > 127)
                info->uniqueDescription.resize(127);
        }
    }
}

Gpu::Result DeviceEnumeration::EnumerateDevices(AdapterInfo& adapter) {
    const DeviceSettings* current = state->GetSettings();
    const uint32_t minimumLevel = current ? static_cast<uint32_t>(current->minimumFeatureLevel) : 0;

    for (Gpu::DriverType type : enumeratedDriverTypes) {
        Gpu::Device* device = nullptr;
        Gpu::DeviceContext* context = nullptr;
        uint32_t level = 0;
        const Gpu::Result result =
            Gpu::CreateDevice(nullptr, type, 0, enumerationLevels, 6, &device, &level, &context);
        // Success alone is not enough: a device below the minimum level is refused too. A refused
        // driver type is just skipped, so the result is Ok even when the device list stays empty.
        if (Gpu::Failed(result) || !device || level < minimumLevel) {
            Gpu::SafeRelease(context);
            Gpu::SafeRelease(device);
            continue;
        }
        auto info = std::make_unique<DeviceInfo>();
        info->adapterOrdinal = adapter.ordinal;
        info->driverType = static_cast<int32_t>(type);
        info->featureLevel = level;
        // The adapter enumerated above stays this entry's adapter: the device was
        // made without one, and its own (for WARP the software adapter, which has
        // no outputs) must not replace it.
        device->CheckComputeShaders4x(&info->computeShaders4x);
        Gpu::SafeRelease(context);
        Gpu::SafeRelease(device);
        adapter.devices.push_back(std::move(info));
    }
    return Gpu::Results::Ok;
}

Gpu::Result DeviceEnumeration::EnumerateOutputs(AdapterInfo& adapter) {
    if (!adapter.adapter)
        return Gpu::Results::Ok;
    for (uint32_t ordinal = 0;; ++ordinal) {
        Gpu::Output* output = nullptr;
        const Gpu::Result result = adapter.adapter->EnumOutputs(ordinal, &output);
        // NotFound is the normal end of the list. Any other failure is passed on, and Enumerate
        // then drops the adapter.
        if (result == Gpu::Results::NotFound)
            return Gpu::Results::Ok;
        if (Gpu::Failed(result))
            return result;
        auto info = std::make_unique<OutputInfo>();
        info->ordinal = static_cast<int32_t>(ordinal);
        info->output = output;
        output->GetDesc(&info->description);
        EnumerateDisplayModes(*info);
        if (!info->modes.empty())
            adapter.outputs.push_back(std::move(info));
    }
}

Gpu::Result DeviceEnumeration::EnumerateDisplayModes(OutputInfo& output) {
    for (int f = 0; f < kFormatCount; ++f) {
        const auto format = static_cast<Gpu::Format>(backBufferFormats[f]);
        std::vector<Gpu::ModeDesc> modes(kModeRoom);
        uint32_t count = kModeRoom;
        Gpu::Result result =
            output.output->GetDisplayModeList(format, Gpu::EnumModes::Scaling, &count, modes.data());
        // The list was longer than the room: ask for the number alone with a null array, size the
        // vector to it, and ask again. With 700 modes the first call fails at 512 and the third
        // fills 700.
        if (result == Gpu::Results::MoreData) {
            count = 0;
            result = output.output->GetDisplayModeList(format, Gpu::EnumModes::Scaling, &count, nullptr);
            if (Gpu::Succeeded(result)) {
                modes.assign(count, Gpu::ModeDesc());
                result =
                    output.output->GetDisplayModeList(format, Gpu::EnumModes::Scaling, &count, modes.data());
            }
        }
        if (result == Gpu::Results::NotCurrentlyAvailable && f == 0 && IsRemoteSession()) {
            Gpu::ModeDesc mode;
            mode.width = static_cast<uint32_t>(output.description.desktopCoordinates.right -
                                               output.description.desktopCoordinates.left);
            mode.height = static_cast<uint32_t>(output.description.desktopCoordinates.bottom -
                                                output.description.desktopCoordinates.top);
            mode.format = Gpu::Format::R8G8B8A8Unorm;
            mode.refreshRate = {60, 1};
            mode.scanlineOrdering = 1;
            mode.scaling = 1;
            output.modes.push_back(mode);
            result = Gpu::Results::Ok;
            count = 0;
        }
        // NotFound ends the search for the remaining formats as well, while other failures just
        // move on to the next format.
        if (result == Gpu::Results::NotFound)
            break;
        if (Gpu::Succeeded(result)) {
            if (count > modes.size())
                count = static_cast<uint32_t>(modes.size());
            output.modes.insert(output.modes.end(), modes.begin(), modes.begin() + count);
        }
        // Only the first format is asked for unless it yields nothing.
        if (f == 0 && !output.modes.empty())
            break;
    }
    return Gpu::Results::Ok;
}

Gpu::Result DeviceEnumeration::EnumerateDeviceCombos(AdapterInfo& adapter) {
    // The product of outputs, devices, formats and both window modes, less the formats the output
    // has no mode for. One output with modes of a single format and three devices gives 1 x 3 x 1
    // x 2 = 6 combos.
    for (auto& output : adapter.outputs) {
        for (auto& device : adapter.devices) {
            for (int32_t format : backBufferFormats) {
                for (bool windowed : {false, true}) {
                    if (!HasModeOfFormat(*output, format))
                        continue;
                    auto combo = std::make_unique<DeviceCombo>();
                    combo->adapterOrdinal = device->adapterOrdinal;
                    combo->driverType = device->driverType;
                    combo->backBufferFormat = format;
                    combo->windowed = windowed;
                    combo->outputOrdinal = output->ordinal;
                    // Plain pointers: they stay valid because adapter, device and output entries
                    // are each held by unique_ptr, so moving the owners into their lists does not
                    // move the objects.
                    combo->adapterInfo = &adapter;
                    combo->deviceInfo = device.get();
                    combo->outputInfo = output.get();
                    BuildMultisampleList(*combo);
                    adapter.combos.push_back(std::move(combo));
                }
            }
        }
    }
    return Gpu::Results::Ok;
}

// No display mode is known here, so every format is offered, and only windowed. outputInfo is not
// set, which is why RankDeviceCombo and FindValidDeviceSettings test it.
void DeviceEnumeration::EnumerateFallbackCombos(AdapterInfo& adapter) {
    for (auto& device : adapter.devices) {
        for (int32_t format : backBufferFormats) {
            auto combo = std::make_unique<DeviceCombo>();
            combo->adapterOrdinal = device->adapterOrdinal;
            combo->driverType = device->driverType;
            combo->backBufferFormat = format;
            combo->windowed = true;
            combo->outputOrdinal = 0;
            combo->adapterInfo = &adapter;
            combo->deviceInfo = device.get();
            BuildMultisampleList(*combo);
            adapter.combos.push_back(std::move(combo));
        }
    }
}

void DeviceEnumeration::BuildMultisampleList(DeviceCombo& combo) {
    const uint32_t wanted = combo.deviceInfo->featureLevel;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    uint32_t level = 0;
    // Asks for exactly the combo's own level, since multisampling support is to be read at that
    // level. On failure both lists stay empty and the settings keep their sample count.
    const Gpu::Result result = Gpu::CreateDevice(nullptr, static_cast<Gpu::DriverType>(combo.driverType), 0,
                                                 &wanted, 1, &device, &level, &context);
    if (Gpu::Succeeded(result) && device && level == wanted) {
        for (uint32_t count = 1; count <= 32; ++count) {
            uint32_t qualities = 0;
            if (Gpu::Succeeded(device->CheckMultisampleQualityLevels(
                    static_cast<Gpu::Format>(combo.backBufferFormat), count, &qualities)) &&
                qualities != 0) {
                combo.multisampleCounts.push_back(static_cast<int32_t>(count));
                combo.multisampleQualities.push_back(static_cast<int32_t>(qualities));
            }
        }
    }
    Gpu::SafeRelease(context);
    Gpu::SafeRelease(device);
}

// Formats outside the listed ranges count as 0 bits, which puts them far from the listed ones in
// the ranking.
int DeviceEnumeration::BitsPerChannel(int32_t format) {
    if (format >= 1 && format <= 8)
        return 32;
    if (format >= 9 && format <= 14)
        return 16;
    if (format >= 23 && format <= 25)
        return 10;
    if (format >= 27 && format <= 32)
        return 8;
    if (format == 85 || format == 86)
        return 5;
    return 0;
}

float DeviceEnumeration::RankDeviceCombo(const DeviceCombo& combo, const DeviceSettings& wanted,
                                         int* bestModeIndex, int* sampleIndex) {
    // The weights are stepped so that a matching adapter (1000) beats output, driver, window mode
    // and the finer points together, which add up to 614.1 at most. A perfect match scores 1614.1.
    float score = 0.0f;
    if (combo.adapterOrdinal == wanted.adapterOrdinal)
        score += 1000.0f;
    if (combo.outputOrdinal == wanted.outputOrdinal)
        score += 500.0f;
    if (combo.driverType == wanted.driverType) {
        score += 100.0f;
    } else if (combo.driverType == static_cast<int32_t>(Gpu::DriverType::Warp) &&
               wanted.driverType == static_cast<int32_t>(Gpu::DriverType::Hardware)) {
        score += 80.0f;
    }
    if (combo.driverType == static_cast<int32_t>(Gpu::DriverType::Hardware))
        score += 0.1f;
    if (combo.windowed == (wanted.windowed != 0))
        score += 10.0f;

    if (bestModeIndex)
        *bestModeIndex = 0;
    if (combo.outputInfo) {
        int bestDistance = -1;
        const std::vector<Gpu::ModeDesc>& modes = combo.outputInfo->modes;
        for (size_t i = 0; i < modes.size(); ++i) {
            const int dw = std::abs(static_cast<int>(modes[i].width) - wanted.backBufferWidth);
            const int dh = std::abs(static_cast<int>(modes[i].height) - wanted.backBufferHeight);
            // Closeness is the sum of both differences: for a wanted 1900 by 1000, 1920 by 1080 is
            // 100 away and 1680 by 1050 is 270. At equal distance the earlier mode stays.
            const int distance = dw + dh;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                if (bestModeIndex)
                    *bestModeIndex = static_cast<int>(i);
            }
            if (dw == 0 && dh == 0) {
                score += 1.0f;
                break;
            }
        }
    }

    float formatScore = 1.0f;
    if (combo.backBufferFormat != wanted.backBufferFormat) {
        const int difference =
            std::abs(BitsPerChannel(wanted.backBufferFormat) - BitsPerChannel(combo.backBufferFormat));
        // Another format of the same depth gives 0.9, two bits of difference give 0.5, and from
        // five bits on the score is 0.
        formatScore = 0.9f - 0.2f * static_cast<float>(difference);
        if (formatScore < 0.0f)
            formatScore = 0.0f;
    }
    score += formatScore;

    if (sampleIndex)
        *sampleIndex = 0;
    for (size_t i = 0; i < combo.multisampleCounts.size(); ++i) {
        if (combo.multisampleCounts[i] == wanted.sampleCount) {
            if (sampleIndex)
                *sampleIndex = static_cast<int>(i);
            score += 1.0f;
            break;
        }
    }

    // The rate counts as matched within 0.1 Hz, so 60000/1001, about 59.94, satisfies a wanted 60.
    // Zero denominators are left out to avoid a division by zero.
    if (combo.outputInfo && wanted.refreshDenominator != 0) {
        const double wantedRate = static_cast<double>(wanted.refreshNumerator) / wanted.refreshDenominator;
        for (const Gpu::ModeDesc& mode : combo.outputInfo->modes) {
            if (mode.refreshRate.denominator == 0)
                continue;
            const double rate =
                static_cast<double>(mode.refreshRate.numerator) / mode.refreshRate.denominator;
            if (std::fabs(rate - wantedRate) < 0.1) {
                score += 1.0f;
                break;
            }
        }
    }
    return score;
}

// Answers true on every path. The settings stay untouched when apiSelector is not 0 or the wanted
// adapter is unknown or has no combos.
bool DeviceEnumeration::FindValidDeviceSettings(DeviceSettings& settings) {
    if (IsRemoteSession())
        settings.windowed = 1;
    if (settings.apiSelector != 0)
        return true;
    AdapterInfo* adapter = FindAdapter(settings.adapterOrdinal);
    if (!adapter || adapter->combos.empty())
        return true;

    const DeviceCombo* best = nullptr;
    float bestScore = 0.0f;
    int bestMode = 0;
    int bestSample = 0;
    for (const auto& combo : adapter->combos) {
        int mode = 0;
        int sample = 0;
        const float score = RankDeviceCombo(*combo, settings, &mode, &sample);
        // Strictly greater, so the first of equal combos is kept. Every combo here matches the
        // wanted adapter and scores at least 1000, so one is always chosen.
        if (score > bestScore) {
            best = combo.get();
            bestScore = score;
            bestMode = mode;
            bestSample = sample;
        }
    }
    if (!best)
        return true;

    settings.adapterOrdinal = best->adapterOrdinal;
    settings.driverType = best->driverType;
    settings.outputOrdinal = best->outputOrdinal;
    settings.windowed = best->windowed ? 1 : 0;
    if (IsRemoteSession())
        settings.windowed = 1;
    // Only full screen takes size and rate from a display mode; a window keeps the size that was
    // asked for.
    if (best->outputInfo && !best->windowed && bestMode < static_cast<int>(best->outputInfo->modes.size())) {
        const Gpu::ModeDesc& mode = best->outputInfo->modes[bestMode];
        settings.backBufferWidth = static_cast<int32_t>(mode.width);
        settings.backBufferHeight = static_cast<int32_t>(mode.height);
        settings.refreshNumerator = static_cast<int32_t>(mode.refreshRate.numerator);
        settings.refreshDenominator = static_cast<int32_t>(mode.refreshRate.denominator);
        settings.scanlineOrdering = static_cast<int32_t>(mode.scanlineOrdering);
        settings.scaling = static_cast<int32_t>(mode.scaling);
    }
    if (settings.deviceFeatureLevel == 0 && best->deviceInfo)
        settings.deviceFeatureLevel = static_cast<int32_t>(best->deviceInfo->featureLevel);
    // Quality counts from 0, so 4 levels allow a quality up to 3. If the wanted count was not
    // found, index 0 selects the first supported one.
    if (bestSample < static_cast<int>(best->multisampleCounts.size())) {
        settings.sampleCount = best->multisampleCounts[bestSample];
        const int32_t levels = best->multisampleQualities[bestSample];
        if (settings.sampleQuality > levels - 1)
            settings.sampleQuality = levels - 1;
    }
    settings.backBufferFormat = state->GetGdiCompatible() ? 91 : best->backBufferFormat;
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
