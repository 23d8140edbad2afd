/*
 * Fills a blend description with opaque defaults and turns it into a device object. The
 * constructor touches only the description; the object comes from Create and goes at the next
 * Create, at Release or at destruction.
 */
#include "render/CBlendState.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/StateObjects.h"

namespace Tovra {
namespace Renderer {

CBlendState::CBlendState() {
    desc.alphaToCoverageEnable = false;
    desc.independentBlendEnable = false;
    for (Gpu::RenderTargetBlendDesc& target : desc.renderTarget) {
        target.blendEnable = false;
        target.srcBlend = static_cast<Gpu::BlendFactor>(0);
        target.destBlend = static_cast<Gpu::BlendFactor>(0);
        target.blendOp = static_cast<Gpu::BlendOp>(0);
        target.srcBlendAlpha = static_cast<Gpu::BlendFactor>(0);
        target.destBlendAlpha = static_cast<Gpu::BlendFactor>(0);
        target.blendOpAlpha = static_cast<Gpu::BlendOp>(0);
        target.renderTargetWriteMask = 0;
    }
    // The other targets keep write mask 0; with independent blending off, Direct3D applies target
    // 0's entry to all of them.
    Gpu::RenderTargetBlendDesc& first = desc.renderTarget[0];
    first.srcBlend = Gpu::BlendFactor::One;
    first.destBlend = Gpu::BlendFactor::Zero;
    first.blendOp = Gpu::BlendOp::Add;
    first.srcBlendAlpha = Gpu::BlendFactor::One;
    first.destBlendAlpha = Gpu::BlendFactor::Zero;
    first.blendOpAlpha = Gpu::BlendOp::Add;
    first.renderTargetWriteMask = Gpu::ColorWrite::All;
}

CBlendState::~CBlendState() {
    Release();
}

bool CBlendState::Create(Gpu::Device* device) {
    // The old object goes before the device check, so a failed call leaves no former object to
    // fall back on.
    Release();
    if (!device)
        return false;
    return Gpu::Succeeded(device->CreateBlendState(&desc, &state));
}

void CBlendState::Release() {
    Gpu::SafeRelease(state);
}

}  // namespace Renderer
}  // namespace Tovra
