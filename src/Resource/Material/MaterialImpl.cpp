/*
 * Turns the values of a material into device state objects and binds them for drawing. Each Update
 * method fills a description from the material and creates the object from it; Apply then binds
 * whatever was built last. A changed value therefore shows only after its builder has run again,
 * except for the wire-frame switch and the blend factor, which Apply reads from the material at
 * each call. Opacity also matters to UpdateBlendState, which uses it to decide whether to blend at
 * all.
 */
#include "Resource/Material/MaterialImpl.h"

#include "Resource/ConfigFile.h"
#include "Resource/Material/MaterialEnumTypes.h"
#include "Resource/Material/PropertyMaterial.h"
#include "platform/gpu/DeviceContext.h"
#include "render/GpuAccess.h"

namespace Tovra {
namespace Resource {

namespace {

// UpdateRasterizerState makes clockwise triangles the front, so value 1 ("ClockWise") culls the
// back and keeps the clockwise ones. Every value other than 0 and 1 culls the front.
Gpu::CullMode CullOf(const PropertyMaterial* material) {
    if (!material)
        return Gpu::CullMode::None;
    switch (material->cullBackFace.value) {
        case 0:
            return Gpu::CullMode::None;
        case 1:
            return Gpu::CullMode::Back;
        default:
            return Gpu::CullMode::Front;
    }
}

Gpu::TextureAddress AddressOf(int addressing) {
    switch (addressing) {
        case 1:
            return Gpu::TextureAddress::Mirror;
        case 2:
            return Gpu::TextureAddress::Clamp;
        default:
            return Gpu::TextureAddress::Wrap;
    }
}

// Rows: MagFilter 0..5; columns: MinFilter "Linear", "Nearest".
const Gpu::Filter kFilterTable[6][2] = {
    {Gpu::Filter::MinMagLinearMipPoint, Gpu::Filter::MinPointMagLinearMipPoint},
    {Gpu::Filter::MinLinearMagMipPoint, Gpu::Filter::MinMagMipPoint},
    {Gpu::Filter::MinMagMipLinear, Gpu::Filter::MinPointMagMipLinear},
    {Gpu::Filter::MinMagLinearMipPoint, Gpu::Filter::MinPointMagLinearMipPoint},
    {Gpu::Filter::MinLinearMagPointMipLinear, Gpu::Filter::MinMagPointMipLinear},
    {Gpu::Filter::MinLinearMagMipPoint, Gpu::Filter::MinMagMipPoint},
};

// The alpha channel cannot take colour factors; each maps to its alpha
// counterpart so that the colour blend modes still blend.
Gpu::BlendFactor AlphaChannelFactor(Gpu::BlendFactor factor) {
    // Factors that carry no colour, such as One, SrcAlpha or BlendFactor, pass through unchanged.
    switch (factor) {
        case Gpu::BlendFactor::SrcColor:
            return Gpu::BlendFactor::SrcAlpha;
        case Gpu::BlendFactor::InvSrcColor:
            return Gpu::BlendFactor::InvSrcAlpha;
        case Gpu::BlendFactor::DestColor:
            return Gpu::BlendFactor::DestAlpha;
        case Gpu::BlendFactor::InvDestColor:
            return Gpu::BlendFactor::InvDestAlpha;
        default:
            return factor;
    }
}

}  // namespace

MaterialImpl::MaterialImpl(PropertyMaterial* owner) : material(owner) {
    // These settings last only until UpdateDepthStencilState runs, which resets the description;
    // without a material it then compares with Always, not LessEqual.
    Gpu::DepthStencilDesc& desc = depthStencil.desc;
    desc = Gpu::DepthStencilDesc();
    desc.depthEnable = true;
    desc.depthWriteMask = Gpu::DepthWriteMask::All;
    desc.depthFunc = Gpu::Comparison::LessEqual;
    desc.stencilEnable = false;
    desc.stencilReadMask = 0;
    desc.stencilWriteMask = 0;
}

MaterialImpl::~MaterialImpl() {
    // In a destructor the virtual call resolves to this class's version, so the states released
    // are exactly the ones held here.
    ReleaseDeviceObjects();
}

bool MaterialImpl::ReleaseDeviceObjects() {
    samplers.Release();
    solid.Release();
    wireFrame.Release();
    blend.Release();
    depthStencil.Release();
    return true;
}

bool MaterialImpl::RestoreDeviceObjects() {
    UpdateRasterizerState();
    UpdateBlendState();
    UpdateSamplerState();
    UpdateDepthStencilState();
    return true;
}

void MaterialImpl::Apply() {
    Gpu::DeviceContext* context = Renderer::GpuAccess::GetContext();
    if (!context)
        return;
    context->PSSetSamplers(0, Renderer::CSamplerState::kSlotCount, samplers.samplers);
    // The factor takes effect only where the blend state uses BlendFactor. With opacity 0.25 the
    // new colour then counts 0.25 and the old one 0.75, so moving from 0.25 to 0.5 needs no new
    // blend state.
    const float opacity = material ? material->opacity.value : 1.0f;
    const float factor[4] = {opacity, opacity, opacity, opacity};
    context->OMSetBlendState(blend.state, factor, 0xFFFFFFFFu);
    // Both rasterizer states are built in advance, so switching wire frame on or off needs no
    // rebuild.
    const bool wire = material && material->wireFrame.value;
    context->RSSetState(wire ? wireFrame.state : solid.state);
    // The last argument is the stencil reference, which has no effect because the builder leaves
    // the stencil test off.
    context->OMSetDepthStencilState(depthStencil.state, 0xFFFFFFFFu);
}

bool MaterialImpl::ReplacesColourWithLessDepth() const {
    // Without both objects the descriptions do not tell what a draw would use, so the answer is
    // no.
    if (!blend.state || !depthStencil.state)
        return false;
    const Gpu::RenderTargetBlendDesc& target = blend.desc.renderTarget[0];
    const Gpu::DepthStencilDesc& depth = depthStencil.desc;
    // Only an exact Less counts; a material with LessEqual gets false. Looking at target 0 is
    // enough because independent blending is required to be off, which makes its settings apply to
    // every target.
    return !blend.desc.alphaToCoverageEnable && !blend.desc.independentBlendEnable && !target.blendEnable &&
           target.renderTargetWriteMask == Gpu::ColorWrite::All && depth.depthEnable &&
           depth.depthWriteMask == Gpu::DepthWriteMask::All && depth.depthFunc == Gpu::Comparison::Less &&
           !depth.stencilEnable;
}

void MaterialImpl::UpdateRasterizerState() {
    Gpu::Device* device = Renderer::GpuAccess::GetDevice();
    Gpu::RasterizerDesc desc;
    desc.fillMode = Gpu::FillMode::Solid;
    desc.cullMode = CullOf(material);
    desc.frontCounterClockwise = false;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.depthClipEnable = true;
    desc.scissorEnable = false;
    desc.multisampleEnable = true;
    desc.antialiasedLineEnable = false;
    // The two states differ in fill mode alone: the finished description is copied for the solid
    // state, then changed and copied again for wire frame.
    solid.desc = desc;
    solid.Create(device);
    desc.fillMode = Gpu::FillMode::Wireframe;
    wireFrame.desc = desc;
    wireFrame.Create(device);
}

namespace {

// Compares field by field, since padding bytes could differ between equal descriptions. A field
// added to the description has to be added here as well, or a change in it would leave the old
// samplers in use.
bool SameSampler(const Gpu::SamplerDesc& a, const Gpu::SamplerDesc& b) {
    return a.filter == b.filter && a.addressU == b.addressU && a.addressV == b.addressV &&
           a.addressW == b.addressW && a.mipLodBias == b.mipLodBias && a.maxAnisotropy == b.maxAnisotropy &&
           a.comparisonFunc == b.comparisonFunc && a.borderColor[0] == b.borderColor[0] &&
           a.borderColor[1] == b.borderColor[1] && a.borderColor[2] == b.borderColor[2] &&
           a.borderColor[3] == b.borderColor[3] && a.minLod == b.minLod && a.maxLod == b.maxLod;
}

}  // namespace

void MaterialImpl::UpdateSamplerState() {
    // The wanted description is built in a local object, so the current samplers stay untouched
    // until it is known that they must be replaced.
    Renderer::CSamplerState wanted;
    wanted.Construct();
    Gpu::SamplerDesc& desc = wanted.desc;
    if (material) {
        const Gpu::TextureAddress address = AddressOf(material->addressing.value);
        desc.addressU = desc.addressV = desc.addressW = address;
        const int mag = material->magFilter.value;
        const int min = material->minFilter.value;
        // A minification value of 2 decides alone, whatever the magnification. Otherwise the pair
        // indexes the table: mag 3 with min 1 gives MinPointMagLinearMipPoint. Mag 6 has no row
        // and gives MinMagMipLinear, and a min outside 0 to 2 keeps the filter set by Construct.
        if (min == 2) {
            desc.filter = Gpu::Filter::Anisotropic;
            desc.maxAnisotropy = 16;
        } else if (min == 0 || min == 1) {
            desc.filter = mag >= 0 && mag <= 5 ? kFilterTable[mag][min] : Gpu::Filter::MinMagMipLinear;
        }
    }
    // A material is loaded again on every image change of a GUI widget: samplers of the same
    // description, all made on the same device, are kept.
    Gpu::Device* device = Renderer::GpuAccess::GetDevice();
    // ReleaseDeviceObjects does not reset samplerDevice, so an equal device and description do not
    // prove that the samplers exist; the slots themselves are checked too.
    if (device != nullptr && device == samplerDevice && SameSampler(desc, samplers.desc) &&
        AllSamplersMade()) {
        return;
    }
    // Construct empties the slots: give the old objects back first.
    samplers.Release();
    samplers.Construct();
    samplers.desc = desc;
    samplers.Create(device);
    samplerDevice = device;
}

// A single empty slot is enough for false, so a creation that succeeded only in part is tried
// again at the next update.
bool MaterialImpl::AllSamplersMade() const {
    for (const Gpu::SamplerState* sampler : samplers.samplers) {
        if (sampler == nullptr) {
            return false;
        }
    }
    return true;
}

void MaterialImpl::UpdateBlendState() {
    Gpu::BlendDesc& desc = blend.desc;
    desc.alphaToCoverageEnable = false;
    desc.independentBlendEnable = false;
    Gpu::RenderTargetBlendDesc& target = desc.renderTarget[0];
    target.blendEnable = true;
    target.blendOp = Gpu::BlendOp::Add;
    target.blendOpAlpha = Gpu::BlendOp::Add;
    target.renderTargetWriteMask = Gpu::ColorWrite::All;
    // One and Zero amount to plain replacement, the starting point for the cases below that leave
    // blending off.
    target.srcBlend = Gpu::BlendFactor::One;
    target.destBlend = Gpu::BlendFactor::Zero;

    // With the PBR setting on, blending is off whatever the material asks for. The setting is read
    // only here, so switching it reaches a material when this builder next runs.
    if (!material || ConfigFile::Instance().GetConfig().renderPBR.value) {
        target.blendEnable = false;
    } else {
        switch (material->alphaBlending.value) {
            case 1:
                target.srcBlend = Gpu::BlendFactor::SrcAlpha;
                target.destBlend = Gpu::BlendFactor::InvSrcAlpha;
                break;
            case 2:
                target.srcBlend = Gpu::BlendFactor::SrcColor;
                target.destBlend = Gpu::BlendFactor::InvSrcColor;
                break;
            case 3:
                target.srcBlend = Gpu::BlendFactor::SrcColor;
                target.destBlend = Gpu::BlendFactor::DestColor;
                break;
            case 4:
                target.srcBlend = Gpu::BlendFactor::SrcAlpha;
                target.destBlend = Gpu::BlendFactor::DestColor;
                break;
            case 5:
                target.srcBlend = Gpu::BlendFactor::SrcAlpha;
                target.destBlend = Gpu::BlendFactor::One;
                break;
            default:
                // Mode 0 and unknown modes blend by opacity alone. At 0.5 the state uses the blend
                // factor that Apply supplies, mixing half new and half old colour; at 0.995 the
                // material counts as opaque and blending is turned off.
                if (material->opacity.value < 0.99f) {
                    target.srcBlend = Gpu::BlendFactor::BlendFactor;
                    target.destBlend = Gpu::BlendFactor::InvBlendFactor;
                } else {
                    target.blendEnable = false;
                }
                break;
        }
    }
    // This has to follow the switch, as it derives the alpha factors from the colour factors just
    // chosen: mode 3, with SrcColor and DestColor, gets SrcAlpha and DestAlpha.
    target.srcBlendAlpha = AlphaChannelFactor(target.srcBlend);
    target.destBlendAlpha = AlphaChannelFactor(target.destBlend);
    blend.Create(Renderer::GpuAccess::GetDevice());
}

void MaterialImpl::UpdateDepthStencilState() {
    Gpu::DepthStencilDesc& desc = depthStencil.desc;
    // Starting from a fresh description keeps settings of an earlier build from lingering.
    desc = Gpu::DepthStencilDesc();
    desc.depthEnable = true;
    // The condition groups as (no material or mask not 0), so any value but 0 writes depth, and so
    // does a missing material.
    desc.depthWriteMask = !material || material->depthWriteMask.value != 0 ? Gpu::DepthWriteMask::All
                                                                           : Gpu::DepthWriteMask::Zero;
    desc.depthFunc =
        material ? TypeDepthFunc::ToComparison(material->depthFunc.value) : Gpu::Comparison::Always;
    desc.stencilEnable = false;
    desc.stencilReadMask = 0;
    desc.stencilWriteMask = 0;
    desc.frontFace = Gpu::DepthStencilOpDesc();
    desc.backFace = Gpu::DepthStencilOpDesc();
    depthStencil.Create(Renderer::GpuAccess::GetDevice());
}

}  // namespace Resource
}  // namespace Tovra
