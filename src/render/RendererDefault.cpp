/*
 * Holds the set-up and clean-up of a camera renderer and the helpers its render pass leans on:
 * viewport arithmetic, the test for a "*Target" path and the read-back of the float target into a
 * texture's pixels. The read-back takes two calls in a fixed order: CopyTargetToTexture locks the
 * texture and fills it, then FinishTargetCopy unlocks it. The shadow sampler and texture
 * descriptions are one shared pair for all renderers. Their constant fields are written by each
 * constructor, and the width and height are filled in later, for each shadow map drawn.
 */
#include "render/RendererDefault.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Component/Container.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "render/DeviceScreen.h"
#include "render/RenderBufferDX.h"
#include "render/GpuAccess.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"

namespace Tovra {
namespace Renderer {

namespace {

// Leaves width and height alone, since they follow the camera's shadow map resolution. A second
// renderer writes the same values again, so the order in which renderers are built does not
// matter.
void WriteShadowDescriptions() {
    Gpu::SamplerDesc& sampler = RendererDefault::ShadowSamplerDescription();
    // Point filtering returns depths as they were stored; a blend of neighbouring depths would
    // belong to no surface.
    sampler.filter = Gpu::Filter::MinMagMipPoint;
    sampler.addressU = Gpu::TextureAddress::Clamp;
    sampler.addressV = Gpu::TextureAddress::Clamp;
    sampler.addressW = Gpu::TextureAddress::Clamp;
    sampler.mipLodBias = 2.0f;
    sampler.maxAnisotropy = 1;
    sampler.comparisonFunc = Gpu::Comparison::Always;
    std::fill(sampler.borderColor, sampler.borderColor + 4, 0.0f);
    sampler.minLod = 0.0f;
    sampler.maxLod = FLT_MAX;

    Gpu::Texture2DDesc& texture = RendererDefault::ShadowTextureDescription();
    texture.mipLevels = 1;
    texture.arraySize = 1;
    texture.format = Gpu::Format::R32Float;
    texture.sampleDesc.count = 1;
    texture.sampleDesc.quality = 0;
    texture.usage = Gpu::Usage::Default;
    // The shadow pass draws into this texture and the scene's shaders then read it, so it needs
    // both bindings.
    texture.bindFlags = Gpu::Bind::ShaderResource | Gpu::Bind::RenderTarget;
    texture.cpuAccessFlags = 0;
    texture.miscFlags = 0;
}

// Clamping first keeps the result within eight bits, so the shifted channels in ReadBackTarget
// cannot overlap. The cast truncates: 0.5 gives 127.5 and becomes 127, and 1.0 gives 255.
uint32_t Channel(float value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

RendererDefault::RendererDefault()
    : windowBuffer(new RenderBufferDX()),
      targetBuffer(new RenderFrameBuffer()),
      targetTexture(new Resource::ResourceTexture()),
      program(new RenderFrameProgramBuffer()) {
    WriteShadowDescriptions();
}

RendererDefault::~RendererDefault() {
    DestroyShadowRig();
    delete shadowScreen;
}

void RendererDefault::DestroyShadowRig() {
    if (!shadowRig)
        return;
    // The rig is a private container: its removal takes its camera and group with it.
    shadowRig->NotifyRemoval();
    delete shadowRig;
    shadowRig = nullptr;
    // Camera and group are components of the rig, so both pointers would dangle once it is
    // deleted.
    shadowCamera = nullptr;
    shadowGroup = nullptr;
}

Gpu::SamplerDesc& RendererDefault::ShadowSamplerDescription() {
    // Built on the first call, so the description exists whichever renderer asks for it first.
    static Gpu::SamplerDesc description;
    return description;
}

Gpu::Texture2DDesc& RendererDefault::ShadowTextureDescription() {
    static Gpu::Texture2DDesc description;
    return description;
}

void RendererDefault::BuildProgram(const char* vertexName, const char* pixelName) {
    program->BuildProgram(vertexName, pixelName);
}

ViewportRect RendererDefault::EyeViewport(float cx, float cy, float sx, float sy, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Window units run from -1 to 1 across the window. The right eye of a stereo camera has cx 0.5
    // and sx 1: at width 1000 its left edge is (0.5 - 0.5 + 1) / 2 * 1000 = 500 and its right edge
    // 1000, so x is 500 and the width 500.
    const float x0 = (cx - sx / 2 + 1) / 2 * w;
    const float y0 = (cy - sy / 2 + 1) / 2 * h;
    ViewportRect rect;
    rect.x = static_cast<int32_t>(x0);
    rect.y = static_cast<int32_t>(y0);
    // Width and height from the unrounded origin.
    // A negative size is an empty viewport: the device would otherwise keep the last one.
    rect.width = std::max(0, static_cast<int32_t>((cx + sx / 2 + 1) / 2 * w - x0));
    rect.height = std::max(0, static_cast<int32_t>((cy + sy / 2 + 1) / 2 * h - y0));
    return rect;
}

bool RendererDefault::IsTargetPath(const char* text) {
    return IsFirstPathPiece(text, "*Target");
}

bool RendererDefault::IsFirstPathPiece(const char* text, const char* tag) {
    if (!text || !tag)
        return false;
    const char* end = std::strchr(text, '_');
    const size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
    // The lengths must match too, as strncmp alone would accept a shorter piece. "*Target_2" has a
    // first piece of 7 characters and matches; "*Tar" and "*Targets" fail on length.
    return length == std::strlen(tag) && std::strncmp(text, tag, length) == 0;
}

bool RendererDefault::ReadBackTarget(Gpu::Device* device, Gpu::DeviceContext* context, Gpu::Texture2D* source,
                                     uint32_t* pixels, int rowPitch) {
    // rowPitch is in bytes: 512 pixels of 4 bytes need at least 2048.
    if (!device || !context || !source || !pixels || rowPitch < kTargetSize * 4)
        return false;
    Gpu::Texture2DDesc desc;
    // In Direct3D 11 CopyResource needs both textures to agree in size and format and reports no
    // error, so source has to be a 512 x 512 texture of this float format.
    desc.width = kTargetSize;
    desc.height = kTargetSize;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = Gpu::Format::R32G32B32A32Float;
    desc.usage = Gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    Gpu::Texture2D* staging = nullptr;
    if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &staging)) || !staging)
        return false;
    context->CopyResource(staging, source);
    Gpu::MappedSubresource mapped;
    // A read mapping without flags waits until the GPU has finished the copy, so this call can
    // stall the frame.
    if (Gpu::Failed(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped)) || !mapped.data) {
        staging->Release();
        return false;
    }
    for (int y = 0; y < kTargetSize; ++y) {
        // Rows are stepped in bytes on both sides, because either pitch may be larger than the
        // row's own pixels.
        const float* row = reinterpret_cast<const float*>(static_cast<const uint8_t*>(mapped.data) +
                                                          static_cast<size_t>(y) * mapped.rowPitch);
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                    static_cast<size_t>(y) * rowPitch);
        for (int x = 0; x < kTargetSize; ++x) {
            const float* texel = row + x * 4;
            // A texel of (1, 0.5, 0, 1) packs to 255, 127, 0 and 255 from the lowest byte up,
            // which is 0xFF007FFF.
            out[x] = Channel(texel[0]) | Channel(texel[1]) << 8 | Channel(texel[2]) << 16 |
                     Channel(texel[3]) << 24;
        }
    }
    context->Unmap(staging, 0);
    staging->Release();
    return true;
}

bool RendererDefault::CopyTargetToTexture() {
    Resource::Texture* texture = targetTexture->GetTexture();
    RenderFrameBufferDXImpl* impl = targetBuffer->GetImpl();
    if (!texture || !impl || !impl->colourTexture || texture->locked)
        return false;
    void* pixels = texture->Lock();
    if (!pixels)
        return false;
    // The texture stays locked whether or not this succeeds, so FinishTargetCopy has to follow in
    // both cases.
    return ReadBackTarget(GpuAccess::GetDevice(), GpuAccess::GetContext(), impl->colourTexture,
                          static_cast<uint32_t*>(pixels), texture->GetLockedRowPitch());
}

// Looks at the lock itself and not at the copy's result, since a failed read-back also leaves the
// texture locked.
void RendererDefault::FinishTargetCopy() {
    Resource::Texture* texture = targetTexture->GetTexture();
    // Unlocking sends the new pixels to the device.
    if (texture && texture->locked)
        texture->Unlock();
}

}  // namespace Renderer
}  // namespace Tovra
