// The scene pass of the post effects: the camera's view drawn into the effect's scene buffer, one
// eye or two, with the shadow map before eye 0.
#include "render/PostEffect.h"

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "render/DeviceScreen.h"
#include "render/GpuAccess.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/RenderWindow.h"
#include "render/RendererDefault.h"
#include "render/UndrawnCoverage.h"

namespace Tovra {
namespace Renderer {

using Math3D::Vector3;

bool PostEffect::RenderScene() {
    EffectFrameParameter* frame = frameParameter.get();
    if (!frame || !frame->device || !GpuAccess::GetDevice() || !frame->window || !frame->camera ||
        !frame->world || !mainProgram->GetProgram())
        return false;
    Scene::Camera* camera = frame->camera;
    Scene::World* world = frame->world;
    Scene::TransformGroup* group = camera->GetTransformGroup();
    if (!group)
        return false;

    camera->shadowMapReady = false;
    Scene::TransformGroup* lightGroup = RendererDefault::ShadowLightGroup(camera, world);

    const Vector3 saved = group->transform.position.value;
    RendererDefault::CameraEye eyes[2];
    const int eyeCount = RendererDefault::CameraEyes(camera, group, eyes);
    const int width = FrameWidth();
    const int height = FrameHeight();
    // Also in head-mounted-display mode the eye's scene goes into the buffer the effect reads; the
    // effect's last draw puts it into the eye's target.
    const bool useBuffer = frame->useWindowBuffer;
    const bool keepUndrawn = useBuffer && KeepsUndrawn();
    for (int e = 0; e < eyeCount; ++e) {
        group->SetPosition(eyes[e].position);
        if (useBuffer && !sceneBuffer->Begin(width, height, 0))
            continue;
        const ViewportRect rect =
            RendererDefault::EyeViewport(eyes[e].cx, eyes[e].cy, eyes[e].sx, eyes[e].sy, width, height);
        camera->SetupView(rect.width, rect.height);
        if (e == 0 && lightGroup) {
            UpdateShadowCamera(camera, group, lightGroup, world);
            RendererDefault::RenderShadowMap(camera, shadowCamera, shadowScreen.get(), world, frame->window,
                                             frame->device);
        }
        if (useBuffer)
            frame->device->SetViewport(frame->window, rect);
        if (e == 0)
            ClearByFlags();
        if (keepUndrawn)
            UndrawnCoverage::BeginDraws(e == 0 ? frame->device : nullptr);
        if (camera->property.backgroundType.value != 0)
            camera->DrawBackground(world, frame->screen, 0);
        camera->drawPhase = 0;
        camera->DrawScene(world, frame->screen);
        if (camera->property.drawGrid.value)
            camera->DrawBackground(world, frame->screen, 1);
        if (keepUndrawn)
            UndrawnCoverage::EndDraws();
        if (useBuffer)
            sceneBuffer->End();
    }
    if (eyeCount == 2)
        group->SetLocalPosition(saved.x, saved.y, saved.z);
    // The effects read how much the camera covers.
    if (keepUndrawn && sceneBuffer->BeginColour(width, height)) {
        undrawnCoverage->Cover(width, height);
        sceneBuffer->End();
    }
    return true;
}

void PostEffect::UpdateShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                                    Scene::TransformGroup* lightGroup, Scene::World* world) {
    if (!shadowContainer) {
        shadowContainer = RendererDefault::CreateShadowRig(shadowCamera, shadowCameraGroup);
        shadowScreen.reset(new DeviceScreen());
    }
    // The same fit as the default renderer's: the view slice cut down to the scene's box.
    RendererDefault::FitShadowCamera(camera, cameraGroup, lightGroup,
                                     RendererDefault::ShadowSceneGroup(world), shadowCamera,
                                     shadowCameraGroup);
}

}  // namespace Renderer
}  // namespace Tovra
