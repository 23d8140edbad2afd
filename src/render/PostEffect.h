#pragma once
// The base of the full-screen image effects of a camera. An effect is a component of the camera's
// own container; the camera's chain applies the enabled ones in turn: the first renders the scene
// into its scene buffer, each but the last draws into its output buffer for the next, and the last
// draws into the window. The last one can also copy its picture into the texture that the camera's
// RenderToTexture names, when that name's first "_" piece is the effect's tag or "*Blend".
#include <cstdint>
#include <memory>

#include "Component/ContainerComponent.h"
#include "Scene/CameraRenderParameter.h"
#include "foundation/Vector4.h"
#include "render/CameraWindowPart.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Resource {
class ResourceTexture;
}
namespace Scene {
class Camera;
class TransformGroup;
class World;
}  // namespace Scene
namespace Renderer {

class DeviceScreen;
class EffectConstants;
class PropertyPostEffect;
class RenderDevice;
class RenderFrameBuffer;
class RenderFrameProgramBuffer;
class RenderWindow;
class ShaderComponentLinkSet;
class UndrawnCoverage;

// The effect's copy of the camera render parameter, with the window's screen and the device.
struct EffectFrameParameter {
    RenderWindow* window = nullptr;
    Scene::World* world = nullptr;
    int32_t reserved = 0;
    bool useWindowBuffer = false;
    bool clearDepth = false;
    bool clearColor = false;
    bool firstInWindow = false;
    Scene::Camera* camera = nullptr;
    DeviceScreen* screen = nullptr;
    RenderDevice* device = nullptr;
};

class PostEffect : public Component::ContainerComponent, public Context::ContextObject {
public:
    // The side of the square picture copied into the target texture.
    static constexpr int kReadbackSize = 512;

    PostEffect();
    ~PostEffect() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Update() override { return false; }

    // Whether the camera's chain may use the effect: its group's Enabled; false for the base.
    virtual bool IsEffectEnabled();
    // Draws the effect for one camera render: from input, or from the scene it renders itself when
    // input is null, into the output buffer or into the window.
    virtual bool Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                       bool toOutputBuffer);
    // The result of an Apply into the output buffer; null for the base, which has no group.
    virtual RenderFrameBuffer* GetOutputFrameBuffer();

    // Takes a copy of the parameter; the first call builds the effect's programs.
    void PrepareFrame(const Scene::CameraRenderParameter& parameter);
    // The camera's scene, one or two eyes, into the scene buffer; false when nothing could be drawn.
    bool RenderScene();
    // Makes the private shadow rig on first use and fits its camera as the default renderer does:
    // to the view camera's slice within the World's scene box.
    void UpdateShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                            Scene::TransformGroup* lightGroup, Scene::World* world);
    // The three final draws: over the whole window, into the output buffer, into the 512 x 512
    // read-back buffer.
    void DrawToTarget(RenderFrameBuffer* source, ShaderComponentLinkSet* links);
    void DrawToOutput(RenderFrameBuffer* source, ShaderComponentLinkSet* links);
    void DrawToReadback(ShaderComponentLinkSet* links, RenderFrameBuffer* source);
    // The read-back buffer into the target texture's pixels, each channel clamped to [0, 1].
    bool ReadBack();
    // One full-screen pass from source into target at width x height, clamped sampling of target.
    void DrawPass(RenderFrameBuffer* source, RenderFrameBuffer* target, int width, int height,
                  RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links);
    // Clears by the frame's flags with the camera's BackColor.
    void ClearByFlags();
    // The camera leaves the pixels where it draws nothing to the cameras before it: no background
    // and no colour clear. Its scene pass then gives each pixel the share its drawing covers as
    // alpha (0 where it draws nothing, UndrawnCoverage), which the passes carry (colour weighed by
    // alpha) to the last draw, which lays the picture over the window's.
    bool KeepsUndrawn() const;
    // The part of the window the camera draws in (the whole window without a viewport of its own).
    CameraWindowPart WindowPart() const;
    // The constants every pass may read: "FrameBounds", the texture coordinates of the camera's
    // rectangle, within which the taps stay (zero for the whole picture), and
    // "KeepUndrawn" (x 1 as KeepsUndrawn).
    void AddFrameConstants(EffectConstants& constants) const;
    Math3D::Vector4 FrameBounds() const;
    Math3D::Vector4 KeepUndrawnFlag() const;
    // Before a whole-target pass into an off-screen target bound by BeginColour: the quad writes
    // every pixel, so only a program that cannot draw leaves the clear colour to show.
    void ClearUnlessCovered(RenderFrameProgramBuffer& program);

    static bool IsKindOfClass(BasicType::InternString className);
    // Loads the program into the buffer and lays out its quad; true also when it cannot load.
    static bool BuildProgram(RenderFrameProgramBuffer& program, const char* vertexName,
                             const char* pixelName);
    // True when the first "_" piece of text is exactly tag or "*Blend".
    static bool IsRenderToTexturePath(const char* text, const char* tag);

    // The window's stored size (0 before the first frame or without a window).
    int FrameWidth() const;
    int FrameHeight() const;

    std::unique_ptr<EffectFrameParameter> frameParameter;
    // The private shadow rig; null until the first shadow pass.
    Component::Container* shadowContainer = nullptr;
    Scene::Camera* shadowCamera = nullptr;
    Scene::TransformGroup* shadowCameraGroup = nullptr;
    std::unique_ptr<DeviceScreen> shadowScreen;
    bool programsBuilt = false;
    std::unique_ptr<RenderFrameProgramBuffer> mainProgram;
    std::unique_ptr<RenderFrameProgramBuffer> readbackProgram;
    std::unique_ptr<RenderFrameBuffer> sceneBuffer;
    std::unique_ptr<RenderFrameBuffer> outputBuffer;
    std::unique_ptr<RenderFrameBuffer> readbackBuffer;
    std::unique_ptr<Resource::ResourceTexture> targetTexture;
    // The scene buffer's alpha when the camera keeps what it leaves undrawn.
    std::unique_ptr<UndrawnCoverage> undrawnCoverage;

protected:
    // Registers the effect's own group (owner the effect, key -1), whose Enabled the chain reads.
    void UseGroup(PropertyPostEffect* group);
    // Builds the effect's programs; PrepareFrame calls it once.
    virtual void BuildPrograms() {}
    // The constants of a one-pass effect, in the order its shaders receive them.
    virtual void AddPassConstants(EffectConstants&) {}
    // The whole Apply of an effect with one pass through mainProgram: the scene or input, drawn with
    // AddPassConstants' constants into the output buffer or the window, then the read-back.
    bool ApplySinglePass(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                         bool toOutputBuffer, const char* tag);
    // DrawToOutput or DrawToTarget.
    void DrawResult(bool toOutputBuffer, RenderFrameBuffer* source, ShaderComponentLinkSet* links);
    // Apply's shared steps. BeginFrame: PrepareFrame and, when the effect is last and the camera's
    // RenderToTexture matches tag, loads the target texture; true when it matched.
    bool BeginFrame(const Scene::CameraRenderParameter* parameter, const char* tag, bool toOutputBuffer);
    // input, or the scene rendered into the scene buffer when input is null.
    RenderFrameBuffer* SourceOf(RenderFrameBuffer* input);
    // The read-back when the frame matched and the texture loaded.
    void FinishFrame(bool readback, ShaderComponentLinkSet* links, RenderFrameBuffer* source);

private:
    void DestroyShadowRig();

    PropertyPostEffect* group = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
