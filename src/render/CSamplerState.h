#pragma once
// A sampler description and the sixteen sampler objects made from it, one per
// pixel-shader sampler slot, so that an owner binds all slots in one call.
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class SamplerState;
}  // namespace Gpu
namespace Renderer {

class CSamplerState {
public:
    static constexpr int kSlotCount = 16;

    CSamplerState();
    virtual ~CSamplerState();
    CSamplerState(const CSamplerState&) = delete;
    CSamplerState& operator=(const CSamplerState&) = delete;

    // The default description (linear, wrap, MipLODBias 2.0) with every slot empty.
    void Construct();
    // Releases the sixteen objects; without a device answers false and leaves the
    // slots empty, otherwise makes one object per slot from the description.
    bool Create(Gpu::Device* device);
    void Release();

    Gpu::SamplerDesc desc;
    Gpu::SamplerState* samplers[kSlotCount] = {};
};

}  // namespace Renderer
}  // namespace Tovra
