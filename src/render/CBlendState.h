#pragma once
// A blend description and the object made from it. The owner changes the
// description and calls Create; until then nothing is bound for it.
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class BlendState;
}  // namespace Gpu
namespace Renderer {

class CBlendState {
public:
    // Everything zero, then target 0 writes the source unchanged: blending off,
    // ONE/ZERO/ADD for colour and alpha, all four channels written.
    CBlendState();
    virtual ~CBlendState();
    CBlendState(const CBlendState&) = delete;
    CBlendState& operator=(const CBlendState&) = delete;

    // Releases the previous object, then makes one from the description; false
    // without a device or when the device refuses the description.
    bool Create(Gpu::Device* device);
    void Release();

    Gpu::BlendDesc desc;
    Gpu::BlendState* state = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
