#include "platform/gpu/TransmittanceBlend.h"

namespace Tovra {
namespace Gpu {

namespace {

// The share of the target's colour a blend keeps, as a factor on the alpha channel.
BlendFactor KeptShare(BlendFactor destination) {
    switch (destination) {
        case BlendFactor::Zero:
            return BlendFactor::Zero;
        case BlendFactor::SrcColor:
        case BlendFactor::SrcAlpha:
            return BlendFactor::SrcAlpha;
        case BlendFactor::InvSrcColor:
        case BlendFactor::InvSrcAlpha:
            return BlendFactor::InvSrcAlpha;
        case BlendFactor::BlendFactor:
            return BlendFactor::BlendFactor;
        case BlendFactor::InvBlendFactor:
            return BlendFactor::InvBlendFactor;
        default:
            return BlendFactor::One;
    }
}

}  // namespace

RenderTargetBlendDesc KeepingTransmittance(const RenderTargetBlendDesc& target) {
    constexpr uint8_t kColour = ColorWrite::Red | ColorWrite::Green | ColorWrite::Blue;
    RenderTargetBlendDesc kept = target;
    if ((target.renderTargetWriteMask & kColour) == 0) {
        kept.renderTargetWriteMask = target.renderTargetWriteMask & kColour;
        return kept;
    }
    kept.renderTargetWriteMask = target.renderTargetWriteMask | ColorWrite::Alpha;
    kept.srcBlendAlpha = BlendFactor::Zero;
    kept.blendOpAlpha = BlendOp::Add;
    if (!target.blendEnable) {
        // The colour replaces the target's, as without blending.
        kept.blendEnable = true;
        kept.srcBlend = BlendFactor::One;
        kept.destBlend = BlendFactor::Zero;
        kept.blendOp = BlendOp::Add;
        kept.destBlendAlpha = BlendFactor::Zero;
        return kept;
    }
    // Min and max take no factors: the colour behind stays as it is where the draw's is darker
    // or lighter.
    const bool factored = target.blendOp != BlendOp::Min && target.blendOp != BlendOp::Max;
    kept.destBlendAlpha = factored ? KeptShare(target.destBlend) : BlendFactor::One;
    return kept;
}

}  // namespace Gpu
}  // namespace Tovra
