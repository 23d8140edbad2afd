#pragma once
// The deferred physically based renderer of a camera: its second render callback while the
// engine configuration's RenderPBR is on. Three geometry passes and a light-depth pass go into
// its own buffers, one full-screen lighting pass into the window, then the UI layer forward.
#include "Scene/CameraRenderParameter.h"
#include "render/RenderFrameBuffer.h"
#include "render/RendererFrameBase.h"

namespace Tovra {
namespace Scene {
class Camera;
class Light;
class World;
}  // namespace Scene
namespace Renderer {

class DeferredPBRRendeFrameTest : public RendererFrameBase {
public:
    // The square light-depth map's side.
    static constexpr int kLightDepthSize = 2048;
    // Draw phases of the passes, sent to the material shaders as "DrawPhase".
    static constexpr int kColourPhase = 201;
    static constexpr int kNormalPhase = 202;
    static constexpr int kPositionPhase = 103;
    static constexpr int kLightDepthPhase = 203;

    DeferredPBRRendeFrameTest();
    ~DeferredPBRRendeFrameTest() override;

    // The render callback. False only without a window or without its program.
    static bool RenderCamera(void* renderer, Scene::CameraRenderParameter parameter);
    bool Render(const Scene::CameraRenderParameter& parameter);

    RenderFrameBuffer gBuffer0;
    RenderFrameBuffer gBuffer1;
    RenderFrameBuffer gBuffer2;
    RenderFrameBuffer lightDepthBuffer;
    // Unused by every pass; kept with the others.
    RenderFrameBuffer spareBuffer;
};

struct CameraWindowPart;

// The lighting pass over the bound target from the four buffers; true. With a part it lights only
// the bound viewport from that part of the buffers and clears no colour; keepUndrawn leaves the
// target as it was where the colour buffer holds alpha 0 and no surface.
bool DrawDeferredLighting(RenderFrameProgramBuffer& program, RenderFrameBuffer* const buffers[4],
                          Scene::Camera* camera, Scene::World* world, const CameraWindowPart* part = nullptr,
                          bool keepUndrawn = false);
// Fits the light view of the deferred renderer, along the light's direction (a fixed one without
// a light), to the camera's view and stores it in the camera's deferredLightTransform.
void UpdateDeferredLightTransform(Scene::Camera* camera, int mapSize, Scene::Light* light);

}  // namespace Renderer
}  // namespace Tovra
