/*
 * Blurs the picture by distance from a focal plane, in a chain of draws made by Apply. The scene
 * goes into sceneBuffer when no input is given, and once more, as focus values, into focusBuffer;
 * a quarter-size copy is blurred across and then down, and Composite joins the three in dofResult.
 * The settings reach the materials through the camera's own properties and the full-screen shaders
 * through a set of named links. The offset and weight tables must be computed before the blur
 * passes that use them.
 */
#include "render/DepthOfField.h"

#include <utility>

#include "Component/PropertyDefault.h"
#include "Resource/ResourceTexture.h"
#include "Scene/Camera.h"
#include "render/PostEffectInputs.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/ShaderComponentLinkValue.h"

namespace Tovra {
namespace Renderer {

namespace {

// One table for all instances of the property group, filled by the first one constructed.
Component::PropertyDefault depthOfFieldDefaults;

const BasicType::InternString& DepthOfFieldName() {
    static const BasicType::InternString name("DepthOfField");
    return name;
}

using LinkValue = ShaderComponentLinkValue<Math3D::Vector4>;

// The links carry four-component vectors, so a single number travels in x with the rest zero.
Math3D::Vector4 DepthOfFieldScalar(float value) {
    return Math3D::Vector4(value, 0, 0, 0);
}

}  // namespace

PropertyDepthOfField::PropertyDepthOfField() : PropertyPostEffect("DepthOfField") {
    nearDepthPlane.value = 0.0f;
    focusingDistance.value = 20.0f;
    farDepthPlane.value = 40.0f;
    focalSize.value = 10.0f;
    blurAmount.value = 5.0f;
    blurIteration.value = 0.0f;
    sampleCount.value = 9;
    maxCoC.value = Math3D::Vector2(4.0f, 10.0f);
    radiusScale.value = 0.4f;
    AddEnabled();
    AddGamma();
    AddEffectProperty("NearDepthPlane", &nearDepthPlane, "근경");
    AddEffectProperty("FocusingDistance", &focusingDistance, "초점거리");
    AddEffectProperty("FarDepthPlane", &farDepthPlane, "원경");
    AddEffectProperty("FocalSize", &focalSize, "초점영역");
    AddEffectProperty("BlurAmount", &blurAmount, "블러량");
    AddEffectProperty("BlurIteration", &blurIteration, "블러횟수");
    AddEffectProperty("SampleCount", &sampleCount, "샘플링숫자");
    AddEffectProperty("MaxCoC", &maxCoC, "CoC의 최대 지름");
    AddEffectProperty("RadiusScale", &radiusScale, "반지름 계수");
    // BuildDefaults runs once, after every value is set and every property added, because the
    // table serves all later instances as well.
    if (depthOfFieldDefaults.IsEmpty())
        BuildDefaults(depthOfFieldDefaults);
    defaults = &depthOfFieldDefaults;
}

PropertyDepthOfField::~PropertyDepthOfField() {}

DepthOfField::DepthOfField()
    : reduceProgram(new RenderFrameProgramBuffer()),
      horizontalProgram(new RenderFrameProgramBuffer()),
      verticalProgram(new RenderFrameProgramBuffer()),
      dofProgram(new RenderFrameProgramBuffer()),
      focusBuffer(new RenderFrameBuffer()),
      quarterScene(new RenderFrameBuffer()),
      quarterBlurH(new RenderFrameBuffer()),
      quarterBlur(new RenderFrameBuffer()),
      dofResult(new RenderFrameBuffer()) {
    property.owner = this;
    AddPropertyGroup(&property);
}

DepthOfField::~DepthOfField() {}

bool DepthOfField::IsKindOfClass(BasicType::InternString className) {
    return className == DepthOfFieldName() || PostEffect::IsKindOfClass(className);
}

Component::ComponentBase* DepthOfField::Create() {
    return new DepthOfField;
}

bool DepthOfField::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString DepthOfField::GetClassName() const {
    return DepthOfFieldName();
}

bool DepthOfField::IsEffectEnabled() {
    return property.enabled.value;
}

RenderFrameBuffer* DepthOfField::GetOutputFrameBuffer() {
    return outputBuffer.get();
}

void DepthOfField::BuildPrograms() {
    BuildProgram(*mainProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*readbackProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*reduceProgram, "DefaultFrame", "FrameColor");
    BuildProgram(*horizontalProgram, "DefaultFrame", "HoriBlurOut");
    BuildProgram(*verticalProgram, "DefaultFrame", "VertiBlurOut");
    BuildProgram(*dofProgram, "DefaultFrame", "DepthOfField");
}

int DepthOfField::UsedSampleCount() const {
    // The tables hold kBlurTableSize entries: a larger count would make the shaders read past them.
    return property.sampleCount.value < kBlurTableSize ? property.sampleCount.value : kBlurTableSize;
}

// Both tables depend on the frame size and the sample count, so they must be recomputed after
// either changes; Apply does it on each frame.
void DepthOfField::ComputeOffsets() {
    ComputeBlurOffsets(horizontalOffsets, verticalOffsets, UsedSampleCount(),
                       static_cast<float>(FrameWidth()), static_cast<float>(FrameHeight()));
}

void DepthOfField::ComputeWeights() {
    ComputeBlurWeights(sampleWeights, UsedSampleCount(), property.blurAmount.value);
}

void DepthOfField::DrawPass(RenderFrameBuffer* source, RenderFrameBuffer* target, int width, int height,
                            RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links) {
    const EffectInput input = {source, source ? source->slotKind : -1};
    DrawEffectInputs(*this, &input, 1, target, width, height, program, links, false);
}

// Slot kinds 5 and 7 keep the blurred picture and the focus picture apart; the sharp scene comes
// first with -1. The target has the full frame size, so the quarter picture is enlarged here.
void DepthOfField::Composite(ShaderComponentLinkSet* links) {
    const EffectInput inputs[] = {{sceneBuffer.get(), -1}, {quarterBlur.get(), 5}, {focusBuffer.get(), 7}};
    DrawEffectInputs(*this, inputs, 3, dofResult.get(), FrameWidth(), FrameHeight(), *dofProgram, links,
                     false);
}

bool DepthOfField::Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                         bool toOutputBuffer) {
    const bool readback = BeginFrame(parameter, "*DOF", toOutputBuffer);
    Scene::Camera* camera = parameter ? parameter->camera : nullptr;
    // Without a camera nothing more is drawn, yet the result is still true, so true does not prove
    // that a picture was made.
    if (!camera)
        return true;
    if (!input)
        RenderScene();

    // The focus pass: the materials see DOFEnable 1 and write how far out of focus they are.
    const PropertyDepthOfField& p = property;
    // These are the live camera's properties, not a copy, so dofEnable must return to 0 after the
    // focus pass, or later renders of the same camera would still write focus values.
    Scene::PropertyCamera& c = camera->property;
    c.dofEnable.value = 1.0f;
    c.nearDepthPlane.value = p.nearDepthPlane.value;
    c.focusingDistance.value = p.focusingDistance.value;
    c.farDepthPlane.value = p.farDepthPlane.value;
    c.farClamp.value = p.farClamp;
    c.focalSize.value = p.focalSize.value;
    // RenderScene draws into whatever sceneBuffer holds, so the swap sends this pass into
    // focusBuffer, and the second swap gives both pointers their roles back. Without it the sharp
    // scene would be overwritten.
    std::swap(sceneBuffer, focusBuffer);
    RenderScene();
    std::swap(sceneBuffer, focusBuffer);
    c.dofEnable.value = 0.0f;

    const int width = FrameWidth();
    const int height = FrameHeight();
    // Truncated to whole pixels: 1366 by 768 gives 341 by 192, the same as the integer division
    // used for the copy below.
    const int quarterWidth = static_cast<int>(static_cast<float>(width) * 0.25f);
    const int quarterHeight = static_cast<int>(static_cast<float>(height) * 0.25f);
    DrawPass(sceneBuffer.get(), quarterScene.get(), width / 4, height / 4, *reduceProgram, nullptr);
    ComputeOffsets();
    ComputeWeights();

    LinkValue gamma("Gamma", DepthOfFieldScalar(p.gamma.value));
    LinkValue amount("BlurAmount", DepthOfFieldScalar(p.blurAmount.value));
    LinkValue count("SampleCount", DepthOfFieldScalar(static_cast<float>(UsedSampleCount())));
    // The full tables are linked whatever the sample count; SampleCount tells the shaders how many
    // entries to use.
    LinkValue horizontal("HorizontalOffsets", horizontalOffsets, kBlurTableSize);
    LinkValue vertical("VerticalOffsets", verticalOffsets, kBlurTableSize);
    LinkValue weights("SampleWeights", sampleWeights, kBlurTableSize);
    // Texel size of the full picture, not the quarter one: 1920 by 1080 gives about 0.00052 and
    // 0.00093.
    LinkValue inverseSize(
        "InverseViewportDimensions",
        Math3D::Vector4(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), 0, 0));
    LinkValue maxCoC("MaxCoC", Math3D::Vector4(p.maxCoC.value.x, p.maxCoC.value.y, 0, 0));
    LinkValue radius("RadiusScale", DepthOfFieldScalar(p.radiusScale.value));
    LinkValue noTaps("TapCount", DepthOfFieldScalar(0));
    LinkValue bounds("FrameBounds", FrameBounds());
    // The set and the links added to it are locals, so nothing may keep them past this call.
    ShaderComponentLinkSet links;
    for (ShaderComponentLink* link :
         {static_cast<ShaderComponentLink*>(&gamma), static_cast<ShaderComponentLink*>(&amount),
          static_cast<ShaderComponentLink*>(&count), static_cast<ShaderComponentLink*>(&horizontal),
          static_cast<ShaderComponentLink*>(&vertical), static_cast<ShaderComponentLink*>(&weights),
          static_cast<ShaderComponentLink*>(&inverseSize), static_cast<ShaderComponentLink*>(&maxCoC),
          static_cast<ShaderComponentLink*>(&radius), static_cast<ShaderComponentLink*>(&noTaps),
          static_cast<ShaderComponentLink*>(&bounds)})
        links.Add(link);

    // Horizontal first into quarterBlurH, then vertical from it into quarterBlur. Two passes of n
    // taps do the work of n times n: with 9 samples, 18 taps per pixel instead of 81.
    DrawPass(quarterScene.get(), quarterBlurH.get(), quarterWidth, quarterHeight, *horizontalProgram, &links);
    DrawPass(quarterBlurH.get(), quarterBlur.get(), quarterWidth, quarterHeight, *verticalProgram, &links);
    // Appended, so the composite and the final draw see four taps.
    LinkValue fourTaps("TapCount", DepthOfFieldScalar(4));
    links.Add(&fourTaps);
    Composite(&links);

    if (toOutputBuffer)
        DrawToOutput(input ? input : sceneBuffer.get(), &links);
    else
        DrawToTarget(input ? input : dofResult.get(), &links);
    // The copy into the target texture shows the plain scene and leaves the viewport at its size.
    FinishFrame(readback, &links, sceneBuffer.get());
    const EffectFrameParameter* frame = frameParameter.get();
    // Only a readback that really has a texture changes the viewport; otherwise it stays as
    // FinishFrame left it.
    if (readback && targetTexture->GetTexture() && frame && frame->device) {
        ViewportRect square;
        square.width = kReadbackSize;
        square.height = kReadbackSize;
        frame->device->SetViewport(frame->window, square);
    }
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
