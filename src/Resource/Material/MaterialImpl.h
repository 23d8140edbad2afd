#pragma once
// The device states of one material: sixteen samplers, a blend state whose
// blend factor is the material's opacity, a depth-stencil state, and a solid
// and a wire-frame rasterizer state. Rebuilt from the material's values after
// a device loss.
#include "render/CBlendState.h"
#include "render/CDepthStencilState.h"
#include "render/CRasterizerState.h"
#include "render/CSamplerState.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class PropertyMaterial;

class MaterialImpl : public Context::ContextDeviceObject {
public:
    // Creates no state object; a null material makes every builder use fixed defaults.
    explicit MaterialImpl(PropertyMaterial* material);
    ~MaterialImpl() override;

    bool Update() override { return false; }
    bool ReleaseDeviceObjects() override;
    // The four builders in the order rasterizer, blend, sampler, depth-stencil.
    bool RestoreDeviceObjects() override;

    // Binds the states on the immediate context; nothing without one.
    void Apply();
    // True when a draw with these states writes its depth with the less test and replaces the
    // colour (no blending, every channel): such draws may come before the sky, whose later pass
    // then leaves the same pixels.
    bool ReplacesColourWithLessDepth() const;

    void UpdateRasterizerState();
    void UpdateSamplerState();
    void UpdateBlendState();
    void UpdateDepthStencilState();

    PropertyMaterial* material;
    Renderer::CSamplerState samplers;
    Renderer::CRasterizerState solid;
    Renderer::CRasterizerState wireFrame;
    Renderer::CBlendState blend;
    Renderer::CDepthStencilState depthStencil;

private:
    bool AllSamplersMade() const;

    // The device the samplers were made on.
    Gpu::Device* samplerDevice = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
