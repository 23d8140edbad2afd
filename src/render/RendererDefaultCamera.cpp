#include "render/RendererDefault.h"

#include <cmath>

#include "Component/Container.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "platform/gpu/DeviceContext.h"
#include "render/CameraWindowPart.h"
#include "render/Context.h"
#include "render/DeviceScreen.h"
#include "render/GpuAccess.h"
#include "render/HMDModeFlag.h"
#include "render/LightViewFit.h"
#include "render/RenderBufferDX.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderWindow.h"

namespace Tovra {
namespace Renderer {

namespace {

using Math3D::Vector3;

Scene::TransformGroup* MainGroupOf(Component::Container* container) {
    if (!container)
        return nullptr;
    Component::ContainerComponent* main = container->GetComponentBySlot(0);
    return main && main->IsKindOf(EngineNames::TransformGroup) ? static_cast<Scene::TransformGroup*>(main)
                                                               : nullptr;
}

}  // namespace

int RendererDefault::CameraEyes(Scene::Camera* camera, Scene::TransformGroup* group, CameraEye eyes[2]) {
    const Vector3 p = group->GetPosition();
    Scene::PropertyCamera& property = camera->property;
    if (!property.stereoCamera.value) {
        eyes[0] = {p, property.viewPortCenter.value.x, property.viewPortCenter.value.y,
                   property.viewPortSize.value.x, property.viewPortSize.value.y};
        return 1;
    }
    Vector3 right;
    group->GetUp().Cross(right, group->GetDirection());
    right.Normalize();
    const float offset = property.stereoEyeOffset.value;
    eyes[0] = {Vector3(p.x - right.x * offset, p.y - right.y * offset, p.z - right.z * offset), -0.5f, 0, 1,
               2};
    eyes[1] = {Vector3(p.x + right.x * offset, p.y + right.y * offset, p.z + right.z * offset), 0.5f, 0, 1,
               2};
    return 2;
}

Scene::TransformGroup* RendererDefault::ShadowLightGroup(Scene::Camera* camera, Scene::World* world) {
    if (!camera->shadowMap.useShadowMap.value)
        return nullptr;
    Scene::Light* light = world->FindMainDirectionalLight();
    return light ? MainGroupOf(light->owner) : nullptr;
}

bool RendererDefault::RenderCamera(void* context, Scene::CameraRenderParameter parameter) {
    auto* self = static_cast<RendererDefault*>(context);
    return self && self->Render(parameter, false);
}

bool RendererDefault::Render(Scene::CameraRenderParameter parameter, bool toTarget) {
    RenderDevice* device = Context::Context::GetRenderDevice();
    Scene::Camera* camera = parameter.camera;
    Scene::World* world = parameter.world;
    if (!device || !GpuAccess::GetDevice() || !camera || !world)
        return false;
    Scene::TransformGroup* group = camera->GetTransformGroup();
    if (!group)
        return false;

    camera->shadowMapReady = false;
    Scene::TransformGroup* lightGroup = ShadowLightGroup(camera, world);

    const char* targetText = camera->property.renderToTexture.value.GetRelative().GetText();
    const bool target = !toTarget && IsTargetPath(targetText);
    if (target)
        targetTexture->Load(camera->property.renderToTexture.value);

    const Math3D::Vector3 saved = group->transform.position.value;
    CameraEye eyes[2];
    const int eyeCount = CameraEyes(camera, group, eyes);
    RenderWindow* window = parameter.window;
    const int width = toTarget ? kTargetSize : (window ? window->screen.width : 0);
    const int height = toTarget ? kTargetSize : (window ? window->screen.height : 0);
    // In the headset the eye's target stays bound for the view itself, but the "*Target" pass binds
    // its own buffer there too: drawn into the eye, it would leave the texture black.
    const bool useWindow = parameter.useWindowBuffer && (toTarget || !HMDModeFlag);
    // Under the headset the window's screen is the eye's size: a camera keeps its rectangle within
    // the eye as it has it in the window, instead of drawing over the whole eye.
    const bool eyeViewport = HMDModeFlag && parameter.useWindowBuffer && !toTarget;
    ViewportRect last;
    for (int e = 0; e < eyeCount; ++e) {
        group->SetPosition(eyes[e].position);
        if (useWindow) {
            const bool begun = toTarget ? targetBuffer->Begin(kTargetSize, kTargetSize, 0)
                                        : windowBuffer->Begin(width, height, 0);
            if (!begun)
                continue;
        }
        const ViewportRect rect = EyeViewport(eyes[e].cx, eyes[e].cy, eyes[e].sx, eyes[e].sy, width, height);
        last = rect;
        camera->SetupView(rect.width, rect.height);
        if (e == 0 && lightGroup)
            ShadowPass(camera, group, lightGroup, world, window, device);
        if (useWindow || eyeViewport)
            device->SetViewport(window, rect);
        bool backgroundInClear = false;
        // A camera with a rectangle of its own clears its colour only there, after the first. Its
        // own texture no other camera draws into: there its clear covers the whole texture.
        const CameraWindowPart part =
            CameraWindowPartOf((useWindow || eyeViewport) && !toTarget ? camera : nullptr, width, height);
        if (e == 0 && !part.whole && !parameter.firstInWindow) {
            ClearCameraPart(device, part, camera->property.backColor.value, parameter.clearDepth,
                            parameter.clearColor);
        } else if (e == 0) {
            const Math3D::Color back = camera->property.backColor.value;
            if (parameter.clearDepth && parameter.clearColor) {
                // The back-colour pass would repaint the cleared colour: clear to its depth instead.
                backgroundInClear = useWindow && ClearHoldsBackground(camera, rect, width, height);
                device->ClearAll(back, backgroundInClear ? kBackgroundDepth : 1.0f, 0);
            } else if (parameter.clearDepth) {
                device->ClearDepth(1.0f);
            } else if (parameter.clearColor) {
                device->ClearColor(back);
            }
        }
        Renderer::ShaderComponentLink* screen = window ? &window->screen : nullptr;
        // The sky (opaque, at the background's depth) may wait for the opaque draws at the head of
        // the list when the depth was cleared to 1 just now: its depth test then rejects what they
        // cover, and the pixels stay those of the sky drawn first.
        camera->skyPending = e == 0 && parameter.clearDepth && !backgroundInClear &&
                             camera->property.backgroundType.value == 2 && Scene::Camera::holdSkyBack;
        camera->drawsBeforeSky = 0;
        if (camera->property.backgroundType.value != 0 && !camera->skyPending) {
            camera->backgroundInClear = backgroundInClear;
            camera->DrawBackground(world, screen, 0);
        }
        camera->drawPhase = 0;
        camera->DrawScene(world, screen);
        camera->DrawPendingSky(world, screen);
        if (camera->property.drawGrid.value)
            camera->DrawBackground(world, screen, 1);
        if (useWindow) {
            if (toTarget)
                targetBuffer->End();
            else
                windowBuffer->End();
        }
    }
    if (camera->property.stereoCamera.value)
        group->SetLocalPosition(saved.x, saved.y, saved.z);

    if (toTarget) {
        camera->SetupView(window ? window->screen.width : 0, window ? window->screen.height : 0);
        ViewportRect whole;
        whole.x = last.x;
        whole.y = last.y;
        whole.width = window ? window->screen.width : 0;
        whole.height = window ? window->screen.height : 0;
        device->SetViewport(window, whole);
        return true;
    }
    Resource::Texture* texture = targetTexture->GetTexture();
    if (target && texture) {
        RenderToTargetTexture(parameter);
        CopyTargetToTexture();
        FinishTargetCopy();
    }
    return true;
}

bool RendererDefault::ClearHoldsBackground(const Scene::Camera* camera, const ViewportRect& rect, int width,
                                           int height) {
    const Scene::PropertyCamera& property = camera->property;
    const int type = property.backgroundType.value;
    // Types 1 (wall) and 2 (sky) draw a picture; 0 draws no pass.
    if (type == 0 || type == 1 || type == 2)
        return false;
    // The pass blends its colour over the clear: only alpha 0 or 1 leaves the clear exactly.
    const float alpha = property.backColor.value.a;
    if (alpha != 0.0f && alpha != 1.0f)
        return false;
    return rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
}

void RendererDefault::ShadowPass(Scene::Camera* camera, Scene::TransformGroup* group,
                                 Scene::TransformGroup* lightGroup, Scene::World* world, RenderWindow* window,
                                 RenderDevice* device) {
    UpdateShadowCamera(camera, group, lightGroup, ShadowSceneGroup(world));
    RenderShadowMap(camera, shadowCamera, shadowScreen, world, window, device);
}

void RendererDefault::RenderShadowMap(Scene::Camera* camera, Scene::Camera* shadowCamera,
                                      DeviceScreen* shadowScreen, Scene::World* world, RenderWindow* window,
                                      RenderDevice* device) {
    const int res = camera->shadowMap.shadowMapResolution.value;
    shadowScreen->SetSize(res, res);
    ShadowTextureDescription().width = static_cast<uint32_t>(res);
    ShadowTextureDescription().height = static_cast<uint32_t>(res);
    RenderFrameBuffer* shadow = &camera->shadowFrameBuffer;
    shadow->SetSamplerDescription(ShadowSamplerDescription());
    // In headset mode the device's viewport call binds the eye's targets, and nothing after this
    // pass sets the eye's viewport again: the pass works on the context and puts the viewport back.
    Gpu::DeviceContext* context = HMDModeFlag ? GpuAccess::GetContext() : nullptr;
    Gpu::Viewport eyeViewport;
    uint32_t eyeViewports = 1;
    if (context)
        context->RSGetViewports(&eyeViewports, &eyeViewport);
    if (!shadow->BeginWithDescription(res, res, ShadowTextureDescription()))
        return;
    ViewportRect square;
    square.width = res;
    square.height = res;
    if (context) {
        Gpu::Viewport whole;
        whole.width = static_cast<float>(res);
        whole.height = static_cast<float>(res);
        context->RSSetViewports(1, &whole);
    } else {
        device->SetViewport(window, square);
    }
    device->ClearAll(Math3D::Color(1, 1, 1, 1), 1.0f, 0);
    shadowCamera->drawPhase = 4;
    shadowCamera->SetupView(res, res);
    camera->shadowMapMatrix = shadowCamera->mainTransform.viewProjection;
    shadowCamera->shadowMapMatrix = camera->shadowMapMatrix;
    shadowCamera->DrawScene(world, shadowScreen);
    shadow->End();
    if (context && eyeViewports > 0)
        context->RSSetViewports(1, &eyeViewport);
    camera->shadowMapReady = true;
}

Component::Container* RendererDefault::CreateShadowRig(Scene::Camera*& camera,
                                                       Scene::TransformGroup*& group) {
    auto* rig = new Component::Container();
    group = static_cast<Scene::TransformGroup*>(rig->CreateComponent(EngineNames::TransformGroup));
    camera = static_cast<Scene::Camera*>(rig->CreateComponent(EngineNames::Camera));
    camera->property.drawGrid.value = false;
    camera->property.backgroundType.value = 0;
    camera->property.focalLength.value = 0;
    camera->property.orthographicViewSize.value = 10;
    camera->isShadowCamera = true;
    // The light's view is its own orthographic box: the headset's eye projection belongs to the
    // views of the scene only.
    camera->mainTransform.followsEyeProjection = false;
    return rig;
}

void RendererDefault::UpdateShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                                         Scene::TransformGroup* lightGroup,
                                         Scene::TransformGroup* rootGroup) {
    if (!shadowRig) {
        BuildProgram("DefaultFrame", "FrameColor");
        shadowRig = CreateShadowRig(shadowCamera, shadowGroup);
        shadowScreen = new DeviceScreen();
    }
    FitShadowCamera(camera, cameraGroup, lightGroup, rootGroup, shadowCamera, shadowGroup);
}

Scene::TransformGroup* RendererDefault::ShadowSceneGroup(Scene::World* world) {
    return world ? MainGroupOf(world->owner) : nullptr;
}

void RendererDefault::FitShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                                      Scene::TransformGroup* lightGroup, Scene::TransformGroup* rootGroup,
                                      Scene::Camera* shadowCamera, Scene::TransformGroup* shadowGroup) {
    Vector3 light = lightGroup->GetDirection();
    light.Normalize();
    const float depthMax = camera->shadowMap.shadowMapDepthMax.value;
    shadowCamera->shadowMap.shadowMapDepthMax.value = depthMax;
    // The views' walks refresh the summed box only when they draw, after this fit: refresh it
    // here, or a frame after a load or a tree change fits the shadow to the previous box.
    // Only what casts shadows: a panorama's sphere around the scene would widen the fit to itself.
    Geometry::BoundingBox sum;
    if (rootGroup) {
        rootGroup->RefreshSumBox();
        sum.min = rootGroup->shadowSumBox.min;
        sum.max = rootGroup->shadowSumBox.max;
    }
    // The far corners are pulled in to depthMax of the range they were made with: in the headset
    // that is the eye's, or the shadow would end at half of depthMax.
    const Math3D::Vector2 planes = camera->FrustumPlanes();
    const LightViewFit fit = FitLightView(camera->frustumCorners, cameraGroup->worldMatrix, planes.x,
                                          planes.y, light, depthMax, rootGroup ? &sum : nullptr);
    const Vector3& size = fit.size;
    const Vector3& eye = fit.eye;
    const Vector3& target = fit.target;
    const Vector3& viewUp = fit.up;
    camera->shadowExtent = size;
    shadowCamera->shadowExtent = size;
    shadowGroup->LookAt(eye, target, viewUp);
    Scene::PropertyCamera& p = shadowCamera->property;
    p.focalLength.value = 0;
    p.orthographicViewSize.value = size.y;
    p.farViewPlane.value = size.z + 1;
    p.nearViewPlane.value = 1;
    p.aspectRatio.value = size.y != 0 ? size.x / size.y : 1.0f;
}

bool RendererDefault::RenderToTargetTexture(Scene::CameraRenderParameter parameter) {
    return Render(parameter, true);
}

}  // namespace Renderer
}  // namespace Tovra
