#pragma once
// A swap chain per window: an offscreen back buffer that Present shows in the
// window through the graphics host, or keeps offscreen when headless.
#include <cstdint>

#include "platform/gpu/Factory.h"
#include "platform/gpu/GpuObject.h"

namespace Tovra {
namespace Gpu {

class Texture2D;

class SwapChain : public DeviceChild {
public:
    // Buffer 0 is the only buffer; adds a reference for the caller.
    Result GetBuffer(uint32_t index, Texture2D** buffer);
    // Never waits for the vertical blank. With the Test flag nothing is shown.
    Result Present(uint32_t syncInterval, uint32_t flags);
    // Refused while references to the back buffer remain outside the swap chain.
    Result ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, Format format,
                         uint32_t flags);
    Result ResizeTarget(const ModeDesc* mode);
    Result GetDesc(SwapChainDesc* desc) const;
    Result SetFullscreenState(bool fullscreen, Output* target);
    Result GetFullscreenState(bool* fullscreen, Output** target) const;

    // Frames shown or kept since creation.
    uint64_t PresentCount() const { return presents_; }

private:
    friend class Factory;
    SwapChain(Device* device, const SwapChainDesc& desc);
    ~SwapChain() override;
    Result MakeBackBuffer();

    SwapChainDesc desc_;
    Texture2D* backBuffer_ = nullptr;
    bool fullscreen_ = false;
    uint64_t presents_ = 0;
    uint32_t readFramebuffer_ = 0;
};

}  // namespace Gpu
}  // namespace Tovra
