/*
 * Feeds the camera's values to shader programs and draws its background passes.
 * ApplyShaderConstants writes the matrices, planes and shadow values that a program declares, and
 * while backgroundMode is above zero it goes on to ApplyBackgroundConstants. DrawBackground sets
 * that mode, picks a program, stores sunDirection, applies the links, among them this camera,
 * draws the quad and returns the mode to zero. ConstantsStamp condenses the inputs of
 * ApplyShaderConstants into one value, so a changing input added to one has to be added to the
 * other. DrawPendingSky holds the colour pass back until the draw list calls for it.
 */
#include "Scene/Camera.h"

#include <cstring>

#include "Component/Container.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Base/PropertyTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector4.h"
#include "platform/gpu/DeviceContext.h"
#include "render/GpuAccess.h"
#include "render/LineDrawer.h"
#include "render/RenderFrameBuffer.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/Shader.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Scene {

using Renderer::ShaderProgram;

namespace {

// The process-wide editor flag: the sun disk of the sky shows only while editing.
bool EditFlag() {
    return false;
}

// Null when there is no current SharedResource, so callers pass the result on through ViewOf or
// test it.
Resource::Texture* SharedTexture(int index) {
    Resource::SharedResource* shared = Resource::SharedResource::Current();
    return shared ? shared->GetDefaultTexture(index) : nullptr;
}

// Passes a null along from either step, the texture or its implementation, so a texture without an
// implementation counts as having no view.
Gpu::ShaderResourceView* ViewOf(Resource::Texture* texture) {
    return texture && texture->GetImpl() ? texture->GetImpl()->GetView() : nullptr;
}

// Packs x = map projection, y = 1 with mipmaps, z = mipmap type. Projection 2 with mipmaps of type
// 1 gives (2, 1, 1, 0); no texture gives four zeros.
Math3D::Vector4 EnvironmentProjection(Resource::Texture* texture) {
    if (!texture)
        return Math3D::Vector4(0, 0, 0, 0);
    Resource::PropertyTexture& p = texture->GetProperties();
    return Math3D::Vector4(static_cast<float>(p.mapProjection.value), p.useMipMap.value ? 1.0f : 0.0f,
                           static_cast<float>(p.mipMapType.value), 0.0f);
}

// The program for what this pass draws: a one-mode program when the camera's values fix the mode,
// so that the pixels pay only for that mode; the general program otherwise.
ShaderProgram* BackgroundProgramFor(Resource::SharedResource& shared, const PropertyCamera& property,
                                    int stage, bool environmentBound) {
    using Shared = Resource::SharedResource;
    // Stages other than 0 ignore the background type and the environment: only drawGrid decides
    // here.
    if (stage != 0)
        return property.drawGrid.value ? shared.GetBackgroundProgram(Shared::kBackgroundGrid)
                                       : shared.backgroundProgram;
    switch (property.backgroundType.value) {
        case 1:
            return shared.GetBackgroundProgram(Shared::kBackgroundWall);
        case 2:
            // The sun disk is drawn by the general program only; without a texture the sky is painted.
            if (EditFlag())
                return shared.backgroundProgram;
            return shared.GetBackgroundProgram(environmentBound ? Shared::kBackgroundSky
                                                                : Shared::kBackgroundPaintedSky);
        // Values other than 1 and 2 all end here, so an unexpected type still gets a program
        // request, for the plain colour.
        default:
            return shared.GetBackgroundProgram(Shared::kBackgroundColor);
    }
}

// The camera's own constants, in the order of Camera::CameraConstant.
const BasicType::InternString* CameraConstantNames() {
    // The position in this table is the constant's index in the places looked up for a program, so
    // a new name goes at the same position as its CameraConstant value.
    static const BasicType::InternString names[] = {
        EngineNames::Proj,
        EngineNames::ProjInverse,
        EngineNames::View,
        EngineNames::ViewInverse,
        EngineNames::ViewProj,
        EngineNames::ViewProjInverse,
        EngineNames::LightViewInDeferred,
        EngineNames::LightProjInDeferred,
        EngineNames::CameraPos,
        EngineNames::CameraDir,
        EngineNames::FarPlane,
        EngineNames::NearPlane,
        EngineNames::FocusingDistance,
        BasicType::InternString("ClipPlane"),
        EngineNames::DrawPhase,
        EngineNames::BackgroundType,
        EngineNames::EnvMapProjection,
        EngineNames::ShadowMapInfo,
        EngineNames::ShadowMapMatrix,
    };
    // Catches a missing or surplus name at compile time, but not two names that have changed
    // places.
    static_assert(sizeof names / sizeof names[0] == Camera::kCameraConstantCount, "one name per constant");
    return names;
}

}  // namespace

Resource::Texture* Camera::GetEnvironmentTexture() const {
    // The camera's own texture wins as soon as it exists, even if it has no view yet. In that case
    // GetEnvironmentView answers null rather than the view of the shared environment.
    if (Resource::Texture* background = property.backgroundTexture.GetTexture())
        return background;
    return SharedTexture(Resource::SharedResource::kEnvironment);
}

Gpu::ShaderResourceView* Camera::GetEnvironmentView() const {
    return ViewOf(GetEnvironmentTexture());
}

Math3D::Vector4 Camera::GetEnvironmentProjection() const {
    return EnvironmentProjection(GetEnvironmentTexture());
}

// Takes a snapshot of the camera for the materials. DrawScene calls it after building the draw
// list and before the first draw, so a property changed later reaches the materials only with the
// next call.
void Camera::FillMaterialCamera() {
    Resource::MaterialCamera& m = *materialCamera;
    m.nearDepthPlane = property.nearDepthPlane.value;
    m.farDepthPlane = property.farDepthPlane.value;
    m.farClamp = property.farClamp.value;
    m.focusingDistance = property.focusingDistance.value;
    m.dofEnable = property.dofEnable.value;
    m.focalSize = property.focalSize.value;
    m.environment = GetEnvironmentTexture();
}

// Answers 0 when the constants must be applied afresh, otherwise a stamp made from the values that
// ApplyShaderConstants would write. The inverse matrices other than the view's have no entry of
// their own, since they follow from the projection and the view-projection.
uint64_t Camera::ConstantsStamp() {
    TransformGroup* group = GetTransformGroup();
    // The background pass and the shadow map's bind do more than write constants: every time.
    if (!group || backgroundMode > 0 || (drawPhase == 0 && shadowMapReady))
        return 0;
    // Zeroed first, because the gizmo case below skips most fields: they then hold the same zeros
    // on each call, and moving the camera makes no difference to values that are not written.
    ConstantValues now{};
    const auto matrix = [](float* out, const Math3D::Matrix& m) { std::memcpy(out, m.m, sizeof(float) * 16); };
    const auto vector3 = [](float* out, const Math3D::Vector3& v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    now.drawPhase = drawPhase;
    now.ownGizmo = drawingOwnGizmo ? 1 : 0;
    if (!drawingOwnGizmo) {
        matrix(now.projection, GetProjectionMatrix());
        matrix(now.view, mainTransform.view.view);
        matrix(now.inverseView, mainTransform.view.inverseView);
        matrix(now.viewProjection, mainTransform.viewProjection);
        matrix(now.lightView, deferredLightTransform.view.view);
        matrix(now.lightProjection, deferredLightTransform.projection.projection);
        vector3(now.position, group->GetWorldTranslation());
        vector3(now.direction, group->GetDirection());
        now.farPlane = property.farViewPlane.value;
        now.nearPlane = property.nearViewPlane.value;
        now.focusingDistance = property.focusingDistance.value;
        now.backgroundType = static_cast<float>(property.backgroundType.value);
        const Math3D::Vector4 environment = GetEnvironmentProjection();
        const float environmentBytes[4] = {environment.x, environment.y, environment.z, environment.w};
        std::memcpy(now.environmentProjection, environmentBytes, sizeof environmentBytes);
    }
    // Outside the gizmo test, as in ApplyShaderConstants, where the shadow values are written for
    // gizmos too. The ready flag needs no field: a ready map in phase 0 has already returned 0,
    // and the other phases do not read it.
    matrix(now.shadowMatrix, shadowMapMatrix);
    const float shadowInfo[4] = {shadowMap.shadowMapDepthMax.value, shadowExtent.z,
                                 shadowMap.shadowFlag ? 1.0f : 0.0f, 0.0f};
    std::memcpy(now.shadowInfo, shadowInfo, sizeof shadowInfo);
    return constantsStamp.For(now);
}

void Camera::ApplyShaderConstants(ShaderProgram& program) {
    TransformGroup* group = GetTransformGroup();
    if (!group)
        return;
    // Only the names the program declares are written, by their places found once per program
    // build; the inverses are worked out only for a program that reads them.
    const DeclaredConstants::Places& at =
        declaredConstants.For(program, CameraConstantNames(), kCameraConstantCount);
    // Tests bit c of the mask of declared names. It guards values that take work to obtain, such
    // as an inverse or the environment lookup; the plain scalars go straight to Write.
    const auto has = [&at](CameraConstant c) { return (at.declared >> c) & 1u; };
    const auto vector3 = [&at](CameraConstant c, const Math3D::Vector3& v) {
        const float bytes[3] = {v.x, v.y, v.z};
        at.Write(c, bytes, 12);
    };
    const auto vector4 = [&at](CameraConstant c, const Math3D::Vector4& v) {
        const float bytes[4] = {v.x, v.y, v.z, v.w};
        at.Write(c, bytes, 16);
    };
    const auto scalar = [&at](CameraConstant c, float v) { at.Write(c, &v, 4); };
    // While the camera draws its own gizmo, its view constants are left as the program already
    // holds them. The shadow constants further down are still written.
    if (!drawingOwnGizmo) {
        const Math3D::Matrix projection = GetProjectionMatrix();
        if (has(kCameraProj))
            at.WriteMatrix(kCameraProj, projection);
        if (has(kCameraProjInverse))
            at.WriteMatrix(kCameraProjInverse, projection.Inverse());
        if (has(kCameraView))
            at.WriteMatrix(kCameraView, mainTransform.view.view);
        if (has(kCameraViewInverse))
            at.WriteMatrix(kCameraViewInverse, mainTransform.view.inverseView);
        if (has(kCameraViewProj))
            at.WriteMatrix(kCameraViewProj, mainTransform.viewProjection);
        if (has(kCameraViewProjInverse))
            at.WriteMatrix(kCameraViewProjInverse, mainTransform.viewProjection.Inverse());
        if (has(kCameraLightViewInDeferred))
            at.WriteMatrix(kCameraLightViewInDeferred, deferredLightTransform.view.view);
        if (has(kCameraLightProjInDeferred))
            at.WriteMatrix(kCameraLightProjInDeferred, deferredLightTransform.projection.projection);
        if (has(kCameraPos))
            vector3(kCameraPos, group->GetWorldTranslation());
        if (has(kCameraDir))
            vector3(kCameraDir, group->GetDirection());
        scalar(kCameraFarPlane, property.farViewPlane.value);
        scalar(kCameraNearPlane, property.nearViewPlane.value);
        scalar(kCameraFocusingDistance, property.focusingDistance.value);
        // A zero normal with the largest finite float as w: read as a plane equation, it gives the
        // same huge positive value at every point. Being fixed, it has no part in ConstantsStamp.
        vector4(kCameraClipPlane, Math3D::Vector4(0, 0, 0, 3.4028235e38f));
        vector4(kCameraDrawPhase, Math3D::Vector4(static_cast<float>(drawPhase), 0, 0, 0));
        vector4(kCameraBackgroundType,
                Math3D::Vector4(static_cast<float>(property.backgroundType.value), 0, 0, 0));
        if (has(kCameraEnvMapProjection))
            vector4(kCameraEnvMapProjection, GetEnvironmentProjection());
    }

    const float depthMax = shadowMap.shadowMapDepthMax.value;
    if (drawPhase == 0) {
        // In phase 0, x tells whether the map can be read, y is the depth limit, z the shadow
        // extent and w the shadow flag. With x at 0, the matrix and the texture keep whatever they
        // held before.
        vector4(kCameraShadowMapInfo, Math3D::Vector4(shadowMapReady ? 1.0f : 0.0f, depthMax, shadowExtent.z,
                                                      shadowMap.shadowFlag ? 1.0f : 0.0f));
        if (shadowMapReady) {
            at.WriteMatrix(kCameraShadowMapMatrix, shadowMapMatrix);
            Renderer::ShaderProgramImpl* impl = program.GetImpl();
            if (impl && impl->GetPixel()) {
                // The map, or the checker fallback while the map has no view.
                Gpu::ShaderResourceView* view = shadowFrameBuffer.GetColourView();
                if (!view)
                    view = ViewOf(SharedTexture(Resource::SharedResource::kDiffuseFallback));
                program.SetTexture(EngineNames::TextureShadowMap, view);
            }
        }
    } else {
        // Other phases report x and w as 0, so no map is announced, yet they still receive the
        // shadow matrix.
        vector4(kCameraShadowMapInfo, Math3D::Vector4(0, depthMax, shadowExtent.z, 0));
        at.WriteMatrix(kCameraShadowMapMatrix, shadowMapMatrix);
    }

    // Has to come last: BackgroundType and EnvMapProjection are written a second time there, and
    // for the grid stage the type must end as 0 instead of the camera's own.
    if (backgroundMode > 0)
        ApplyBackgroundConstants(program);
}

void Camera::ApplyBackgroundConstants(ShaderProgram& program) {
    // Mode 1 is stage 0, the colour pass. Other stages get a transparent black back colour and
    // type 0, and they alone can switch DrawGrid on.
    const bool first = backgroundMode == 1;
    const Math3D::Color back = property.backColor.value;
    program.SetColor(EngineNames::BackColor, first ? back : Math3D::Color(0, 0, 0, 0));
    program.SetVector4(EngineNames::BackgroundType,
                       first ? Math3D::Vector4(static_cast<float>(property.backgroundType.value), 0, 0, 0)
                             : Math3D::Vector4(0, 0, 0, 0));
    program.SetVector4(EngineNames::DrawGrid,
                       Math3D::Vector4(!first && property.drawGrid.value ? 1.0f : 0.0f, 0, 0, 0));
    program.SetVector4(EngineNames::Orthographic,
                       Math3D::Vector4(property.IsOrthographic() ? 1.0f : 0.0f, 0, 0, 0));
    // The first component is twice the interval: an interval of 5 is passed as 10.
    program.SetVector4(EngineNames::GridInfo,
                       Math3D::Vector4(2.0f * property.gridInterval.value, property.gridAlpha.value, 0, 0));
    program.SetVector3(EngineNames::SunLight, sunDirection);
    // The sun lies against the light's direction: light travelling along (1, 0, 0) puts it towards
    // (-1, 0, 0), and the matrix looks that way from the origin.
    Math3D::Vector3 towards(-sunDirection.x, -sunDirection.y, -sunDirection.z);
    towards.Normalize();
    Math3D::Matrix sun;
    sun.LookAtLH(Math3D::Vector3(0, 0, 0), towards, Math3D::Vector3(0, 1, 0));
    program.SetMatrix(EngineNames::BackgroundSunMatrix, sun);
    program.SetVector4(EngineNames::BackgroundSunSize,
                       Math3D::Vector4(0.05f, 0.05f, 0.05f, EditFlag() ? 1.0f : 0.0f));
    Resource::Texture* environment = GetEnvironmentTexture();
    program.SetVector4(EngineNames::EnvMapProjection, EnvironmentProjection(environment));
    // Without an environment texture the shader gets no mipmaps and a gamma of 1.
    Math3D::Vector4 mipInfo(0, 0, 0, 0);
    Math3D::Vector4 gamma(1, 0, 0, 0);
    if (environment) {
        Resource::PropertyTexture& p = environment->GetProperties();
        mipInfo =
            Math3D::Vector4(p.useMipMap.value ? 1.0f : 0.0f, static_cast<float>(p.mipMapType.value), 0, 0);
        gamma = Math3D::Vector4(p.textureGamma.value, 0, 0, 0);
    }
    program.SetVector4(EngineNames::BackgroundMipMapInfo, mipInfo);
    program.SetVector4(EngineNames::BackgroundGamma, gamma);
    program.SetTexture(EngineNames::TextureBackground, ViewOf(environment));
    program.SetTexture(EngineNames::TextureSun, ViewOf(SharedTexture(Resource::SharedResource::kSun)));
    program.SetTexture(EngineNames::TextureGridDirection,
                       ViewOf(SharedTexture(Resource::SharedResource::kGridDirection)));
}

void Camera::DrawPendingSky(World* world, Renderer::ShaderComponentLink* screen) {
    if (!skyPending)
        return;
    // Cleared before drawing, so the sky is drawn once however many later drawables ask for it.
    // After three draws that came before the sky, drawsBeforeSky is 3 and the pass runs as
    // afterOpaque; with none it runs as an ordinary first pass.
    skyPending = false;
    DrawBackground(world, screen, 0, drawsBeforeSky > 0);
}

// Answers true even when a missing program or quad means that nothing was drawn.
bool Camera::DrawBackground(World* world, Renderer::ShaderComponentLink* screen, int stage,
                            bool afterOpaque) {
    // Set ahead of any link being applied, since ApplyShaderConstants reads it to decide on the
    // background values.
    backgroundMode = stage + 1;
    // When the clear has already supplied the background, stage 0 skips only the quad; the binding
    // and the states still take place. The flag serves one call and is then reset, whichever stage
    // it was.
    const bool drawQuad = stage != 0 || !backgroundInClear;
    backgroundInClear = false;
    Resource::SharedResource* shared = Resource::SharedResource::Current();
    // Asks for the view and not the texture, so a texture whose view is absent leads to the
    // painted sky.
    ShaderProgram* program =
        shared ? BackgroundProgramFor(*shared, property, stage, GetEnvironmentView() != nullptr) : nullptr;
    Renderer::VertexBufferImpl* quad = shared ? shared->backgroundQuad.GetImpl() : nullptr;
    if (program && quad && quad->laidOut && program->GetImpl()) {
        if (stage == 0) {
            Renderer::ShaderComponentLinkSet lineLinks;
            if (screen)
                lineLinks.Add(screen);
            lineLinks.Add(this);
            Renderer::LineDrawer2D line(&lineLinks);
            // A line of no length and zero alpha, drawn for the states that the line drawer leaves
            // to the colour pass. The inner scope ends the drawer before the background program is
            // bound.
            line.SetColor(1, 1, 1, 0);
            line.MoveTo(Math3D::Vector3(-1, -1, 0));
            line.LineTo(-1, -1, 0);
        }  // flushed as the drawer goes
        program->GetImpl()->Bind();
        // Reset on each pass, so a world without a default light does not inherit an earlier
        // direction. It must be settled before the links are applied, because
        // ApplyBackgroundConstants reads it.
        sunDirection = Math3D::Vector3(0, 0, 0);
        if (world && world->defaultLightContainer) {
            auto* lightGroup =
                static_cast<TransformGroup*>(world->defaultLightContainer->GetComponentBySlot(0));
            if (lightGroup)
                sunDirection = lightGroup->GetDirection();
        }
        Renderer::ShaderComponentLinkSet links;
        if (screen)
            links.Add(screen);
        links.Add(this);
        links.Apply(*program, 0);
        // Follows the links, which have just set the textures that it binds.
        program->GetImpl()->GetPixelObject()->BindTextures();
        // The grid draws with the shared line material's states (blended, depth-tested), not
        // with whatever the scene's last draw left; the colour pass has the line drawer's.
        if (stage != 0 && shared->lineMaterial && shared->lineMaterial->GetImpl())
            shared->lineMaterial->GetImpl()->Apply();
        // Replaces the depth-stencil state alone, just before the quad; the other states stay as
        // the line drawer left them.
        if (afterOpaque && shared->skyAfterOpaqueMaterial) {
            Gpu::DeviceContext* context = Renderer::GpuAccess::GetContext();
            const Resource::MaterialImpl* states = shared->skyAfterOpaqueMaterial->GetImpl();
            if (context && states)
                context->OMSetDepthStencilState(states->depthStencil.state, 0xFFFFFFFFu);
        }
        // A triangle strip needs three vertices for its first triangle.
        if (drawQuad && quad->vertexCount >= 3)
            quad->Draw(quad->vertexCount, Renderer::PrimitiveTriangleStrip);
        // The draws after the sky find the states the sky drawn first leaves (some set none).
        if (afterOpaque && shared->defaultMaterial && shared->defaultMaterial->GetImpl()) {
            if (Gpu::DeviceContext* context = Renderer::GpuAccess::GetContext())
                context->OMSetDepthStencilState(shared->defaultMaterial->GetImpl()->depthStencil.state,
                                                0xFFFFFFFFu);
        }
    }
    // Back to 0 on every path, or later draws would receive background constants and
    // ConstantsStamp would keep answering 0.
    backgroundMode = 0;
    return true;
}

}  // namespace Scene
}  // namespace Tovra
