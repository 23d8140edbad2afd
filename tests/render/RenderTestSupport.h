/*
 * Two scoped recorders and a texture probe that tests use to observe the renderer. Each recorder
 * hooks itself into the debugger singleton when constructed, collects what it is handed while
 * alive and unhooks when destroyed, so its scope decides what it sees.
 */
#pragma once
// Small helpers of the render tests: captured log lines and alerts, and the
// read-back of one texel through a staging copy.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"

namespace RenderTest {

struct LogCapture : Tovra::Debugger::LoggerHandler {
    LogCapture() { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
    ~LogCapture() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    bool Contains(const std::string& text) const {
        for (const std::string& line : lines) {
            // Only a whole line counts as a match: with "device lost" captured, asking for "lost"
            // answers false.
            if (line == text)
                return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

struct AlertCapture : Tovra::Debugger::AlertHandler {
    AlertCapture() { Tovra::Debugger::Instance()->SetAlertHandler(this); }
    // Clears the handler instead of restoring an earlier one, so when captures are nested the
    // outer one receives nothing after the inner one ends.
    ~AlertCapture() override { Tovra::Debugger::Instance()->SetAlertHandler(nullptr); }
    int32_t HandleAlert(Tovra::Debugger::Debugger*, const char* message, int32_t flags) override {
        messages.push_back(message);
        this->flags.push_back(flags);
        return 1;
    }
    std::vector<std::string> messages;
    std::vector<int32_t> flags;
};

// The RGBA8 texel at (x, y) of a 2D texture.
inline std::array<uint8_t, 4> ReadTexel(Tovra::Gpu::Device* device, Tovra::Gpu::DeviceContext* context,
                                        Tovra::Gpu::Texture2D* texture, uint32_t x, uint32_t y) {
    using namespace Tovra::Gpu;
    // Stays all zero and is returned as such when the staging copy cannot be created or mapped.
    std::array<uint8_t, 4> texel{};
    Texture2DDesc desc;
    texture->GetDesc(&desc);
    desc.usage = Usage::Staging;
    // A staging texture may not be bound to the pipeline, so the source's bind flags must not
    // carry over.
    desc.bindFlags = 0;
    desc.cpuAccessFlags = CpuAccess::Read;
    desc.miscFlags = 0;
    Texture2D* staging = nullptr;
    if (Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
        return texel;
    context->CopyResource(staging, texture);
    MappedSubresource mapped;
    if (Succeeded(context->Map(staging, 0, MapType::Read, 0, &mapped))) {
        // Rows are stepped by rowPitch, which may exceed width * 4. Texel (255, 143) lies 143
        // pitches plus 1020 bytes in.
        std::memcpy(texel.data(), static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4, 4);
        context->Unmap(staging, 0);
    }
    staging->Release();
    return texel;
}

}  // namespace RenderTest
