#pragma once
// The post effect that blurs the image away from a focus distance. It renders the scene twice,
// the second time with the camera's DOFEnable at 1 so that the materials write how far out of
// focus each surface is, blurs a quarter-size copy of the scene and mixes sharp and blurred by
// that focus picture ("DepthOfField"). The camera uses it only without any chainable effect.
#include <memory>

#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "foundation/Vector4.h"
#include "render/BlurTables.h"
#include "render/PostEffect.h"
#include "render/PropertyPostEffect.h"

namespace Tovra {
namespace Renderer {

// "DepthOfField": Enabled, Gamma, the focus planes and area, the blur settings, MaxCoC and
// RadiusScale.
class PropertyDepthOfField : public PropertyPostEffect {
public:
    PropertyDepthOfField();
    ~PropertyDepthOfField() override;

    Component::TypeFloat nearDepthPlane;
    Component::TypeFloat focusingDistance;
    Component::TypeFloat farDepthPlane;
    Component::TypeFloat focalSize;
    Component::TypeFloat blurAmount;
    // Not used by the effect: the blur pair runs once.
    Component::TypeFloat blurIteration;
    // Taps of the blur passes; the tables and the shaders take at most kBlurTableSize.
    Component::TypeInt sampleCount;
    Component::TypeVector2 maxCoC;
    Component::TypeFloat radiusScale;
    // Copied into the camera's FarClamp; neither edited nor saved.
    float farClamp = 1.0f;
};

class DepthOfField : public PostEffect {
public:
    DepthOfField();
    ~DepthOfField() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool IsEffectEnabled() override;
    bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override;
    RenderFrameBuffer* GetOutputFrameBuffer() override;

    // The tables in texels of the full-size picture, although the blur runs at a quarter of it.
    void ComputeOffsets();
    void ComputeWeights();
    // The sample count the tables and the shaders use: SampleCount, at most kBlurTableSize.
    int UsedSampleCount() const;
    // The blur pass without touching the target's sampling.
    void DrawPass(RenderFrameBuffer* source, RenderFrameBuffer* target, int width, int height,
                  RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links);
    // The sharp scene, the blurred quarter picture and the focus picture mixed into dofResult.
    void Composite(ShaderComponentLinkSet* links);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyDepthOfField property;
    Math3D::Vector4 horizontalOffsets[kBlurTableSize];
    Math3D::Vector4 verticalOffsets[kBlurTableSize];
    Math3D::Vector4 sampleWeights[kBlurTableSize];
    std::unique_ptr<RenderFrameProgramBuffer> reduceProgram;
    std::unique_ptr<RenderFrameProgramBuffer> horizontalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> verticalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> dofProgram;
    std::unique_ptr<RenderFrameBuffer> focusBuffer;
    std::unique_ptr<RenderFrameBuffer> quarterScene;
    std::unique_ptr<RenderFrameBuffer> quarterBlurH;
    std::unique_ptr<RenderFrameBuffer> quarterBlur;
    std::unique_ptr<RenderFrameBuffer> dofResult;

protected:
    void BuildPrograms() override;
};

}  // namespace Renderer
}  // namespace Tovra
