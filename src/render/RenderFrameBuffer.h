#pragma once
// An off-screen colour and depth target that shaders can read. Added to a
// draw's link set it binds its pictures to the samplers its slot kind names.
#include <cstdint>
#include <memory>

#include "render/RenderTargetBase.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Gpu {
class ShaderResourceView;
struct SamplerDesc;
struct Texture2DDesc;
}  // namespace Gpu
namespace Renderer {

class RenderFrameBufferDXImpl;

class RenderFrameBuffer : public RenderTargetBase, public ShaderComponentLink {
public:
    RenderFrameBuffer();
    ~RenderFrameBuffer() override;

    bool ReleaseDeviceObjects() override;
    // Makes the targets again at the stored size; nothing for a buffer never begun.
    bool RestoreDeviceObjects() override;
    // Makes the targets when the size changed, then binds them in place of the
    // bound ones. False when the targets could not be made; nothing is bound then.
    bool Begin(int32_t width, int32_t height, int32_t sampleCount) override;
    // As Begin, with the colour target bound alone: for a pass that covers every pixel and whose
    // depth nothing reads, so the rasteriser neither tests nor writes depth.
    bool BeginColour(int32_t width, int32_t height);
    // As Begin, with the caller's colour texture description.
    bool BeginWithDescription(int32_t width, int32_t height, const Gpu::Texture2DDesc& description);
    // Binds again what was bound before Begin.
    bool End() override;
    // False when the path gives no texture.
    virtual bool SetTargetTexture(const char* path);

    // The sampler description used from the next creation of the targets on.
    void SetSamplerDescription(const Gpu::SamplerDesc& description);
    // Samplers on pixel slots 0 to 15, blend, solid rasterizer, depth-stencil.
    // unscaled: the pass maps the picture texel for pixel onto a target of the
    // same size, so the cheaper linear samplers give the same picture.
    void ApplyStates(bool unscaled = false);
    void ApplyShaderConstants(ShaderProgram& program) override;

    Gpu::ShaderResourceView* GetColourView() const;
    Gpu::ShaderResourceView* GetDepthView() const;
    RenderFrameBufferDXImpl* GetImpl() const { return impl.get(); }

    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<RenderFrameBufferDXImpl> impl;
    // -1 colour; 0 colour and depth; 1 normal; 2 position; 3 bloom or shadow;
    // 4 half; 5 quarter; 6 eighth; 7 depth sampler; others bind nothing.
    int32_t slotKind = -1;

    // The view bound when a frame buffer has no picture; installed by the shared
    // resources once they are loaded (null until then).
    static void SetFallbackView(Gpu::ShaderResourceView* (*provider)());

private:
    bool BeginSized(int32_t width, int32_t height, int32_t sampleCount, const Gpu::Texture2DDesc* description,
                    bool withDepth = true);
};

}  // namespace Renderer
}  // namespace Tovra
