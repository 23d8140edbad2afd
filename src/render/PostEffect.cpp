/*
 * Runs a camera's image effect from frame set-up to final draw. ApplySinglePass shows the order:
 * BeginFrame stores the frame parameter that later steps read, SourceOf picks the input or renders
 * the scene, the constants are gathered, and DrawResult sends the picture to the output buffer or
 * the window. FinishFrame may then draw it again into a small square buffer and copy that into the
 * target texture. Draws return early when the frame or its device is absent.
 */
#include "render/PostEffect.h"

#include "Component/Container.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Scene/Camera.h"
#include "foundation/Vector2.h"
#include "platform/gpu/Device.h"
#include "render/Context.h"
#include "render/DeviceScreen.h"
#include "render/EffectConstants.h"
#include "render/GpuAccess.h"
#include "render/PropertyPostEffect.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/RenderWindow.h"
#include "render/RendererDefault.h"
#include "render/UndrawnCoverage.h"

namespace Tovra {
namespace Renderer {

// Only the holders are made here. The programs wait for the first PrepareFrame, and the shadow rig
// stays null until a shadow pass needs it.
PostEffect::PostEffect()
    : mainProgram(new RenderFrameProgramBuffer()),
      readbackProgram(new RenderFrameProgramBuffer()),
      sceneBuffer(new RenderFrameBuffer()),
      outputBuffer(new RenderFrameBuffer()),
      readbackBuffer(new RenderFrameBuffer()),
      targetTexture(new Resource::ResourceTexture()),
      undrawnCoverage(new UndrawnCoverage()) {}

PostEffect::~PostEffect() {
    DestroyShadowRig();
}

void PostEffect::DestroyShadowRig() {
    if (!shadowContainer)
        return;
    // A private container: its removal takes its camera and group with it.
    shadowContainer->NotifyRemoval();
    delete shadowContainer;
    shadowContainer = nullptr;
    // Both pointers refer to objects that went with the container, so they must not outlive it.
    shadowCamera = nullptr;
    shadowCameraGroup = nullptr;
}

bool PostEffect::IsKindOfClass(BasicType::InternString className) {
    static const BasicType::InternString kName("PostEffect");
    // Tries its own name, then asks the parent class, so an effect also answers to the kinds it
    // derives from.
    return className == kName || ContainerComponent::IsKindOfClass(className);
}

bool PostEffect::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString PostEffect::GetClassName() const {
    static const BasicType::InternString kName("PostEffect");
    return kName;
}

void PostEffect::UseGroup(PropertyPostEffect* effectGroup) {
    // effectGroup must not be null, as it is written to at once. Until this has run, the effect
    // counts as disabled and GetOutputFrameBuffer gives null.
    group = effectGroup;
    group->owner = this;
    group->key = -1;
    AddPropertyGroup(group);
}

bool PostEffect::IsEffectEnabled() {
    return group && group->enabled.value;
}

bool PostEffect::Apply(const Scene::CameraRenderParameter*, RenderFrameBuffer*, bool) {
    return false;
}

RenderFrameBuffer* PostEffect::GetOutputFrameBuffer() {
    return group ? outputBuffer.get() : nullptr;
}

int PostEffect::FrameWidth() const {
    return frameParameter && frameParameter->screen ? frameParameter->screen->width : 0;
}

int PostEffect::FrameHeight() const {
    return frameParameter && frameParameter->screen ? frameParameter->screen->height : 0;
}

void PostEffect::PrepareFrame(const Scene::CameraRenderParameter& parameter) {
    std::unique_ptr<EffectFrameParameter> frame(new EffectFrameParameter());
    frame->window = parameter.window;
    frame->world = parameter.world;
    frame->reserved = parameter.reserved;
    frame->useWindowBuffer = parameter.useWindowBuffer != 0;
    frame->clearDepth = parameter.clearDepth != 0;
    frame->clearColor = parameter.clearColor != 0;
    frame->firstInWindow = parameter.firstInWindow != 0;
    frame->camera = parameter.camera;
    // Points into the window rather than copying, so FrameWidth and FrameHeight follow the
    // window's current size and the window must stay alive while the frame is in use.
    frame->screen = parameter.window ? &parameter.window->screen : nullptr;
    frame->device = Context::Context::GetRenderDevice();
    // Frees the previous frame's copy, so a pointer taken from frameParameter earlier is no longer
    // valid. It comes before BuildPrograms so that an override can already read the frame.
    frameParameter = std::move(frame);
    if (!programsBuilt) {
        BuildPrograms();
        programsBuilt = true;
    }
}

bool PostEffect::BuildProgram(RenderFrameProgramBuffer& program, const char* vertexName,
                              const char* pixelName) {
    return program.BuildProgram(vertexName, pixelName);
}

bool PostEffect::IsRenderToTexturePath(const char* text, const char* tag) {
    return RendererDefault::IsFirstPathPiece(text, tag) || RendererDefault::IsFirstPathPiece(text, "*Blend");
}

void PostEffect::ClearByFlags() {
    const EffectFrameParameter* frame = frameParameter.get();
    if (!frame || !frame->device || !frame->camera)
        return;
    const Math3D::Color back = frame->camera->property.backColor.value;
    // With neither flag set nothing is cleared and the target keeps its contents.
    if (frame->clearDepth && frame->clearColor)
        frame->device->ClearAll(back, 1.0f, 0);
    else if (frame->clearDepth)
        frame->device->ClearDepth(1.0f);
    else if (frame->clearColor)
        frame->device->ClearColor(back);
}

bool PostEffect::KeepsUndrawn() const {
    const EffectFrameParameter* frame = frameParameter.get();
    return frame && frame->camera && frame->camera->property.backgroundType.value == 0 && !frame->clearColor;
}

CameraWindowPart PostEffect::WindowPart() const {
    const EffectFrameParameter* frame = frameParameter.get();
    const bool ownViewport = frame && frame->useWindowBuffer;
    // Without useWindowBuffer the camera is held back, so its own viewport has no say and the
    // frame size alone decides the part.
    return CameraWindowPartOf(ownViewport ? frame->camera : nullptr, FrameWidth(), FrameHeight());
}

Math3D::Vector4 PostEffect::FrameBounds() const {
    const CameraWindowPart part = WindowPart();
    // An empty rectangle gives the same zero vector as a whole window, so shaders cannot tell the
    // two apart; DrawToTarget stops before drawing an empty one.
    if (part.whole || part.rect.width <= 0 || part.rect.height <= 0)
        return Math3D::Vector4(0, 0, 0, 0);
    return Math3D::Vector4(part.uvTopLeft.x, part.uvTopLeft.y, part.uvBottomRight.x, part.uvBottomRight.y);
}

Math3D::Vector4 PostEffect::KeepUndrawnFlag() const {
    return Math3D::Vector4(KeepsUndrawn() ? 1.0f : 0.0f, 0, 0, 0);
}

void PostEffect::AddFrameConstants(EffectConstants& constants) const {
    constants.Add("FrameBounds", FrameBounds());
    constants.Add("KeepUndrawn", KeepUndrawnFlag());
}

void PostEffect::ClearUnlessCovered(RenderFrameProgramBuffer& program) {
    if (!program.CanDraw())
        ClearByFlags();
}

namespace {

ViewportRect PostEffectRect(int width, int height) {
    ViewportRect rect;
    // Only the size is set; the origin keeps ViewportRect's defaults.
    rect.width = width;
    rect.height = height;
    return rect;
}

bool DrawWholeQuad(RenderFrameProgramBuffer& program, RenderFrameBuffer* source,
                   ShaderComponentLinkSet* links) {
    // These corners span clip space, so the quad fills whatever viewport is set at the time.
    const Math3D::Vector2 lowerLeft(-1, -1);
    const Math3D::Vector2 upperRight(1, 1);
    return program.DrawQuad(source, &lowerLeft, &upperRight, links);
}

}  // namespace

void PostEffect::DrawToTarget(RenderFrameBuffer* source, ShaderComponentLinkSet* links) {
    const EffectFrameParameter* frame = frameParameter.get();
    if (!frame || !frame->device || !frame->camera)
        return;
    // A camera that draws in a part of the window leaves the rest as the cameras before it left
    // it: it clears by its flags within its rectangle, as its scene pass would, and draws only
    // there; one that leaves its undrawn pixels lays its picture over the window's.
    const CameraWindowPart part = WindowPart();
    const bool over = KeepsUndrawn();
    if (!part.whole || over) {
        // The first camera in the window keeps nothing: its clears cover the window.
        CameraWindowPart cleared = part;
        // Only the clear is widened. part itself still places the viewport and the quad, so a
        // first camera with a half-width rectangle clears the full window but draws in its half.
        cleared.whole = part.whole || frame->firstInWindow;
        ClearCameraPart(frame->device, cleared, frame->camera->property.backColor.value, frame->clearDepth,
                        frame->clearColor);
        // Tested after the clear, so a camera with an empty rectangle still clears as its flags
        // ask.
        if (part.rect.width <= 0 || part.rect.height <= 0)
            return;
        frame->device->SetViewport(frame->window, part.rect);
        // A null source is passed as a count of 0, so the null entry is not counted as a texture.
        RenderFrameBuffer* sources[1] = {source};
        mainProgram->DrawQuadArrayPart(sources, source ? 1 : 0, part.uvTopLeft, part.uvBottomRight, links,
                                       over);
        return;
    }
    // The last effect covers the whole window, whatever the flags ask; later drawing in the frame
    // (the GUI layer, gizmos, the next camera) may test against the depth the quad leaves.
    frame->device->SetViewport(frame->window, PostEffectRect(FrameWidth(), FrameHeight()));
    const Math3D::Vector2 lowerLeft(-1, -1);
    const Math3D::Vector2 upperRight(1, 1);
    mainProgram->DrawQuadOverClear(frame->camera->property.backColor.value, source, &lowerLeft, &upperRight,
                                   links);
}

void PostEffect::DrawToOutput(RenderFrameBuffer* source, ShaderComponentLinkSet* links) {
    const EffectFrameParameter* frame = frameParameter.get();
    // BeginColour comes last in the test, so it runs only with a valid frame, and End below is
    // reached only after it succeeded.
    if (!frame || !frame->device || !outputBuffer->BeginColour(FrameWidth(), FrameHeight()))
        return;
    ClearUnlessCovered(*mainProgram);
    frame->device->SetViewport(frame->window, PostEffectRect(FrameWidth(), FrameHeight()));
    DrawWholeQuad(*mainProgram, source, links);
    outputBuffer->End();
}

void PostEffect::DrawToReadback(ShaderComponentLinkSet* links, RenderFrameBuffer* source) {
    const EffectFrameParameter* frame = frameParameter.get();
    if (!frame || !frame->device || !readbackBuffer->BeginColour(kReadbackSize, kReadbackSize))
        return;
    ClearUnlessCovered(*readbackProgram);
    // The quad fills the square whatever the frame's shape: 1920 x 1080 shrinks by 3.75 across and
    // about 2.11 down, so the stored picture is not in the window's proportions.
    frame->device->SetViewport(frame->window, PostEffectRect(kReadbackSize, kReadbackSize));
    DrawWholeQuad(*readbackProgram, source, links);
    readbackBuffer->End();
    // Puts the frame-sized viewport back, since the small one would otherwise stay set for later
    // drawing.
    frame->device->SetViewport(frame->window, PostEffectRect(FrameWidth(), FrameHeight()));
}

void PostEffect::DrawPass(RenderFrameBuffer* source, RenderFrameBuffer* target, int width, int height,
                          RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links) {
    const EffectFrameParameter* frame = frameParameter.get();
    if (!frame || !frame->device || !target)
        return;
    // Taps beyond the picture's edge read the edge; takes effect when the targets are next made.
    Gpu::SamplerDesc& sampler = target->GetImpl()->samplers.desc;
    // Set on the target rather than the source, because a later pass reads this target as its own
    // source.
    sampler.addressU = sampler.addressV = sampler.addressW = Gpu::TextureAddress::Clamp;
    if (!target->BeginColour(width, height))
        return;
    ClearUnlessCovered(program);
    // The viewport stays at this pass's size afterwards; the next draw has to set its own, as the
    // draws in this class do.
    frame->device->SetViewport(frame->window, PostEffectRect(width, height));
    DrawWholeQuad(program, source, links);
    target->End();
}

bool PostEffect::ReadBack() {
    Resource::Texture* texture = targetTexture->GetTexture();
    RenderFrameBufferDXImpl* impl = readbackBuffer->GetImpl();
    // A texture that is already locked is refused, because its pixels are in use by another
    // holder.
    if (!texture || !impl || !impl->colourTexture || texture->locked)
        return false;
    void* pixels = texture->Lock();
    if (!pixels)
        return false;
    // The row pitch is asked for only once the lock is held. The texture stays locked on return,
    // whether or not the copy worked, and FinishFrame unlocks it.
    return RendererDefault::ReadBackTarget(GpuAccess::GetDevice(), GpuAccess::GetContext(),
                                           impl->colourTexture, static_cast<uint32_t*>(pixels),
                                           texture->GetLockedRowPitch());
}

bool PostEffect::BeginFrame(const Scene::CameraRenderParameter* parameter, const char* tag,
                            bool toOutputBuffer) {
    // A null parameter leaves the previous frame's copy in place, if there is one.
    if (!parameter)
        return false;
    PrepareFrame(*parameter);
    Scene::Camera* camera = parameter->camera;
    // False here means only that no read-back follows; the frame is already prepared. An effect
    // that feeds another is not the final picture, so it skips the texture.
    if (toOutputBuffer || !camera)
        return false;
    const FileIO::Path& path = camera->property.renderToTexture.value;
    if (!IsRenderToTexturePath(path.GetRelative().GetText(), tag))
        return false;
    // Loading may still yield no texture, so true only means the name matched; FinishFrame checks
    // for the texture itself.
    targetTexture->Load(path);
    return true;
}

RenderFrameBuffer* PostEffect::SourceOf(RenderFrameBuffer* input) {
    if (input)
        return input;
    // The result is not looked at: the scene buffer is returned even when nothing could be drawn,
    // so callers get a non-null source either way.
    RenderScene();
    return sceneBuffer.get();
}

void PostEffect::DrawResult(bool toOutputBuffer, RenderFrameBuffer* source, ShaderComponentLinkSet* links) {
    if (toOutputBuffer)
        DrawToOutput(source, links);
    else
        DrawToTarget(source, links);
}

bool PostEffect::ApplySinglePass(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                                 bool toOutputBuffer, const char* tag) {
    // Must come first: AddFrameConstants and the draws read the frame parameter it stores, and an
    // effect's programs are built here on first use.
    const bool readback = BeginFrame(parameter, tag, toOutputBuffer);
    RenderFrameBuffer* source = SourceOf(input);
    EffectConstants constants;
    // The effect's own constants go in before the shared frame ones, and shaders receive them in
    // that order, so swapping the two calls would shift them.
    AddPassConstants(constants);
    AddFrameConstants(constants);
    DrawResult(toOutputBuffer, source, constants.GetLinks());
    // constants must live until this returns, because the read-back draw uses the same links
    // again. The true below does not report whether the draws went through.
    FinishFrame(readback, constants.GetLinks(), source);
    return true;
}

void PostEffect::FinishFrame(bool readback, ShaderComponentLinkSet* links, RenderFrameBuffer* source) {
    Resource::Texture* texture = targetTexture->GetTexture();
    if (!readback || !texture)
        return;
    // Runs the effect again from source with the read-back program instead of copying the window,
    // so the texture gets this effect's picture alone. ReadBack needs it finished first, as it
    // copies from that buffer.
    DrawToReadback(links, source);
    ReadBack();
    // Unlocking sends the new pixels to the device.
    if (texture->locked)
        texture->Unlock();
}

}  // namespace Renderer
}  // namespace Tovra
