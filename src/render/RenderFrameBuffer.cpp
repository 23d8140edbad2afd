/*
 * Lets a pass draw into a texture and later passes sample the result. The Begin variants all go
 * through BeginSized, which remakes the targets on a size change and has the impl bind them; End
 * puts the earlier targets back, so the two must be paired. ApplyStates and ApplyShaderConstants
 * then serve the drawing: the first sets samplers and fixed states, the second hands the pictures
 * to a shader program according to slotKind. The stored width and height decide whether targets
 * are remade or restored.
 */
#include "render/RenderFrameBuffer.h"

#include "Resource/ConfigFile.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/StateObjects.h"
#include "render/GpuAccess.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

// Shared by all frame buffers. It is a function, so the view is asked for at each use and no
// pointer to it is held here.
Gpu::ShaderResourceView* (*gFallbackView)() = nullptr;

Gpu::ShaderResourceView* OrFallback(Gpu::ShaderResourceView* view) {
    if (view || !gFallbackView)
        return view;
    return gFallbackView();
}

bool RenderPBROn() {
    return Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
}

}  // namespace

void RenderFrameBuffer::SetFallbackView(Gpu::ShaderResourceView* (*provider)()) {
    gFallbackView = provider;
}

RenderFrameBuffer::RenderFrameBuffer() : impl(new RenderFrameBufferDXImpl()) {}

RenderFrameBuffer::~RenderFrameBuffer() {
    ReleaseDeviceObjects();
    impl.reset();
}

// Leaves width and height alone, because RestoreDeviceObjects needs them to make the targets
// again.
bool RenderFrameBuffer::ReleaseDeviceObjects() {
    if (impl)
        impl->ReleaseTargets();
    return true;
}

bool RenderFrameBuffer::RestoreDeviceObjects() {
    // A zero size means the buffer was never begun or its last creation failed, as BeginSized
    // resets the size then.
    if (width != 0 && height != 0)
        impl->CreateTargets(width, height, 0, nullptr);
    return true;
}

// Only the size is compared. After a Begin at 1024 by 512, another at 1024 by 512 goes straight to
// binding, even with a different sample count or description; one at 512 by 512 releases and
// remakes everything. withDepth affects the binding only, as the depth texture is made either way.
bool RenderFrameBuffer::BeginSized(int32_t newWidth, int32_t newHeight, int32_t sampleCount,
                                   const Gpu::Texture2DDesc* description, bool withDepth) {
    if (newWidth != width || newHeight != height) {
        // CreateTargets writes over its pointers without releasing them, so the old targets must
        // go first.
        ReleaseDeviceObjects();
        width = newWidth;
        height = newHeight;
        if (!impl->CreateTargets(newWidth, newHeight, sampleCount, description)) {
            // Forget the size so that the next Begin tries again instead of
            // binding half-made targets.
            ReleaseDeviceObjects();
            width = 0;
            height = 0;
            return false;
        }
    }
    // After ReleaseDeviceObjects the size still matches but the target is null; this refuses to
    // bind until the targets are restored.
    if (!impl->colourRenderTarget)
        return false;
    impl->Bind(withDepth);
    return true;
}

bool RenderFrameBuffer::BeginColour(int32_t newWidth, int32_t newHeight) {
    return BeginSized(newWidth, newHeight, 0, nullptr, false);
}

bool RenderFrameBuffer::Begin(int32_t newWidth, int32_t newHeight, int32_t sampleCount) {
    return BeginSized(newWidth, newHeight, sampleCount, nullptr);
}

bool RenderFrameBuffer::BeginWithDescription(int32_t newWidth, int32_t newHeight,
                                             const Gpu::Texture2DDesc& description) {
    return BeginSized(newWidth, newHeight, 0, &description);
}

bool RenderFrameBuffer::End() {
    impl->Unbind();
    return true;
}

bool RenderFrameBuffer::SetTargetTexture(const char* path) {
    if (!path)
        return false;
    const FileIO::Path target(path);
    impl->targetTexture.Load(target);
    // A failed load leaves the flag and the samplers as they were.
    if (!impl->targetTexture.GetTexture())
        return false;
    impl->usesTargetTexture = true;
    impl->UpdateSampler();
    return true;
}

// UpdateSampler later overwrites the filter and the anisotropy, so only the other fields of the
// description, such as the address modes, take effect.
void RenderFrameBuffer::SetSamplerDescription(const Gpu::SamplerDesc& description) {
    impl->samplers.desc = description;
}

void RenderFrameBuffer::ApplyStates(bool unscaled) {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return;
    // The linear set exists only once UpdateSampler has run; slot 0 stands for the whole set, and
    // without it the ordinary samplers are used.
    const bool linear = unscaled && impl->unscaledSamplers.samplers[0];
    context->PSSetSamplers(0, CSamplerState::kSlotCount,
                           linear ? impl->unscaledSamplers.samplers : impl->samplers.samplers);
    const float factor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The mask with all bits set lets every sample be written.
    context->OMSetBlendState(impl->blend.state, factor, 0xffffffffu);
    context->RSSetState(impl->solidRasterizer.state);
    context->OMSetDepthStencilState(impl->depthStencil.state, 0xffffffffu);
}

Gpu::ShaderResourceView* RenderFrameBuffer::GetColourView() const {
    return impl ? impl->colourView : nullptr;
}

Gpu::ShaderResourceView* RenderFrameBuffer::GetDepthView() const {
    return impl ? impl->depthView : nullptr;
}

void RenderFrameBuffer::ApplyShaderConstants(ShaderProgram& program) {
    // Static, so each name is interned once, at the first call, and not for every draw.
    static const InternString colourName("TextureFrameColor");
    static const InternString depthName("TextureFrameDepth");
    static const InternString normalName("TextureFrameNormal");
    static const InternString positionName("TextureFramePosition");
    static const InternString shadowName("TextureFrameShadow");
    static const InternString bloomName("TextureFrameBloom");
    static const InternString halfName("TextureFrameHalf");
    static const InternString quarterName("TextureFrame4th");
    static const InternString eighthName("TextureFrame8th");

    Gpu::ShaderResourceView* colour = OrFallback(GetColourView());
    // Kinds -1 to 2 set views directly on the pixel shader object, and a program without one gets
    // nothing. Kinds 3 to 7 go through the program by sampler name.
    if (slotKind >= -1 && slotKind <= 2) {
        ShaderProgramImpl* programImpl = program.GetImpl();
        ShaderObjectPixel* pixel = programImpl ? programImpl->GetPixelObject() : nullptr;
        if (!pixel)
            return;
        switch (slotKind) {
            case -1:
                pixel->SetTextureView(colourName, colour);
                break;
            case 0:
                pixel->SetTextureView(colourName, colour);
                // Kind 0 is the only one that also passes this buffer's own depth picture.
                pixel->SetFrameDepthTexture(OrFallback(GetDepthView()));
                break;
            case 1:
                pixel->SetTextureView(normalName, colour);
                break;
            // The range test above leaves only kind 2 to arrive here.
            default:
                pixel->SetTextureView(positionName, colour);
                break;
        }
        return;
    }
    switch (slotKind) {
        case 3:
            // The setting is read at each call, so switching it changes the sampler name from the
            // next draw on.
            program.SetTexture(RenderPBROn() ? shadowName : bloomName, colour);
            break;
        case 4:
            program.SetTexture(halfName, colour);
            break;
        case 5:
            program.SetTexture(quarterName, colour);
            break;
        case 6:
            program.SetTexture(eighthName, colour);
            break;
        case 7:
            program.SetTexture(depthName, colour);
            break;
        default:
            break;
    }
}

}  // namespace Renderer
}  // namespace Tovra
