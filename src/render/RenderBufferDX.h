#pragma once
// The current window's back buffer as a render target: the window binds its
// own targets, so this only records the size and brackets the scene.
#include "render/RenderTargetBase.h"

namespace Tovra {
namespace Renderer {

class RenderBufferDX : public RenderTargetBase {
public:
    RenderBufferDX();
    ~RenderBufferDX() override;

    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
    // Stores the size and begins the device's scene; the sample count is ignored.
    bool Begin(int32_t width, int32_t height, int32_t sampleCount) override;
    bool End() override;

    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace Renderer
}  // namespace Tovra
