/*
 * Answers queries about adapters, outputs and display modes out of CurrentSystemDescription().
 * CreateFactory is the way in: the factory makes adapters by index, and an adapter makes its
 * outputs the same way, each object holding its own copy of its part of the description. Callers
 * walk a list by raising the index from 0 until NotFound. An enumeration that fails leaves its out
 * pointer unwritten.
 */
#include "platform/gpu/Factory.h"

#include <algorithm>

#include "platform/gpu/SystemDescription.h"

namespace Tovra {
namespace Gpu {

namespace {

// Cuts text that does not fit and always ends it with a zero: with N = 32, a 40-character name
// keeps its first 31 characters.
template <size_t N>
void CopyText(char16_t (&to)[N], const std::u16string& from) {
    size_t n = std::min(from.size(), N - 1);
    std::copy(from.begin(), from.begin() + n, to);
    to[n] = 0;
}

}  // namespace

Result CreateFactory(Factory** factory) {
    if (!factory) {
        return Results::InvalidArg;
    }
    if (!CurrentSystemDescription().runtimeAvailable) {
        return Results::RuntimeMissing;
    }
    *factory = new Factory();
    return Results::Ok;
}

Result Factory::EnumAdapters(uint32_t index, Adapter** adapter) const {
    if (!adapter) {
        return Results::InvalidArg;
    }
    const std::vector<AdapterDescription>& adapters = CurrentSystemDescription().adapters;
    if (index >= adapters.size()) {
        return Results::NotFound;
    }
    *adapter = new Adapter(adapters[index], index);
    return Results::Ok;
}

// The copy keeps this adapter's answers the same even if the system description changes later; the
// destructor frees it.
Adapter::Adapter(const AdapterDescription& description, uint32_t ordinal)
    : description_(new AdapterDescription(description)), ordinal_(ordinal) {}

Adapter::~Adapter() {
    delete description_;
}

Result Adapter::GetDesc(AdapterDesc* desc) const {
    if (!desc) {
        return Results::InvalidArg;
    }
    *desc = AdapterDesc{};
    CopyText(desc->description, description_->description);
    // Fields not set here, such as subSysId and revision, keep the zero from the reset above.
    desc->vendorId = description_->vendorId;
    desc->deviceId = description_->deviceId;
    desc->dedicatedVideoMemory = description_->dedicatedVideoMemory;
    desc->flags = description_->software ? AdapterFlag::Software : 0;
    desc->adapterLuid = description_->luid;
    return Results::Ok;
}

Result Adapter::EnumOutputs(uint32_t index, Output** output) const {
    if (!output) {
        return Results::InvalidArg;
    }
    if (index >= description_->outputs.size()) {
        return Results::NotFound;
    }
    *output = new Output(description_->outputs[index]);
    return Results::Ok;
}

Output::Output(const OutputDescription& description) : description_(new OutputDescription(description)) {}

Output::~Output() {
    delete description_;
}

Result Output::GetDesc(OutputDesc* desc) const {
    if (!desc) {
        return Results::InvalidArg;
    }
    *desc = OutputDesc{};
    CopyText(desc->deviceName, description_->deviceName);
    desc->desktopCoordinates = description_->desktop;
    desc->attachedToDesktop = true;
    return Results::Ok;
}

Result Output::GetDisplayModeList(Format format, uint32_t /*flags*/, uint32_t* count, ModeDesc* modes) const {
    if (!count) {
        return Results::InvalidArg;
    }
    if (description_->modesUnavailable) {
        return Results::NotCurrentlyAvailable;
    }
    // Pointers into description_->modes, so a mode is copied only once it is known to fit the
    // caller's array.
    std::vector<const ModeDesc*> matching;
    for (const ModeDesc& mode : description_->modes) {
        if (mode.format == format) {
            matching.push_back(&mode);
        }
    }
    if (!modes) {
        *count = static_cast<uint32_t>(matching.size());
        return Results::Ok;
    }
    // With room for 4 and 10 matches, 4 modes are written, count becomes 4 and the result is
    // MoreData; with room for 10 or more it is Ok.
    const uint32_t written = std::min<uint32_t>(*count, static_cast<uint32_t>(matching.size()));
    for (uint32_t i = 0; i < written; ++i) {
        modes[i] = *matching[i];
    }
    *count = written;
    return written < matching.size() ? Results::MoreData : Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
