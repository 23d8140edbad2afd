#include "Scene/Camera.h"

#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Geometry/BoundingBox.h"
#include "Resource/ConfigFile.h"
#include "Scene/DrawStructure.h"
#include "Scene/DynamicLighting.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "render/CurrentCamera.h"
#include "render/DeferredPBRRendeFrameTest.h"
#include "render/RendererDefault.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Scene {

bool Camera::Render(CameraRenderParameter parameter) {
    RefreshRenderCallbacks();
    if (owner)
        FindPostEffects();
    if (!colorFilter && !blur && !bloom && !antiAliasing && !depthOfField)
        RunRenderCallbacks(parameter);
    else
        RenderPostEffects(parameter);
    return true;
}

void Camera::RefreshRenderCallbacks() {
    const int pbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value ? 1 : 0;
    if (pbr == renderPbrCache)
        return;
    renderCallbacks.Clear();
    renderCallbacks.Add(rendererDefault.get(), &Renderer::RendererDefault::RenderCamera);
    if (pbr)
        renderCallbacks.Add(deferredPbrRenderer.get(), &Renderer::DeferredPBRRendeFrameTest::RenderCamera);
    renderPbrCache = pbr;
}

void Camera::FindPostEffects() {
    antiAliasing = owner->FindComponentOfKind(BasicType::InternString("AntiAliasing"));
    blur = owner->FindComponentOfKind(BasicType::InternString("Blur"));
    colorFilter = owner->FindComponentOfKind(BasicType::InternString("ColorFilter"));
    bloom = owner->FindComponentOfKind(BasicType::InternString("Bloom"));
    depthOfField = owner->FindComponentOfKind(BasicType::InternString("DepthOfField"));
}

bool Camera::RenderPostEffects(CameraRenderParameter& parameter) {
    // The effect chain is not part of this engine build yet: the scene renders through the
    // callbacks, as it does when every effect is disabled.
    return RunRenderCallbacks(parameter);
}

bool Camera::RunRenderCallbacks(CameraRenderParameter parameter) {
    if (!renderCallbacks.enabled) {
        ++renderCallbacks.skippedCalls;
        return false;
    }
    bool result = true;
    for (int i = 0; i < renderCallbacks.GetCount() && result; ++i)
        result = renderCallbacks.functions[i](renderCallbacks.contexts[i], parameter);
    renderCallbacks.skippedCalls = 0;
    return result;
}

bool Camera::DrawScene(World* world, Renderer::ShaderComponentLink* screen, void*) {
    TransformGroup* group = GetTransformGroup();
    if (!world || !group)
        return false;

    // Video textures read where the camera looks.
    Renderer::CurrentCameraView = mainTransform.view.view;
    Renderer::CurrentCameraProjection = GetProjectionMatrix();
    Renderer::CurrentCameraWorld = group->worldMatrix;

    Component::Container* root = world->owner;
    TransformGroup* rootGroup = root ? static_cast<TransformGroup*>(root->GetComponentBySlot(0)) : nullptr;
    if (rootGroup && rootGroup->lightReferences)
        rootGroup->CollectLightReferences(nullptr);

    Math3D::Vector3 position = group->GetPosition();
    Math3D::Vector3 direction = group->GetDirection();
    Camera* cullCamera = this;
    if (property.cullCamera.id != 0) {
        Component::ComponentBase* found = Component::FindComponentById(property.cullCamera.id);
        if (found && found->IsKindOf(BasicType::InternString("Container"))) {
            auto* container = static_cast<Component::Container*>(found);
            auto* other = static_cast<Camera*>(container->FindComponent(EngineNames::Camera, 0));
            TransformGroup* otherGroup = other ? other->GetTransformGroup() : nullptr;
            if (otherGroup) {
                cullCamera = other;
                position = otherGroup->GetPosition();
                direction = otherGroup->GetDirection();
                other->SetupView(viewportWidth, viewportHeight);
            }
        }
    }
    drawStructure->Build(root, cullCamera, this, position, direction);
    FillMaterialCamera();

    const float now = static_cast<float>(world->frameTimer.GetTime());
    if (now - lastCullLogTime > 3.0f) {
        lastCullLogTime = now;
        Debugger::Log("CullStatus %d / %d / %d / %d (Pass/Visible/Box/Check)", drawStructure->passCount,
                      drawStructure->visibleCount, drawStructure->boxCount, drawStructure->checkCount);
    }

    for (int i = 0; i < drawStructure->count; ++i) {
        DrawableComponent* drawable = drawStructure->GetEntry(i).drawable;
        TransformGroup* entryGroup = drawable ? drawable->GetTransformGroup() : nullptr;
        if (!entryGroup)
            continue;
        Renderer::ShaderComponentLinkSet links;
        if (screen)
            links.Add(screen);
        links.Add(&world->fog);
        links.Add(this);
        world->CollectDrawLights(entryGroup);
        links.Add(world->dynamicLighting.get());
        drawable->Draw(this, &links);
    }
    return true;
}

bool Camera::CullBox(const Geometry::BoundingBox& worldBox, Geometry::BoundingBox* projected) {
    Math3D::Vector3 corners[8];
    worldBox.GetCorners(corners);
    Geometry::BoundingBox box;
    box.Reset();
    for (Math3D::Vector3& corner : corners) {
        corner.TransformCoord(mainTransform.viewProjection);
        box.AddPoint(corner);
    }
    if (projected)
        projected->Assign(box);
    static const Geometry::BoundingBox kView(-1, -1, 0, 1, 1, 1);
    return box.Intersects(kView);
}

}  // namespace Scene
}  // namespace Tovra
