#include "Scene/Camera.h"

#include <algorithm>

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
#include "render/PostEffect.h"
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
    // A camera that draws the UI layer alone (a GUI camera over the scene) has nothing to light:
    // the deferred pass would only cover the frame that the cameras before it drew.
    constexpr int kUiLayerOnly = 1 << 3;
    const bool uiOnly = property.layerFilter.value == kUiLayerOnly;
    const int pbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value && !uiOnly ? 1 : 0;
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

namespace {

// The order in which the present and enabled chainable effects are applied, indexed by the set
// (bit 0 Bloom, 1 ColorFilter, 2 AntiAliasing, 3 Blur); -1 ends a list.
const int8_t kCameraChainOrder[16][4] = {
    {-1, -1, -1, -1},  // none
    {0, -1, -1, -1},   // BM
    {1, -1, -1, -1},   // CF
    {0, 1, -1, -1},    // BM, CF
    {2, -1, -1, -1},   // AA
    {0, 2, -1, -1},    // BM, AA
    {2, 1, -1, -1},    // CF, AA
    {0, 1, 2, -1},     // BM, CF, AA
    {3, -1, -1, -1},   // BL
    {0, 3, -1, -1},    // BM, BL
    {1, 3, -1, -1},    // CF, BL
    {0, 3, 1, -1},     // BM, CF, BL
    {2, 3, -1, -1},    // AA, BL
    {0, 3, 2, -1},     // BM, AA, BL
    {2, 1, 3, -1},     // CF, AA, BL
    {0, 1, 2, 3},      // BM, CF, AA, BL
};

// The component as an effect; null when it is none (only effects answer these kinds in a scene).
Renderer::PostEffect* AsPostEffect(Component::ContainerComponent* component) {
    static const BasicType::InternString kPostEffect("PostEffect");
    return component && component->IsKindOf(kPostEffect) ? static_cast<Renderer::PostEffect*>(component)
                                                         : nullptr;
}

}  // namespace

bool Camera::RenderPostEffects(CameraRenderParameter& parameter) {
    Renderer::PostEffect* chainable[4] = {AsPostEffect(bloom), AsPostEffect(colorFilter),
                                          AsPostEffect(antiAliasing), AsPostEffect(blur)};
    Renderer::PostEffect* dof = AsPostEffect(depthOfField);
    bool anyPresent = false;
    int enabledSet = 0;
    for (int i = 0; i < 4; ++i) {
        if (!chainable[i])
            continue;
        anyPresent = true;
        if (chainable[i]->IsEffectEnabled())
            enabledSet |= 1 << i;
    }
    if (!anyPresent) {
        if (dof && dof->IsEffectEnabled())
            return dof->Apply(&parameter, nullptr, false);
        return RunRenderCallbacks(parameter);
    }
    // A chainable effect, even a disabled one, keeps the depth of field out.
    if (enabledSet == 0)
        return RunRenderCallbacks(parameter);
    const int8_t* order = kCameraChainOrder[enabledSet];
    int count = 0;
    while (count < 4 && order[count] >= 0)
        ++count;
    Renderer::RenderFrameBuffer* input = nullptr;
    for (int i = 0; i < count; ++i) {
        Renderer::PostEffect* effect = chainable[order[i]];
        const bool last = i == count - 1;
        effect->Apply(&parameter, input, !last);
        input = last ? nullptr : effect->GetOutputFrameBuffer();
    }
    return true;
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

    Math3D::Vector3 position = group->GetWorldTranslation();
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
                position = otherGroup->GetWorldTranslation();
                direction = otherGroup->GetDirection();
                other->SetupView(viewportWidth, viewportHeight);
            }
        }
    }
    drawStructure->Build(root, cullCamera, this, position, direction);
    // After the build: its walk of the tree tells whether the light references can be kept.
    if (rootGroup && rootGroup->lightReferences)
        rootGroup->RefreshLightReferences(drawStructure->GetTreeRevision());
    FillMaterialCamera();

    const float now = static_cast<float>(world->frameTimer.GetTime());
    if (now - lastCullLogTime > 3.0f) {
        lastCullLogTime = now;
        Debugger::Log("CullStatus %d / %d / %d / %d (Pass/Visible/Box/Check)", drawStructure->passCount,
                      drawStructure->visibleCount, drawStructure->boxCount, drawStructure->checkCount);
    }

    drawsBeforeSky = 0;
    for (int i = 0; i < drawStructure->count; ++i) {
        const DrawTarget& entry = drawStructure->GetEntry(i);
        DrawableComponent* drawable = entry.drawable;
        TransformGroup* entryGroup = entry.group;
        if (!drawable || !entryGroup)
            continue;
        // The deferred light-depth pass is a shadow pass: what stays out of shadows stays out.
        if (entry.outOfShadows && drawPhase == Renderer::DeferredPBRRendeFrameTest::kLightDepthPhase)
            continue;
        if (skyPending) {
            if (drawable->DrawsBeforeBackground(this))
                ++drawsBeforeSky;
            else
                DrawPendingSky(world, screen);
        }
        Renderer::ShaderComponentLinkSet links;
        if (screen)
            links.Add(screen);
        links.Add(&world->fog);
        links.Add(this);
        world->CollectDrawLights(entryGroup);
        links.Add(world->dynamicLighting.get());
        listDrawable = drawable;
        listGroup = entryGroup;
        drawable->Draw(this, &links);
        listDrawable = nullptr;
        listGroup = nullptr;
    }
    return true;
}

namespace {

// Projects the corners with the view-projection into projected; true when it overlaps the view volume.
bool CullCorners(Math3D::Vector3 (&corners)[8], const Math3D::Matrix& viewProjection,
                 Geometry::BoundingBox* projected) {
    // The corners grow the caller's box itself: this runs for every drawable, and each
    // temporary box would carry two matrices.
    projected->Reset();
    for (Math3D::Vector3& corner : corners) {
        corner.TransformCoord(viewProjection);
        projected->AddPoint(corner);
    }
    // The overlap test of BoundingBox::Intersects with the view volume; neither box has a matrix.
    const float viewMin[3] = {-1, -1, 0};
    const float viewMax[3] = {1, 1, 1};
    const float lows[3] = {projected->min.x, projected->min.y, projected->min.z};
    const float highs[3] = {projected->max.x, projected->max.y, projected->max.z};
    for (int k = 0; k < 3; ++k)
        if (std::max(lows[k], viewMin[k]) > std::min(highs[k], viewMax[k]))
            return false;
    return true;
}

// Either kind of box: both give their eight world corners.
template <typename Box>
bool CullBoxCorners(const Box& worldBox, const Math3D::Matrix& viewProjection,
                    Geometry::BoundingBox* projected) {
    Math3D::Vector3 corners[8];
    worldBox.GetCorners(corners);
    if (projected)
        return CullCorners(corners, viewProjection, projected);
    // Only a caller without a box of its own pays for the matrices of one.
    Geometry::BoundingBox scratch;
    return CullCorners(corners, viewProjection, &scratch);
}

}  // namespace

bool Camera::CullBox(const Geometry::BoundingBox& worldBox, Geometry::BoundingBox* projected) {
    return CullBoxCorners(worldBox, mainTransform.viewProjection, projected);
}

bool Camera::CullBox(const Geometry::BoxExtent& worldBox, Geometry::BoundingBox* projected) {
    return CullBoxCorners(worldBox, mainTransform.viewProjection, projected);
}

}  // namespace Scene
}  // namespace Tovra
