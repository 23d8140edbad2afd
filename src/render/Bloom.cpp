/*
 * Adds a glow to the scene in a fixed chain of passes: extract the bright parts, shrink them to
 * half and quarter size, blur the three sizes, add them together and composite the sum with the
 * scene. Apply runs the chain and hands the property values to the shaders through one link set.
 * The offset tables are members that ComputeOffsets overwrites for each size, so they must be
 * computed and linked again before the passes of that size. The picture in finalImage is what goes
 * to the output or target.
 */
#include "render/Bloom.h"

#include <vector>

#include "Component/PropertyDefault.h"
#include "render/PostEffectInputs.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/ShaderComponentLinkValue.h"

namespace Tovra {
namespace Renderer {

namespace {

Component::PropertyDefault bloomDefaults;

const BasicType::InternString& BloomName() {
    static const BasicType::InternString name("Bloom");
    return name;
}

using LinkValue = ShaderComponentLinkValue<Math3D::Vector4>;

Math3D::Vector4 BloomScalar(float value) {
    return Math3D::Vector4(value, 0, 0, 0);
}

}  // namespace

PropertyBloom::PropertyBloom() : PropertyPostEffect("Bloom") {
    blurAmount.value = 5.0f;
    blurIteration.value = 0.0f;
    sampleCount.value = 9;
    bloomThreshold.value = 0.45f;
    bloomIntensity.value = 2.5f;
    bloomSaturation.value = 1.0f;
    sceneIntensity.value = 1.0f;
    sceneSaturation.value = 1.0f;
    AddGamma();
    AddEffectProperty("BlurAmount", &blurAmount, "블러량");
    AddEffectProperty("BlurIteration", &blurIteration, "블러반복횟수");
    AddEffectProperty("SampleCount", &sampleCount, "샘플링 갯수");
    AddEffectProperty("BloomThreshold", &bloomThreshold, "블룸 한계치");
    AddEffectProperty("BloomIntensity", &bloomIntensity, "블룸 세기");
    AddEffectProperty("BloomSaturation", &bloomSaturation, "블룸 채도");
    AddEffectProperty("SceneIntensity", &sceneIntensity, "씬 세기");
    AddEffectProperty("SceneSaturation", &sceneSaturation, "씬 채도");
    AddEnabled();
    // The starting values above are already set and the properties added when the first instance
    // fills this shared table.
    if (bloomDefaults.IsEmpty())
        BuildDefaults(bloomDefaults);
    defaults = &bloomDefaults;
}

PropertyBloom::~PropertyBloom() {}

Bloom::Bloom() {
    // BuildPrograms and the passes dereference these pointers without a test, so each program and
    // buffer declared in Bloom is created here.
    for (auto* program : {&extractProgram, &halfReduceProgram, &quarterReduceProgram, &fullHorizontalProgram,
                          &halfHorizontalProgram, &quarterHorizontalProgram, &fullVerticalProgram,
                          &halfVerticalProgram, &quarterVerticalProgram, &combineProgram, &compositeProgram})
        program->reset(new RenderFrameProgramBuffer());
    for (auto* buffer : {&glowMap, &glowHalf, &glowQuarter, &blurFullH, &blurFull, &blurHalfH, &blurHalf,
                         &blurQuarterH, &blurQuarter, &combinedGlow, &finalImage})
        buffer->reset(new RenderFrameBuffer());
    property.owner = this;
    AddPropertyGroup(&property);
}

Bloom::~Bloom() {}

bool Bloom::IsKindOfClass(BasicType::InternString className) {
    return className == BloomName() || PostEffect::IsKindOfClass(className);
}

Component::ComponentBase* Bloom::Create() {
    return new Bloom;
}

bool Bloom::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString Bloom::GetClassName() const {
    return BloomName();
}

bool Bloom::IsEffectEnabled() {
    return property.enabled.value;
}

RenderFrameBuffer* Bloom::GetOutputFrameBuffer() {
    return outputBuffer.get();
}

void Bloom::BuildPrograms() {
    BuildProgram(*mainProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*extractProgram, "DefaultFrame", "ExtractGlowMap");
    BuildProgram(*halfReduceProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*quarterReduceProgram, "DefaultFrame", "FrameColor");
    for (auto* program : {&fullHorizontalProgram, &halfHorizontalProgram, &quarterHorizontalProgram})
        BuildProgram(**program, "DefaultFrame", "HoriBlurOut");
    for (auto* program : {&fullVerticalProgram, &halfVerticalProgram, &quarterVerticalProgram})
        BuildProgram(**program, "DefaultFrame", "VertiBlurOut");
    // The names are close: CompositSceneAndGlow puts the glow over the scene, while CompositScene
    // adds the three blurred sizes together.
    BuildProgram(*compositeProgram, "DefaultFrame", "CompositSceneAndGlow");
    BuildProgram(*combineProgram, "DefaultFrame", "CompositScene");
    BuildProgram(*readbackProgram, "DefaultFrame", "FrameColor");
}

// Overwrites both offset tables. The division is done in floats and keeps the fraction: a 1366
// pixel wide window at divisor 4 gives 341.5, while the pass in Apply draws 341 pixels. The sample
// count must not exceed kBlurTableSize, the length of the tables; Apply lowers it first.
void Bloom::ComputeOffsets(int divisor) {
    const float d = static_cast<float>(divisor);
    ComputeBlurOffsets(horizontalOffsets, verticalOffsets, property.sampleCount.value,
                       static_cast<float>(FrameWidth()) / d, static_cast<float>(FrameHeight()) / d);
}

// The weights do not depend on the picture size, so Apply computes them once for all the blur
// passes.
void Bloom::ComputeWeights() {
    ComputeBlurWeights(sampleWeights, property.sampleCount.value, property.blurAmount.value);
}

int Bloom::ExtraPassPairs() const {
    // Compared as a float: 0.5 runs one extra pair. A huge value must not stall the frame.
    int pairs = 0;
    // Counts up to the first whole number that is not below blurIteration: 0 gives 0, 2 gives 2,
    // 2.1 gives 3, and 100 stops at 64. A negative value gives 0.
    while (pairs < kMaxExtraPassPairs && property.blurIteration.value > static_cast<float>(pairs))
        ++pairs;
    return pairs;
}

void Bloom::CombineGlowLevels() {
    // The three pictures differ in size but are drawn together at the full window size. Their last
    // vertical passes must be done before this.
    const EffectInput inputs[] = {{blurFull.get(), -1}, {blurHalf.get(), 4}, {blurQuarter.get(), 5}};
    DrawEffectInputs(*this, inputs, 3, combinedGlow.get(), FrameWidth(), FrameHeight(), *combineProgram,
                     nullptr, true);
}

void Bloom::CompositeSceneAndGlow(ShaderComponentLinkSet* links) {
    // Slot kind 3 is "TextureFrameBloom", or "TextureFrameShadow" with RenderPBR on.
    const EffectInput inputs[] = {{combinedGlow.get(), 3}, {sceneBuffer.get(), -1}};
    DrawEffectInputs(*this, inputs, 2, finalImage.get(), FrameWidth(), FrameHeight(), *compositeProgram,
                     links, true);
}

bool Bloom::Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                  bool toOutputBuffer) {
    // Changes the property itself, so the lowered count is also what the property holds
    // afterwards.
    if (property.sampleCount.value > kBlurTableSize)
        property.sampleCount.value = kBlurTableSize;
    const bool readback = BeginFrame(parameter, "*Bloom", toOutputBuffer);
    if (!input) {
        Gpu::SamplerDesc& sampler = sceneBuffer->GetImpl()->samplers.desc;
        // Blur taps reach past the border of the picture; clamping repeats the edge texel there
        // instead of wrapping round to the opposite side.
        sampler.addressU = sampler.addressV = sampler.addressW = Gpu::TextureAddress::Clamp;
    }
    RenderFrameBuffer* source = SourceOf(input);
    const int width = FrameWidth();
    const int height = FrameHeight();
    // These are the full-size offsets. They have to be ready before the link values below are made
    // from the tables.
    ComputeOffsets(1);
    ComputeWeights();

    const PropertyBloom& p = property;
    // Later links override earlier ones of the same name: the offsets of each size are appended.
    std::vector<std::unique_ptr<LinkValue>> values;
    // The vector owns the link values and the set is given plain pointers to them. Each value has
    // its own allocation, so the pointers stay good when appendOffsets makes the vector grow, and
    // the vector is declared first so that it outlives the set.
    values.emplace_back(new LinkValue("BlurAmount", BloomScalar(p.blurAmount.value)));
    values.emplace_back(new LinkValue("SampleCount", BloomScalar(static_cast<float>(p.sampleCount.value))));
    values.emplace_back(new LinkValue("Gamma", BloomScalar(p.gamma.value)));
    values.emplace_back(new LinkValue("HorizontalOffsets", horizontalOffsets, kBlurTableSize));
    values.emplace_back(new LinkValue("VerticalOffsets", verticalOffsets, kBlurTableSize));
    values.emplace_back(new LinkValue("SampleWeights", sampleWeights, kBlurTableSize));
    values.emplace_back(new LinkValue("BloomThreshold", BloomScalar(p.bloomThreshold.value)));
    values.emplace_back(new LinkValue("BloomIntensity", BloomScalar(p.bloomIntensity.value)));
    values.emplace_back(new LinkValue("BloomSaturation", BloomScalar(p.bloomSaturation.value)));
    values.emplace_back(new LinkValue("SceneIntensity", BloomScalar(p.sceneIntensity.value)));
    values.emplace_back(new LinkValue("SceneSaturation", BloomScalar(p.sceneSaturation.value)));
    values.emplace_back(new LinkValue("FrameBounds", FrameBounds()));
    ShaderComponentLinkSet links;
    for (const auto& value : values)
        links.Add(value.get());
    // Call it after ComputeOffsets. It adds to the set without removing anything: the 12 links
    // made above become 14 for the half size and 16 for the quarter size.
    auto appendOffsets = [&]() {
        values.emplace_back(new LinkValue("HorizontalOffsets", horizontalOffsets, kBlurTableSize));
        links.Add(values.back().get());
        values.emplace_back(new LinkValue("VerticalOffsets", verticalOffsets, kBlurTableSize));
        links.Add(values.back().get());
    };

    DrawPass(source, glowMap.get(), width, height, *extractProgram, &links);
    // Both reductions read the full-size glow map; the quarter picture is not made from the half
    // one. A 1366 x 768 window gives 683 x 384 and 341 x 192, with fractions dropped.
    DrawPass(glowMap.get(), glowHalf.get(), width / 2, height / 2, *halfReduceProgram, &links);
    DrawPass(glowMap.get(), glowQuarter.get(), width / 4, height / 4, *quarterReduceProgram, &links);
    // The full size is blurred with exactly one horizontal and one vertical pass; the extra pairs
    // apply to the smaller sizes only.
    DrawPass(glowMap.get(), blurFullH.get(), width, height, *fullHorizontalProgram, &links);
    DrawPass(blurFullH.get(), blurFull.get(), width, height, *fullVerticalProgram, &links);

    const int extraPairs = ExtraPassPairs();
    struct Level {
        int divisor;
        RenderFrameBuffer* glow;
        RenderFrameBuffer* horizontal;
        RenderFrameBuffer* vertical;
        RenderFrameProgramBuffer* horizontalProgram;
        RenderFrameProgramBuffer* verticalProgram;
    };
    // One row for each reduced size. The divisor sets both the offsets and the size drawn, so it
    // must match the reduction that filled the glow buffer.
    const Level levels[] = {{2, glowHalf.get(), blurHalfH.get(), blurHalf.get(), halfHorizontalProgram.get(),
                             halfVerticalProgram.get()},
                            {4, glowQuarter.get(), blurQuarterH.get(), blurQuarter.get(),
                             quarterHorizontalProgram.get(), quarterVerticalProgram.get()}};
    for (const Level& level : levels) {
        ComputeOffsets(level.divisor);
        appendOffsets();
        const int w = width / level.divisor;
        const int h = height / level.divisor;
        DrawPass(level.glow, level.horizontal, w, h, *level.horizontalProgram, &links);
        DrawPass(level.horizontal, level.vertical, w, h, *level.verticalProgram, &links);
        // Each extra pair blurs the previous result again, going back and forth between the same
        // two buffers. It ends on the vertical one, which CombineGlowLevels reads; with two extra
        // pairs a size takes six passes.
        for (int j = 0; j < extraPairs; ++j) {
            DrawPass(level.vertical, level.horizontal, w, h, *level.horizontalProgram, &links);
            DrawPass(level.horizontal, level.vertical, w, h, *level.verticalProgram, &links);
        }
    }

    CombineGlowLevels();
    // Reads combinedGlow, so it has to follow CombineGlowLevels.
    CompositeSceneAndGlow(&links);
    if (toOutputBuffer)
        DrawToOutput(finalImage.get(), &links);
    else
        DrawToTarget(finalImage.get(), &links);
    // Takes the answer BeginFrame gave at the start, and comes last because it is handed the
    // finished picture.
    FinishFrame(readback, &links, finalImage.get());
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
