#pragma once
// The GPU side of a frame buffer: a colour and a depth-stencil texture, both
// readable by shaders, the states bound with them and the targets that were
// bound before the buffer took over.
#include <cstdint>

#include "Resource/ResourceTexture.h"
#include "render/CBlendState.h"
#include "render/CDepthStencilState.h"
#include "render/CRasterizerState.h"
#include "render/CSamplerState.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Gpu {
class DepthStencilView;
class RenderTargetView;
class ShaderResourceView;
class Texture2D;
struct Texture2DDesc;
}  // namespace Gpu
namespace Renderer {

class RenderFrameBufferDXImpl : public Context::ContextObject {
public:
    // Default samplers, the two rasterizer states and the blend state made on
    // the device at once; the depth-stencil description is kept but never made.
    RenderFrameBufferDXImpl();
    ~RenderFrameBufferDXImpl() override;
    bool Update() override { return false; }

    // Colour (the given description or RGBA32F) and depth (24/8) textures with
    // their views, then the samplers and the state objects. False at the first
    // failure, keeping what was made.
    bool CreateTargets(int32_t width, int32_t height, int32_t sampleCount,
                       const Gpu::Texture2DDesc* description);
    // Anisotropic 16 filtering on the held description, samplers made again,
    // and the linear set of the unscaled passes beside them.
    void UpdateSampler();
    // Remembers the bound targets and binds this buffer's; the colour target alone without depth.
    void Bind(bool withDepth = true);
    // Binds the remembered targets again; nothing when Bind did not run.
    void Unbind();
    bool ReleaseTargets();
    // The solid and wireframe rasterizer objects and the blend object.
    void CreateStateObjects();

    int32_t width = 0;
    int32_t height = 0;
    Gpu::Texture2D* colourTexture = nullptr;
    Gpu::ShaderResourceView* colourView = nullptr;
    Gpu::RenderTargetView* colourRenderTarget = nullptr;
    Gpu::Texture2D* depthTexture = nullptr;
    Gpu::ShaderResourceView* depthView = nullptr;
    Gpu::DepthStencilView* depthStencilView = nullptr;
    Gpu::RenderTargetView* savedRenderTarget = nullptr;
    Gpu::DepthStencilView* savedDepthStencil = nullptr;
    bool saved = false;
    CSamplerState samplers;
    // The same description with linear filtering, for passes that read the
    // picture at its own size (ApplyStates with unscaled set).
    CSamplerState unscaledSamplers;
    CRasterizerState solidRasterizer;
    CRasterizerState wireframeRasterizer;
    CBlendState blend;
    CDepthStencilState depthStencil;
    Resource::ResourceTexture targetTexture;
    bool usesTargetTexture = false;

private:
    void ReleaseSaved();
};

}  // namespace Renderer
}  // namespace Tovra
