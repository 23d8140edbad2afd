#pragma once
// What renderers and post effects draw into: a device object of the buffer
// kind that begins and ends a pass at a given size.
#include <cstdint>

#include "render/ContextObject.h"

namespace Tovra {
namespace Renderer {

class RenderTargetBase : public Context::ContextDeviceObject {
public:
    RenderTargetBase();
    ~RenderTargetBase() override;
    bool Update() override { return false; }

    // Binds the target for drawing; false when it cannot be drawn into.
    virtual bool Begin(int32_t width, int32_t height, int32_t sampleCount);
    // Gives back what was bound before Begin.
    virtual bool End();
};

}  // namespace Renderer
}  // namespace Tovra
