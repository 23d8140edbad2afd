#pragma once
// The scene component through which a World is seen. It takes its eye and orientation from its
// container's transform group, turns its "Camera" group into a view, a projection and a frustum,
// owns the renderers that draw the scene for it and the callbacks that run them, picks scene
// objects under a screen point, pans, and provides the camera constants of every draw it makes.
#include <memory>

#include "Scene/CameraRenderCallbacks.h"
#include "Scene/CameraRenderParameter.h"
#include "Scene/CameraSortedArrayRenderOrdered.h"
#include "Scene/DeclaredConstants.h"
#include "Scene/DrawableComponent.h"
#include "Scene/PropertyCamera.h"
#include "Geometry/Frustum.h"
#include "foundation/Matrix.h"
#include "foundation/Membership.h"
#include "foundation/Vector3.h"
#include "render/CameraTransform.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"

namespace Tovra {
namespace Component {
class Container;
class ContainerComponent;
}  // namespace Component
namespace Geometry {
struct BoxExtent;
}  // namespace Geometry
namespace Gpu {
class ShaderResourceView;
}
namespace Math3D {
class Vector4;
}
namespace Resource {
class Texture;
struct MaterialCamera;
}  // namespace Resource
namespace Renderer {
class DeferredPBRRendeFrameTest;
class DeferredRendeFrameTest;
class RendererDefault;
class RendererFrameTest;
class ShaderComponentLink;
}  // namespace Renderer
namespace Scene {

class DrawStructure;
class World;

class Camera : public DrawableComponent {
public:
    static constexpr int kRecordVersion = 1;
    // Length of the pick ray of GetPickedObject, in world units.
    static constexpr float kPickRayLength = 300000.0f;
    // Half the diagonal of a 36 x 24 mm frame: the tangent of the half field of view is this
    // divided by the focal length.
    static constexpr float kHalfFrameDiagonal = 21.6333f;
    // The container's slot of its camera (what COMPONENT_CAMERA finds); not stored in the scene.
    static constexpr int kSlotIndex = 2;

    Camera();
    ~Camera() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Applies the groups, makes the gizmo and snaps the focal length.
    void OnLoaded() override;
    // Joins the World's camera lists; false.
    bool OnAttached() override;
    bool SetActive(bool active) override;
    // The gizmo, in edit mode and never for the camera itself.
    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // True where Draw draws nothing (outside edit mode, or for itself): the sky need not wait.
    bool DrawsBeforeBackground(Camera* camera) override;
    bool IsVisible() override;
    bool IsTransparent() override;
    // The box from (-0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;
    bool CastsShadow() const override { return false; }

    // Renders one frame through the post effects on the camera's own container or, without them,
    // through the render callbacks; always true.
    virtual bool Render(CameraRenderParameter parameter);
    void RefreshRenderCallbacks();
    void FindPostEffects();
    bool RenderPostEffects(CameraRenderParameter& parameter);
    // The callbacks in order until one answers false.
    bool RunRenderCallbacks(CameraRenderParameter parameter);
    // Builds the draw list and draws every entry with the screen, fog, camera and lighting links.
    // The caller has called SetupView and bound its target and viewport.
    bool DrawScene(World* world, Renderer::ShaderComponentLink* screen, void* unused = nullptr);
    // Projects the world box with the view-projection; true when it overlaps the view volume.
    bool CullBox(const Geometry::BoundingBox& worldBox, Geometry::BoundingBox* projected);
    bool CullBox(const Geometry::BoxExtent& worldBox, Geometry::BoundingBox* projected);

    // The camera constants of a draw (matrices, position, planes, phase, shadow values and, during a
    // background pass, the background values).
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;
    uint64_t ConstantsStamp() override;
    void ApplyBackgroundConstants(Renderer::ShaderProgram& program);
    // Stage 0 before the scene (background), stage 1 after it (grid); always true. afterOpaque:
    // the colour pass comes after opaque draws into a depth cleared to 1, and tests less-or-equal
    // so that what the scene drew at its depth or behind is covered as if the pass came first.
    bool DrawBackground(World* world, Renderer::ShaderComponentLink* screen, int stage,
                        bool afterOpaque = false);
    // Draws the sky that skyPending holds back, if it still does.
    void DrawPendingSky(World* world, Renderer::ShaderComponentLink* screen);

    // View, projection and frustum for a viewport of that size; false without a group.
    bool SetupView(int width, int height);
    // A world ray through the pixel (x, y) of a width x height viewport, top-left origin.
    bool GetPickRay(int x, int y, int width, int height, float length, Math3D::Vector3& start,
                    Math3D::Vector3& direction);
    // Picks under (x, y) of the last viewport and stores the result; true on a hit.
    bool GetPickedObject(Component::Container* root, int x, int y, bool triangleTest, bool preferModel);
    Component::Container* GetLastPickingObject() const { return lastPickingObject; }
    const Math3D::Vector3& GetLastPickingPosition() const { return lastPickingPosition; }
    // The squared distance from the ray start to the hit; -999 after a miss.
    float GetLastPickingDistance() const { return lastPickingDistance; }
    bool PickRecursive(Component::Container* container, const Math3D::Vector3& start,
                       const Math3D::Vector3& direction, bool recurse, Math3D::Vector3& outPosition,
                       float& outDistance, Component::Container*& outHit, bool triangleTest);
    // Moves the group parallel to the view plane by (dx, dy) in normalised device units.
    void Pan(float dx, float dy);

    // The headset's eye projection in place of the camera's own (a light's camera keeps its own).
    bool FollowsEyeProjection() const;
    // The near and far planes that frustumCorners lie on: the eye projection's while the camera
    // follows it, else the camera's own.
    Math3D::Vector2 FrustumPlanes() const;
    Math3D::Matrix GetProjectionMatrix() const;
    Math3D::Matrix GetViewMatrix() const;
    Math3D::Matrix GetViewProjectionMatrix() const;

    // The World of the camera's scene, or null.
    World* FindWorld() const;
    // The background texture when one is loaded, else the shared environment texture.
    Resource::Texture* GetEnvironmentTexture() const;
    Gpu::ShaderResourceView* GetEnvironmentView() const;
    // "EnvMapProjection" of the environment texture: projection, mip-map use and type, 0.
    Math3D::Vector4 GetEnvironmentProjection() const;
    // The values materials read from the camera, refreshed before each scene pass.
    const Resource::MaterialCamera* GetMaterialCamera() const { return materialCamera.get(); }
    void FillMaterialCamera();
    PropertyCamera& GetProperty() { return property; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    // Registers the creator "Camera" in "NoGroup", once per process.
    static void RegisterCreator();

    PropertyCamera property;
    PropertyShadowMap shadowMap;
    CameraMember cameraMember;
    CameraRenderOrderedMember renderOrderMember;
    CameraRenderCallbacks renderCallbacks;
    int renderPbrCache = -1;
    Renderer::CameraTransform mainTransform;
    // The light view of the deferred renderer.
    Renderer::CameraTransform deferredLightTransform;
    // As mainTransform with the far plane FarViewPlaneSky.
    Renderer::CameraTransform skyTransform;
    Geometry::Frustum frustum;
    // The view volume's corners in the group's own space: near (0-3) then far (4-7).
    Math3D::Vector3 frustumCorners[8];
    int viewportWidth = 100;
    int viewportHeight = 100;
    Math3D::Vector3 lastPickingPosition;
    Component::Container* lastPickingObject = nullptr;
    float lastPickingDistance = -999.0f;
    std::unique_ptr<DrawStructure> drawStructure;
    std::unique_ptr<Renderer::RendererDefault> rendererDefault;
    std::unique_ptr<Renderer::DeferredPBRRendeFrameTest> deferredPbrRenderer;
    // Built with the camera; neither ever draws.
    std::unique_ptr<Renderer::DeferredRendeFrameTest> deferredRenderer;
    std::unique_ptr<Renderer::RendererFrameTest> frameTestRenderer;
    std::unique_ptr<Resource::MaterialCamera> materialCamera;
    // Working targets of the renderers; the shadow map is bound as "TextureShadowMap".
    Renderer::RenderFrameBuffer frameBuffer;
    Renderer::RenderFrameBuffer secondFrameBuffer;
    Renderer::RenderFrameBuffer shadowFrameBuffer;
    Renderer::RenderFrameProgramBuffer frameProgram;
    // Set only on the light camera of the default renderer's shadow pass.
    bool isShadowCamera = false;
    // Private container of the gizmo model; null until OnLoaded.
    Component::Container* gizmoContainer = nullptr;
    // Post effects found on the camera's own container before each render.
    Component::ContainerComponent* colorFilter = nullptr;
    Component::ContainerComponent* blur = nullptr;
    Component::ContainerComponent* bloom = nullptr;
    Component::ContainerComponent* antiAliasing = nullptr;
    Component::ContainerComponent* depthOfField = nullptr;
    Math3D::Matrix shadowMapMatrix;
    Math3D::Vector3 shadowExtent;
    bool shadowMapReady = false;
    // 0 every layer, 1 only containers on layer 3, 2 only the others.
    int uiLayerPass = 0;
    // The pass being drawn, sent as "DrawPhase": 0 normal, 4 shadow map, 201/202/103/203 deferred.
    int drawPhase = 0;
    // 1 or 2 inside the background pass, 0 outside.
    int backgroundMode = 0;
    // Set by a renderer whose clear already holds the picture of the next colour pass (the back
    // colour, and the pass's depth, over the whole viewport): that pass sets its states and
    // constants but draws no quad. Each pass resets it.
    bool backgroundInClear = false;
    // Set by a renderer whose depth is cleared to 1 before an opaque sky: DrawScene draws the entries
    // at the head of the list that may come first (DrawableComponent::DrawsBeforeBackground), then
    // the sky, whose depth test now rejects the pixels they cover, then the rest. The renderer
    // draws the sky after the scene if the list held nothing else.
    bool skyPending = false;
    // The entries the last frame drew before its held-back sky.
    int drawsBeforeSky = 0;
    // The draw-list entry being drawn (null outside its Draw): DrawableComponent::GetDrawGroup.
    const DrawableComponent* listDrawable = nullptr;
    TransformGroup* listGroup = nullptr;
    // Off: renderers draw the sky first, always (to compare frames).
    static bool holdSkyBack;
    Math3D::Vector3 sunDirection;
    bool drawingOwnGizmo = false;
    float lastCullLogTime = 0.0f;

    // The constants of ApplyShaderConstants outside the background pass, and which of them the
    // programs drawn with declare.
    enum CameraConstant {
        kCameraProj,
        kCameraProjInverse,
        kCameraView,
        kCameraViewInverse,
        kCameraViewProj,
        kCameraViewProjInverse,
        kCameraLightViewInDeferred,
        kCameraLightProjInDeferred,
        kCameraPos,
        kCameraDir,
        kCameraFarPlane,
        kCameraNearPlane,
        kCameraFocusingDistance,
        kCameraClipPlane,
        kCameraDrawPhase,
        kCameraBackgroundType,
        kCameraEnvMapProjection,
        kCameraShadowMapInfo,
        kCameraShadowMapMatrix,
        kCameraConstantCount
    };
    DeclaredConstants declaredConstants;
    // Every value ApplyShaderConstants writes outside the background pass and the shadow map's bind.
    struct ConstantValues {
        float projection[16], view[16], inverseView[16], viewProjection[16];
        float lightView[16], lightProjection[16], shadowMatrix[16];
        float position[3], direction[3];
        float farPlane, nearPlane, focusingDistance, backgroundType;
        float environmentProjection[4], shadowInfo[4];
        int32_t drawPhase, ownGizmo;
    };
    Renderer::ShaderConstantsStamp<ConstantValues> constantsStamp;

private:
    void CreateGizmo();
    static bool OnBackgroundTextureChanged(void* camera, Component::TypeBase* value);
};

}  // namespace Scene
}  // namespace Tovra
