#pragma once
// The post effect that redraws the camera image through one colour filter: default, sepia,
// inverse or grey ("TestFrame").
#include "Component/TypeInt.h"
#include "render/ContextObject.h"
#include "render/PostEffect.h"
#include "render/PropertyPostEffect.h"

namespace Tovra {
namespace Renderer {

// Type id 1041: Default 0, Inverse 2, Sepia 1, Grey 3 (listed in that order).
class TypeColorFilter : public Component::TypeInt, public Context::ContextObject {
public:
    enum { Default = 0, Sepia = 1, Inverse = 2, Grey = 3 };
    TypeColorFilter();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

// "ColorFilter": Gamma, FilterSwitch, Enabled.
class PropertyColorFilter : public PropertyPostEffect {
public:
    PropertyColorFilter();

    TypeColorFilter filterSwitch;
};

class ColorFilter : public PostEffect {
public:
    ColorFilter();
    ~ColorFilter() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyColorFilter property;

protected:
    void BuildPrograms() override;
    void AddPassConstants(EffectConstants& constants) override;
};

}  // namespace Renderer
}  // namespace Tovra
