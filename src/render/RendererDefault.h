#pragma once
// The forward renderer of a camera: the first of the camera's render callbacks. It draws the
// camera's view of the World into the current window, once per eye, with the shadow-map pass,
// the clears, the background, the scene and the grid; a camera whose RenderToTexture names a
// "*Target" texture also gets its view copied into that texture.
#include <cstdint>
#include <memory>

#include "Scene/CameraRenderParameter.h"
#include "foundation/Vector3.h"
#include "render/ContextObject.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Gpu {
class Device;
class DeviceContext;
class Texture2D;
struct SamplerDesc;
struct Texture2DDesc;
}  // namespace Gpu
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
class RenderBufferDX;
class RenderFrameBuffer;
class RenderFrameProgramBuffer;
class RenderWindow;

class RendererDefault : public Context::ContextObject {
public:
    // The side of the square "*Target" picture.
    static constexpr int kTargetSize = 512;

    RendererDefault();
    ~RendererDefault() override;
    bool Update() override { return false; }

    // The render callback; renderer is the RendererDefault registered with the camera.
    static bool RenderCamera(void* renderer, Scene::CameraRenderParameter parameter);

    // Builds the light camera on first use and fits it to the camera's view.
    void UpdateShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                            Scene::TransformGroup* lightGroup, Scene::TransformGroup* rootGroup);
    // The light camera's private container with its group and camera, set up for the shadow pass.
    static Component::Container* CreateShadowRig(Scene::Camera*& camera, Scene::TransformGroup*& group);
    // The group whose summed box bounds the light camera: the World's container's main group. The
    // default renderer and the post effects fit their light cameras to it alike.
    static Scene::TransformGroup* ShadowSceneGroup(Scene::World* world);
    // Fits the light camera to the camera's depth slice, and to the scene box when rootGroup is given.
    static void FitShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                                Scene::TransformGroup* lightGroup, Scene::TransformGroup* rootGroup,
                                Scene::Camera* shadowCamera, Scene::TransformGroup* shadowGroup);
    // The shadow map of the camera at its ShadowMapResolution, drawn by the fitted light camera.
    static void RenderShadowMap(Scene::Camera* camera, Scene::Camera* shadowCamera,
                                DeviceScreen* shadowScreen, Scene::World* world, RenderWindow* window,
                                RenderDevice* device);
    void BuildProgram(const char* vertexName, const char* pixelName);
    // The view drawn again into the 512 x 512 target; false as RenderCamera's first step.
    bool RenderToTargetTexture(Scene::CameraRenderParameter parameter);
    // Reads the target back into the texture's pixels; false when the staging copy cannot be
    // made or mapped, or there is no texture to write.
    bool CopyTargetToTexture();
    // Unlocks the target texture after a copy, which uploads its pixels.
    void FinishTargetCopy();

    // One eye of a camera render: its world position and its viewport in window units.
    struct CameraEye {
        Math3D::Vector3 position;
        float cx, cy, sx, sy;
    };
    // One eye at the group's position, or two beside it for a stereo camera; the count.
    static int CameraEyes(Scene::Camera* camera, Scene::TransformGroup* group, CameraEye eyes[2]);
    // The group of the World's main directional light when the camera uses a shadow map, else null.
    static Scene::TransformGroup* ShadowLightGroup(Scene::Camera* camera, Scene::World* world);
    // A viewport from a centre and size in window units (whole window: centre (0, 0), size (2, 2)).
    static ViewportRect EyeViewport(float cx, float cy, float sx, float sy, int width, int height);
    // The depth of the background's colour pass: just in front of the cleared depth.
    static constexpr float kBackgroundDepth = 0.99999994f;
    // True when the camera's colour pass would draw only the back colour, in a way that leaves the
    // cleared back colour as it is (opaque or fully transparent), over a viewport that is the whole
    // width x height target: a clear with kBackgroundDepth then gives the same picture.
    static bool ClearHoldsBackground(const Scene::Camera* camera, const ViewportRect& rect, int width,
                                     int height);
    // True when the first "_"-separated piece of the text is exactly "*Target".
    static bool IsTargetPath(const char* text);
    // True when the first "_"-separated piece of the text is exactly tag (case matters).
    static bool IsFirstPathPiece(const char* text, const char* tag);
    // Copies a 512 x 512 float colour texture through a staging texture into 32-bit pixels (red in
    // the lowest byte), each channel clamped to [0, 1]. Nothing is written when the staging
    // texture cannot be created or mapped.
    static bool ReadBackTarget(Gpu::Device* device, Gpu::DeviceContext* context, Gpu::Texture2D* source,
                               uint32_t* pixels, int rowPitch = kTargetSize * 4);

    // The shadow map's sampler and texture, shared by every renderer.
    static Gpu::SamplerDesc& ShadowSamplerDescription();
    static Gpu::Texture2DDesc& ShadowTextureDescription();

private:
    void DestroyShadowRig();
    // One camera render into the window (toTarget false) or into the 512 x 512 target.
    bool Render(Scene::CameraRenderParameter parameter, bool toTarget);
    void ShadowPass(Scene::Camera* camera, Scene::TransformGroup* group, Scene::TransformGroup* lightGroup,
                    Scene::World* world, RenderWindow* window, RenderDevice* device);

public:
    std::unique_ptr<RenderBufferDX> windowBuffer;
    std::unique_ptr<RenderFrameBuffer> targetBuffer;
    // The private rig of the shadow pass; null until the first shadow pass.
    Component::Container* shadowRig = nullptr;
    Scene::Camera* shadowCamera = nullptr;
    Scene::TransformGroup* shadowGroup = nullptr;
    DeviceScreen* shadowScreen = nullptr;
    std::unique_ptr<Resource::ResourceTexture> targetTexture;
    std::unique_ptr<RenderFrameProgramBuffer> program;
};

}  // namespace Renderer
}  // namespace Tovra
