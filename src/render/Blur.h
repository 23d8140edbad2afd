#pragma once
// The post effect that blurs the camera image with a separable Gaussian filter: a horizontal and a
// vertical pass at half the window's size, optionally repeated at a quarter of it, then stretched
// back over the window ("FrameColor").
#include <memory>

#include "Component/TypeInt.h"
#include "foundation/Vector4.h"
#include "render/BlurTables.h"
#include "render/PostEffect.h"
#include "render/PropertyPostEffect.h"

namespace Tovra {
namespace Renderer {

// "Blur": Gamma, BlurAmount, BlurIteration, SampleCount, Enabled.
class PropertyBlur : public PropertyPostEffect {
public:
    PropertyBlur();

    // The standard deviation of the weights, in taps.
    Component::TypeFloat blurAmount;
    // The number of extra quarter-size pass pairs; a fraction runs one more pair.
    Component::TypeFloat blurIteration;
    // Taps of each pass; Apply sets a larger value back to kBlurTableSize.
    Component::TypeInt sampleCount;
};

class Blur : public PostEffect {
public:
    // The most quarter-size pass pairs one frame runs.
    static constexpr int kMaxQuarterPassPairs = 64;

    Blur();
    ~Blur() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override;

    // The three tables from the window size and the settings.
    void ComputeOffsets();
    void ComputeWeights();
    // The number of quarter-size pass pairs that BlurIteration asks for.
    int QuarterPassPairs() const;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyBlur property;
    Math3D::Vector4 horizontalOffsets[kBlurTableSize];
    Math3D::Vector4 verticalOffsets[kBlurTableSize];
    Math3D::Vector4 sampleWeights[kBlurTableSize];
    std::unique_ptr<RenderFrameProgramBuffer> horizontalProgram;
    std::unique_ptr<RenderFrameProgramBuffer> verticalProgram;
    std::unique_ptr<RenderFrameBuffer> horizontalBuffer;
    std::unique_ptr<RenderFrameBuffer> verticalBuffer;
    // The quarter-size pairs' own pictures, so that no picture changes size within a frame and
    // each is made again only when the window's size changes.
    std::unique_ptr<RenderFrameBuffer> horizontalQuarterBuffer;
    std::unique_ptr<RenderFrameBuffer> verticalQuarterBuffer;

protected:
    void BuildPrograms() override;
};

}  // namespace Renderer
}  // namespace Tovra
