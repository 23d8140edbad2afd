/*
 * Keeps one sampler description and fills all its slots from it. The constructor sets the
 * defaults, Create replaces the objects, and Release or the destructor lets them go. A true result
 * from Create means only that there was a device.
 */
#include "render/CSamplerState.h"

#include <cfloat>

#include "platform/gpu/Device.h"
#include "platform/gpu/StateObjects.h"

namespace Tovra {
namespace Renderer {

CSamplerState::CSamplerState() {
    Construct();
}

CSamplerState::~CSamplerState() {
    Release();
}

void CSamplerState::Construct() {
    desc = Gpu::SamplerDesc();
    desc.filter = Gpu::Filter::MinMagMipLinear;
    desc.addressU = Gpu::TextureAddress::Wrap;
    desc.addressV = Gpu::TextureAddress::Wrap;
    desc.addressW = Gpu::TextureAddress::Wrap;
    desc.mipLodBias = 2.0f;
    desc.maxAnisotropy = 1;
    desc.comparisonFunc = Gpu::Comparison::Always;
    for (float& channel : desc.borderColor)
        channel = 0.0f;
    desc.minLod = 0.0f;
    desc.maxLod = FLT_MAX;
    // The slots are emptied without a release, so objects already held must be released before
    // Construct is called again.
    for (Gpu::SamplerState*& sampler : samplers)
        sampler = nullptr;
}

bool CSamplerState::Create(Gpu::Device* device) {
    Release();
    if (!device)
        return false;
    // Results are not checked: a slot that failed stays empty and samples with
    // the pipeline's default.
    for (Gpu::SamplerState*& sampler : samplers)
        device->CreateSamplerState(&desc, &sampler);
    return true;
}

void CSamplerState::Release() {
    for (Gpu::SamplerState*& sampler : samplers)
        Gpu::SafeRelease(sampler);
}

}  // namespace Renderer
}  // namespace Tovra
