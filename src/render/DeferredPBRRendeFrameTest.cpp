#include "render/DeferredPBRRendeFrameTest.h"

#include "Component/Container.h"
#include "Resource/SharedResource.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "render/CameraWindowPart.h"
#include "render/Context.h"
#include "render/DeferredRenderingParameter.h"
#include "render/LightViewFit.h"
#include "render/RenderDevice.h"
#include "render/RenderWindow.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Renderer {

namespace {

const Math3D::Color kClearWhite(1, 1, 1, 1);
// The colour pass's clear where the window keeps its picture: alpha 0 marks "nothing drawn".
const Math3D::Color kClearUndrawn(0, 0, 0, 0);

// The lighting pass's light: the first Global directional member, else the root's "Light".
Scene::Light* DeferredLightOf(Scene::World* world) {
    if (!world)
        return nullptr;
    const int count = world->lights.members.GetCount();
    for (int i = 0; i < count; ++i) {
        Scene::Light* light = world->lights.members[i];
        if (light->GetLightType() == Scene::TypeLightType::Directional &&
            light->GetLightRange() == Scene::TypeLightRange::Global)
            return light;
    }
    Component::Container* root = world->owner;
    return root ? static_cast<Scene::Light*>(root->FindComponent(EngineNames::Light, 0)) : nullptr;
}

Scene::TransformGroup* GroupOfLight(Scene::Light* light) {
    Component::Container* container = light ? light->owner : nullptr;
    Component::ContainerComponent* main = container ? container->GetComponentBySlot(0) : nullptr;
    return main && main->IsKindOf(EngineNames::TransformGroup) ? static_cast<Scene::TransformGroup*>(main)
                                                               : nullptr;
}

// Draws the scene with the World's editor-only parts hidden, then restores the flag.
void DrawSceneWithoutEditorParts(Scene::Camera* camera, Scene::World* world, ShaderComponentLink* screen) {
    const bool editMode = world->editMode;
    world->editMode = false;
    camera->DrawScene(world, screen);
    world->editMode = editMode;
}

}  // namespace

DeferredPBRRendeFrameTest::DeferredPBRRendeFrameTest() {
    BuildProgram("DefaultFrame", "TestFrameRedPBR");
}

DeferredPBRRendeFrameTest::~DeferredPBRRendeFrameTest() {}

bool DeferredPBRRendeFrameTest::RenderCamera(void* renderer, Scene::CameraRenderParameter parameter) {
    auto* self = static_cast<DeferredPBRRendeFrameTest*>(renderer);
    return self && self->Render(parameter);
}

bool DeferredPBRRendeFrameTest::Render(const Scene::CameraRenderParameter& parameter) {
    RenderDevice* device = Context::Context::GetRenderDevice();
    RenderWindow* window = parameter.window;
    Scene::Camera* camera = parameter.camera;
    Scene::World* world = parameter.world;
    if (!device || !window || !program.GetProgram() || !camera || !world)
        return false;
    const int width = window->screen.width;
    const int height = window->screen.height;
    ShaderComponentLink* screen = &window->screen;
    const Scene::PropertyCamera& p = camera->property;

    // The camera draws and lights only its own part of the window, as the forward renderer does.
    const bool ownViewport = parameter.useWindowBuffer;
    const CameraWindowPart part = CameraWindowPartOf(ownViewport ? camera : nullptr, width, height);
    if (part.rect.width <= 0 || part.rect.height <= 0)
        return true;
    // Without a background and a colour clear the camera leaves its undrawn pixels to the
    // cameras before it: the lighting pass keeps the window's picture there.
    const bool keepsUndrawn = p.backgroundType.value == 0 && !parameter.clearColor;
    const auto ownPart = [&]() {
        if (ownViewport)
            device->SetViewport(window, part.rect);
    };

    camera->uiLayerPass = 2;
    camera->SetupView(part.rect.width, part.rect.height);

    if (gBuffer0.Begin(width, height, 0)) {
        ownPart();
        if (keepsUndrawn)
            device->ClearColor(kClearUndrawn);
        if (parameter.clearDepth && parameter.clearColor)
            device->ClearAll(p.backColor.value, 1.0f, 0);
        else if (parameter.clearDepth)
            device->ClearDepth(1.0f);
        else if (parameter.clearColor)
            device->ClearColor(p.backColor.value);
        if (p.backgroundType.value != 0) {
            camera->DrawBackground(world, screen, 0);
            device->ClearDepth(1.0f);
        }
        camera->drawPhase = kColourPhase;
        camera->DrawScene(world, screen);
        if (p.drawGrid.value)
            camera->DrawBackground(world, screen, 1);
        gBuffer0.End();
    }
    if (gBuffer1.Begin(width, height, 0)) {
        ownPart();
        device->ClearAll(kClearWhite, 1.0f, 0);
        camera->drawPhase = kNormalPhase;
        DrawSceneWithoutEditorParts(camera, world, screen);
        gBuffer1.End();
    }
    if (gBuffer2.Begin(width, height, 0)) {
        ownPart();
        device->ClearAll(kClearWhite, 1.0f, 0);
        camera->drawPhase = kPositionPhase;
        camera->DrawScene(world, screen);
        gBuffer2.End();
    }
    if (lightDepthBuffer.Begin(kLightDepthSize, kLightDepthSize, 0)) {
        UpdateDeferredLightTransform(camera, kLightDepthSize, DeferredLightOf(world));
        ViewportRect square;
        square.width = kLightDepthSize;
        square.height = kLightDepthSize;
        device->SetViewport(window, square);
        device->ClearAll(kClearWhite, 1.0f, 0);
        camera->drawPhase = kLightDepthPhase;
        DrawSceneWithoutEditorParts(camera, world, screen);
        lightDepthBuffer.End();
        if (parameter.useWindowBuffer)
            device->SetViewport(window, part.rect);
    }

    gBuffer0.slotKind = 0;
    gBuffer1.slotKind = 1;
    gBuffer2.slotKind = 2;
    lightDepthBuffer.slotKind = 3;
    RenderFrameBuffer* const buffers[4] = {&gBuffer0, &gBuffer1, &gBuffer2, &lightDepthBuffer};
    DrawDeferredLighting(program, buffers, camera, world, part.whole && !keepsUndrawn ? nullptr : &part,
                         keepsUndrawn);

    camera->drawPhase = 0;
    camera->uiLayerPass = 1;
    camera->DrawScene(world, screen);
    camera->uiLayerPass = 0;
    return true;
}

bool DrawDeferredLighting(RenderFrameProgramBuffer& program, RenderFrameBuffer* const buffers[4],
                          Scene::Camera* camera, Scene::World* world, const CameraWindowPart* part,
                          bool keepUndrawn) {
    if (!program.GetProgram()) {
        if (RenderDevice* device = Context::Context::GetRenderDevice())
            if (!part)
                device->ClearAll(kClearWhite, 1.0f, 0);
        return true;
    }
    DeferredRenderingParameter parameter;
    parameter.camera = camera;
    parameter.sharedResource = Resource::SharedResource::Current();
    parameter.keepUndrawn = keepUndrawn;
    Scene::Light* light = DeferredLightOf(world);
    if (Scene::TransformGroup* group = GroupOfLight(light)) {
        parameter.lightDirection = group->GetDirection();
        parameter.lightPosition = group->GetPosition();
        parameter.directional = light->GetLightType() == Scene::TypeLightType::Directional;
        const Math3D::Color colour = light->light.lightColor.value;
        parameter.lightColor = Math3D::Vector3(colour.r, colour.g, colour.b);
    }
    // The buffers come after the parameter in the chain; they set only their own samplers.
    ShaderComponentLinkSet links;
    links.Add(&parameter);
    // The buffers are read through their linear samplers, the whole window's quad as a part's: the
    // anisotropic one costs the software rasteriser an elliptical filter over the 2048 x 2048
    // light-depth map at every pixel, widest where positions lie far off, and a depth map is
    // compared, not filtered.
    const Math3D::Vector2 uvTopLeft = part ? part->uvTopLeft : Math3D::Vector2(0, 0);
    const Math3D::Vector2 uvBottomRight = part ? part->uvBottomRight : Math3D::Vector2(1, 1);
    program.DrawQuadArrayPart(buffers, 4, uvTopLeft, uvBottomRight, &links);
    return true;
}

void UpdateDeferredLightTransform(Scene::Camera* camera, int, Scene::Light* sceneLight) {
    Scene::TransformGroup* group = camera ? camera->GetTransformGroup() : nullptr;
    if (!group)
        return;
    // The shadows fall along the lighting pass's light; without one, from above and -x.
    Math3D::Vector3 light(15, -15, 0);
    if (Scene::TransformGroup* lightGroup = GroupOfLight(sceneLight)) {
        const Math3D::Vector3 d = lightGroup->GetDirection();
        if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-12f)
            light = d;
    }
    light.Normalize();
    const float kDepthRange = 10.0f;
    const Math3D::Vector2 planes = camera->FrustumPlanes();
    const LightViewFit fit = FitLightView(camera->frustumCorners, group->worldMatrix, planes.x, planes.y,
                                          light, kDepthRange, nullptr);
    camera->shadowExtent = fit.size;
    // A degenerate fit keeps a square aspect rather than dividing by zero.
    const float w = fit.size.y > 0 ? fit.size.x : 1.0f;
    const float h = fit.size.y > 0 ? fit.size.y : 1.0f;
    camera->deferredLightTransform.Update(fit.eye, fit.target, fit.up, 0.0f, w, h, 1.0f, fit.size.z + 1.0f,
                                          fit.size.y, camera->property.offset.value);
}

}  // namespace Renderer
}  // namespace Tovra
