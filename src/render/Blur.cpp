/*
 * Runs the blur over the camera picture and holds its settings, programs and pictures. Each Apply
 * caps the tap count, begins the frame, refills the offset and weight tables, packs them into
 * shader constants and then chains the passes, each reading the picture drawn by the one before.
 * The last vertical picture goes to DrawResult and FinishFrame.
 */
#include "render/Blur.h"

#include "Component/PropertyDefault.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/EffectConstants.h"

namespace Tovra {
namespace Renderer {

namespace {

Component::PropertyDefault blurDefaults;

// The function-local static is built on the first call, so the name is ready even for callers that
// run during static initialisation.
const BasicType::InternString& BlurName() {
    static const BasicType::InternString name("Blur");
    return name;
}

}  // namespace

PropertyBlur::PropertyBlur() : PropertyPostEffect("Blur") {
    blurAmount.value = 5.0f;
    blurIteration.value = 0.0f;
    sampleCount.value = 9;
    AddGamma();
    AddEffectProperty("BlurAmount", &blurAmount, "블러량");
    AddEffectProperty("BlurIteration", &blurIteration, "블러반복횟수");
    AddEffectProperty("SampleCount", &sampleCount, "샘플링 갯수");
    AddEnabled();
    // The starting values must be set before this point, since the shared defaults are built from
    // this instance while they are still empty.
    if (blurDefaults.IsEmpty())
        BuildDefaults(blurDefaults);
    defaults = &blurDefaults;
}

Blur::Blur()
    : horizontalProgram(new RenderFrameProgramBuffer()),
      verticalProgram(new RenderFrameProgramBuffer()),
      horizontalBuffer(new RenderFrameBuffer()),
      verticalBuffer(new RenderFrameBuffer()),
      horizontalQuarterBuffer(new RenderFrameBuffer()),
      verticalQuarterBuffer(new RenderFrameBuffer()) {
    UseGroup(&property);
}

// unique_ptr needs complete types to delete the buffers and programs, and the includes above
// supply them.
Blur::~Blur() {}

bool Blur::IsKindOfClass(BasicType::InternString className) {
    return className == BlurName() || PostEffect::IsKindOfClass(className);
}

Component::ComponentBase* Blur::Create() {
    return new Blur;
}

bool Blur::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString Blur::GetClassName() const {
    return BlurName();
}

void Blur::BuildPrograms() {
    BuildProgram(*mainProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*horizontalProgram, "DefaultFrame", "HoriBlurOut");
    BuildProgram(*verticalProgram, "DefaultFrame", "VertiBlurOut");
    BuildProgram(*readbackProgram, "DefaultFrame", "FrameColor");
}

void Blur::ComputeOffsets() {
    // Texels of the full-size picture, although the passes draw at half or a quarter of it.
    ComputeBlurOffsets(horizontalOffsets, verticalOffsets, property.sampleCount.value,
                       static_cast<float>(FrameWidth()), static_cast<float>(FrameHeight()));
}

void Blur::ComputeWeights() {
    ComputeBlurWeights(sampleWeights, property.sampleCount.value, property.blurAmount.value);
}

int Blur::QuarterPassPairs() const {
    // The count is compared as a float, so 0.5 runs one pair and 1.5 two. A scene's infinite or
    // huge value must not stall the frame, hence the bound.
    int pairs = 0;
    // Zero, a negative value and NaN fail the first comparison and give no pair; 3.0 gives three,
    // because 3 > 3 ends the loop.
    while (pairs < kMaxQuarterPassPairs && property.blurIteration.value > static_cast<float>(pairs))
        ++pairs;
    return pairs;
}

bool Blur::Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                 bool toOutputBuffer) {
    // The cap is written to the property itself, so the tables, the SampleCount constant and later
    // frames work with the same limited count.
    if (property.sampleCount.value > kBlurTableSize)
        property.sampleCount.value = kBlurTableSize;
    const bool readback = BeginFrame(parameter, "*Blur", toOutputBuffer);
    if (!input) {
        Gpu::SamplerDesc& sampler = sceneBuffer->GetImpl()->samplers.desc;
        sampler.addressU = sampler.addressV = sampler.addressW = Gpu::TextureAddress::Clamp;
    }
    RenderFrameBuffer* source = SourceOf(input);
    const int width = FrameWidth();
    const int height = FrameHeight();
    ComputeOffsets();
    ComputeWeights();

    const PropertyBlur& p = property;
    EffectConstants constants;
    constants.Add("BlurAmount", Math3D::Vector4(p.blurAmount.value, 0, 0, 0));
    constants.Add("SampleCount", Math3D::Vector4(static_cast<float>(p.sampleCount.value), 0, 0, 0));
    constants.Add("Gamma", Math3D::Vector4(p.gamma.value, 0, 0, 0));
    // All 30 entries go along whatever the count is; those past the current taps may still hold
    // values from an earlier, larger count.
    constants.AddArray("HorizontalOffsets", horizontalOffsets, kBlurTableSize);
    constants.AddArray("VerticalOffsets", verticalOffsets, kBlurTableSize);
    constants.AddArray("SampleWeights", sampleWeights, kBlurTableSize);
    AddFrameConstants(constants);
    ShaderComponentLinkSet* links = constants.GetLinks();

    // Two passes of 9 taps stand in for a square of 81. Integer halves round down, so a 1921 x
    // 1081 window gives 960 x 540.
    DrawPass(source, horizontalBuffer.get(), width / 2, height / 2, *horizontalProgram, links);
    DrawPass(horizontalBuffer.get(), verticalBuffer.get(), width / 2, height / 2, *verticalProgram, links);
    RenderFrameBuffer* result = verticalBuffer.get();
    const int pairs = QuarterPassPairs();
    // The first pair reads the half-size picture, later pairs the quarter-size vertical one. Each
    // pair finishes the horizontal picture before it overwrites the vertical one, so no pass draws
    // into the picture it reads.
    for (int i = 0; i < pairs; ++i) {
        DrawPass(result, horizontalQuarterBuffer.get(), width / 4, height / 4, *horizontalProgram, links);
        DrawPass(horizontalQuarterBuffer.get(), verticalQuarterBuffer.get(), width / 4, height / 4,
                 *verticalProgram, links);
        result = verticalQuarterBuffer.get();
    }
    DrawResult(toOutputBuffer, result, links);
    FinishFrame(readback, links, result);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
