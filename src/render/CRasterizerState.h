#pragma once
// A rasterizer description and the object made from it. The owner fills the
// description and calls Create after each change.
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class RasterizerState;
}  // namespace Gpu
namespace Renderer {

class CRasterizerState {
public:
    CRasterizerState() = default;
    virtual ~CRasterizerState();
    CRasterizerState(const CRasterizerState&) = delete;
    CRasterizerState& operator=(const CRasterizerState&) = delete;

    // Releases the previous object, then makes one from the description; false
    // without a device or when the device refuses the description.
    bool Create(Gpu::Device* device);
    void Release();

    Gpu::RasterizerDesc desc;
    Gpu::RasterizerState* state = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
