/*
 * Holds the process-wide picture of the display hardware together with the switches tests use to
 * force rare results. The description starts from the defaults and can be replaced whole; the
 * switches live beside it and are read by the code they affect. ResetSystemDescription puts both
 * back, so one test's settings do not reach the next.
 */
#include "platform/gpu/SystemDescription.h"

#include <deque>

namespace Tovra {
namespace Gpu {

namespace {

// Built on first use, so it is ready even when called during static initialisation elsewhere.
SystemDescription& Current() {
    static SystemDescription current = DefaultSystemDescription();
    return current;
}

std::deque<Result>& Injected() {
    static std::deque<Result> injected;
    return injected;
}

uint32_t g_rowPitchPadding = 0;
// Indexed by the value of Failure, so the size must grow with that enum.
bool g_failures[3] = {};

}  // namespace

SystemDescription DefaultSystemDescription() {
    SystemDescription system;
    AdapterDescription hardware;
    hardware.description = u"OpenGL 4.5 Adapter";
    hardware.vendorId = 0x10005;
    // 256 shifted by 20 bits is 268435456 bytes, or 256 MiB.
    hardware.dedicatedVideoMemory = 256ull << 20;
    hardware.luid = 0x00000001000012A0ull;
    OutputDescription output;
    output.deviceName = u"\\\\.\\DISPLAY1";
    output.desktop = {0, 0, 1920, 1080};
    const uint32_t sizes[][2] = {{640, 480},  {800, 600},   {1024, 768},
                                 {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (const auto& size : sizes) {
        ModeDesc mode;
        mode.width = size[0];
        mode.height = size[1];
        mode.refreshRate = {60, 1};
        mode.format = Format::R8G8B8A8Unorm;
        mode.scanlineOrdering = 1;
        output.modes.push_back(mode);
    }
    // push_back copies, so the output must be complete before it joins the adapter, and the
    // adapter before it joins the system.
    hardware.outputs.push_back(output);
    system.adapters.push_back(hardware);
    system.warpAdapter.description = u"Software Rasterizer Adapter";
    system.warpAdapter.vendorId = 0x1414;
    system.warpAdapter.deviceId = 0x8c;
    system.warpAdapter.software = true;
    system.warpAdapter.luid = 0x00000001000012B0ull;
    return system;
}

void SetSystemDescription(const SystemDescription& description) {
    Current() = description;
}

// The reference is to the live object: a later set or reset changes what it shows.
const SystemDescription& CurrentSystemDescription() {
    return Current();
}

void ResetSystemDescription() {
    Current() = DefaultSystemDescription();
    Injected().clear();
    g_rowPitchPadding = 0;
    for (bool& failing : g_failures) {
        failing = false;
    }
}

namespace TestSwitches {

void InjectPresentResult(Result result) {
    Injected().push_back(result);
}

void ClearInjectedPresentResults() {
    Injected().clear();
}

void SetDynamicRowPitchPadding(uint32_t bytes) {
    g_rowPitchPadding = bytes;
}

uint32_t DynamicRowPitchPadding() {
    return g_rowPitchPadding;
}

void SetFailure(Failure failure, bool fail) {
    g_failures[static_cast<int>(failure)] = fail;
}

bool IsFailing(Failure failure) {
    return g_failures[static_cast<int>(failure)];
}

}  // namespace TestSwitches

// Each result is used once, in order: after two injections the third call returns false and leaves
// *result untouched.
bool TakeInjectedPresentResult(Result* result) {
    if (Injected().empty()) {
        return false;
    }
    *result = Injected().front();
    Injected().pop_front();
    return true;
}

}  // namespace Gpu
}  // namespace Tovra
