#pragma once
// The post effect that adds a glow to the camera image: the bright parts are extracted, blurred at
// the full, half and quarter window size, added into one glow picture and composited over the
// scene. When the camera's chain uses it, it is always the first effect.
#include <memory>

#include "Component/TypeInt.h"
#include "foundation/Vector4.h"
#include "render/BlurTables.h"
#include "render/PostEffect.h"
#include "render/PropertyPostEffect.h"

namespace Tovra {
namespace Renderer {

// "Bloom": Gamma, BlurAmount, BlurIteration, SampleCount, the threshold, intensities and
// saturations of glow and scene, Enabled.
class PropertyBloom : public PropertyPostEffect {
public:
    PropertyBloom();
    ~PropertyBloom() override;

    Component::TypeFloat blurAmount;
    // Extra pass pairs at each of the half and quarter sizes, compared as a float.
    Component::TypeFloat blurIteration;
    // Taps of each blur pass; Apply sets a larger value back to kBlurTableSize.
    Component::TypeInt sampleCount;
    Component::TypeFloat bloomThreshold;
    Component::TypeFloat bloomIntensity;
    Component::TypeFloat bloomSaturation;
    Component::TypeFloat sceneIntensity;
    Component::TypeFloat sceneSaturation;
};

class Bloom : public PostEffect {
public:
    // The most extra pass pairs one size runs in a frame.
    static constexpr int kMaxExtraPassPairs = 64;

    Bloom();
    ~Bloom() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool IsEffectEnabled() override;
    bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override;
    RenderFrameBuffer* GetOutputFrameBuffer() override;

    // The offsets for a picture of the window size divided by divisor; the weights.
    void ComputeOffsets(int divisor);
    void ComputeWeights();
    // The extra pass pairs that BlurIteration asks for at each of the half and quarter sizes.
    int ExtraPassPairs() const;
    // blurFull, blurHalf and blurQuarter added into combinedGlow.
    void CombineGlowLevels();
    // combinedGlow and the scene buffer composited into finalImage.
    void CompositeSceneAndGlow(ShaderComponentLinkSet* links);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyBloom property;
    Math3D::Vector4 horizontalOffsets[kBlurTableSize];
    Math3D::Vector4 verticalOffsets[kBlurTableSize];
    Math3D::Vector4 sampleWeights[kBlurTableSize];
    std::unique_ptr<RenderFrameProgramBuffer> extractProgram;
    std::unique_ptr<RenderFrameProgramBuffer> halfReduceProgram;
    std::unique_ptr<RenderFrameProgramBuffer> quarterReduceProgram;
    std::unique_ptr<RenderFrameProgramBuffer> fullHorizontalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> halfHorizontalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> quarterHorizontalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> fullVerticalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> halfVerticalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> quarterVerticalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> combineProgram;
    std::unique_ptr<RenderFrameProgramBuffer> compositeProgram;
    std::unique_ptr<RenderFrameBuffer> glowMap;
    std::unique_ptr<RenderFrameBuffer> glowHalf;
    std::unique_ptr<RenderFrameBuffer> glowQuarter;
    std::unique_ptr<RenderFrameBuffer> blurFullH;
    std::unique_ptr<RenderFrameBuffer> blurFull;
    std::unique_ptr<RenderFrameBuffer> blurHalfH;
    std::unique_ptr<RenderFrameBuffer> blurHalf;
    std::unique_ptr<RenderFrameBuffer> blurQuarterH;
    std::unique_ptr<RenderFrameBuffer> blurQuarter;
    std::unique_ptr<RenderFrameBuffer> combinedGlow;
    std::unique_ptr<RenderFrameBuffer> finalImage;

protected:
    void BuildPrograms() override;
};

}  // namespace Renderer
}  // namespace Tovra
