#pragma once
// A depth-stencil description and the object made from it. The owner fills the
// description and calls Create after each change.
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class DepthStencilState;
}  // namespace Gpu
namespace Renderer {

class CDepthStencilState {
public:
    CDepthStencilState() = default;
    virtual ~CDepthStencilState();
    CDepthStencilState(const CDepthStencilState&) = delete;
    CDepthStencilState& operator=(const CDepthStencilState&) = delete;

    // Releases the previous object, then makes one from the description; false
    // without a device or when the device refuses the description.
    bool Create(Gpu::Device* device);
    void Release();

    Gpu::DepthStencilDesc desc;
    Gpu::DepthStencilState* state = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
