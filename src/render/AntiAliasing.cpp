/*
 * Smooths the camera image with one FXAA pass. Apply leaves the drawing to ApplySinglePass of the
 * base class, while BuildPrograms and AddPassConstants supply what is particular to this effect:
 * the shaders, the window's texel size and the gamma value.
 */
#include "render/AntiAliasing.h"

#include "Component/PropertyDefault.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/EffectConstants.h"

namespace Tovra {
namespace Renderer {

namespace {

Component::PropertyDefault antiAliasingDefaults;

const BasicType::InternString& AntiAliasingName() {
    static const BasicType::InternString name("AntiAliasing");
    return name;
}

}  // namespace

PropertyAntiAliasing::PropertyAntiAliasing() : PropertyPostEffect("AntiAliasing") {
    AddGamma();
    AddEnabled();
    // One table serves the instances together: the first constructor to find it empty fills it,
    // after its properties have been added.
    if (antiAliasingDefaults.IsEmpty())
        BuildDefaults(antiAliasingDefaults);
    defaults = &antiAliasingDefaults;
}

AntiAliasing::AntiAliasing() {
    UseGroup(&property);
}

AntiAliasing::~AntiAliasing() {}

bool AntiAliasing::IsKindOfClass(BasicType::InternString className) {
    return className == AntiAliasingName() || PostEffect::IsKindOfClass(className);
}

Component::ComponentBase* AntiAliasing::Create() {
    return new AntiAliasing;
}

bool AntiAliasing::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString AntiAliasing::GetClassName() const {
    return AntiAliasingName();
}

void AntiAliasing::BuildPrograms() {
    BuildProgram(*mainProgram, "FXAA", "FXAA");
    BuildProgram(*readbackProgram, "FXAA", "FXAA");
}

Math3D::Vector4 AntiAliasing::RcpFrame(int width, int height) {
    // No window yet: no step rather than an infinite one.
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Each axis is tested by itself. A 1600 x 900 window gives (0.000625, 0.00111, 0, 0), and a
    // zero width alone clears only x.
    return Math3D::Vector4(w != 0 ? 1.0f / w : 0.0f, h != 0 ? 1.0f / h : 0.0f, 0, 0);
}

bool AntiAliasing::Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                         bool toOutputBuffer) {
    // The result reports whatever ApplySinglePass returned.
    return ApplySinglePass(parameter, input, toOutputBuffer, "*Anti");
}

void AntiAliasing::AddPassConstants(EffectConstants& constants) {
    // The window's texel also for the 512 x 512 read-back pass.
    constants.Add("RCPFrame", RcpFrame(FrameWidth(), FrameHeight()));
    constants.Add("Gamma", Math3D::Vector4(property.gamma.value, 0, 0, 0));
}

}  // namespace Renderer
}  // namespace Tovra
