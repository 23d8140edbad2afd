#pragma once
// The post effect that smooths the edges of the camera image with one fast approximate
// anti-aliasing pass ("FXAA"), driven by the size of one window texel ("RCPFrame").
#include "foundation/Vector4.h"
#include "render/PostEffect.h"
#include "render/PropertyPostEffect.h"

namespace Tovra {
namespace Renderer {

// "AntiAliasing": Gamma, Enabled.
class PropertyAntiAliasing : public PropertyPostEffect {
public:
    PropertyAntiAliasing();
};

class AntiAliasing : public PostEffect {
public:
    AntiAliasing();
    ~AntiAliasing() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override;

    // (1 / width, 1 / height, 0, 0) in single precision: the window's texel, also for the read-back.
    static Math3D::Vector4 RcpFrame(int width, int height);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyAntiAliasing property;

protected:
    void BuildPrograms() override;
    void AddPassConstants(EffectConstants& constants) override;
};

}  // namespace Renderer
}  // namespace Tovra
