/*
 * Turns a camera's transform and settings into the view, projection and frustum used for drawing,
 * and keeps the camera in its world's two camera lists. SetupView fills mainTransform and the
 * viewport size, so it must run before the matrix getters, picking or panning give current
 * results. A pick goes from a pixel through GetPickRay to PickRecursive, which tests containers
 * with PickOwn, and GetPickedObject keeps the outcome in the lastPicking fields. While the camera
 * follows the headset, projection and near and far planes come from HMDEyeProjection instead of
 * the settings.
 */
#include "Scene/Camera.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Scene/ModelServices.h"
#include "foundation/Path.h"
#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Component/ContainerSetList.h"
#include "Geometry/BoundingBox.h"
#include "Scene/DrawStructure.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "Resource/Material/PropertyMaterial.h"
#include "render/DeferredPBRRendeFrameTest.h"
#include "render/DeferredRendeFrameTest.h"
#include "render/HMDEyeProjection.h"
#include "render/LineDrawer.h"
#include "render/LineShapes.h"
#include "render/RendererDefault.h"
#include "render/RendererFrameTest.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Container;
using Math3D::Matrix;
using Math3D::Vector3;

namespace {

// Works on a copy, so the caller's vector keeps its length.
Vector3 Normalized(Vector3 v) {
    v.Normalize();
    return v;
}

Vector3 Unproject(float x, float y, float z, const Matrix& inverseViewProjection) {
    Vector3 out;
    Math3D::TransformCoord(out, Vector3(x, y, z), inverseViewProjection);
    return out;
}

// Builds a child container holding a transform and a camera, and returns null without a parent or
// when the child cannot be made. OnLoaded comes last, when the components, the rotation and the
// name are in place.
Container* CreateCameraContainer(Container* parent) {
    if (parent == nullptr)
        return nullptr;
    Container* child = parent->CreateChild(InternString("Container"));
    if (child == nullptr)
        return nullptr;
    TransformGroup* group = static_cast<TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup));
    child->CreateComponent(EngineNames::Camera);
    if (group != nullptr) {
        group->LookAt(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f));
        group->SetLocalRotation(0.0f, 0.0f, 0.0f, 1.0f);
    }
    child->Rename("Camera");
    child->OnLoaded();
    return child;
}

bool HasComponentOfKind(Container* container, const char* className) {
    return container->FindComponentOfKind(InternString(className)) != nullptr;
}

}  // namespace

bool Camera::holdSkyBack = true;

Camera::Camera() : cameraMember(this), renderOrderMember(this) {
    slotIndex = kSlotIndex;
    shown = true;
    property.owner = this;
    property.key = -1;
    shadowMap.owner = this;
    shadowMap.key = -1;
    AddPropertyGroup(&property);
    AddPropertyGroup(&shadowMap);
    mainTransform.Init();
    deferredLightTransform.Init();
    // The light's depth pass writes with the light's own projection; the lighting pass reads the
    // product, which must then be made of the same one under the headset too.
    deferredLightTransform.followsEyeProjection = false;
    skyTransform.Init();
    drawStructure = std::make_unique<DrawStructure>();
    rendererDefault = std::make_unique<Renderer::RendererDefault>();
    deferredPbrRenderer = std::make_unique<Renderer::DeferredPBRRendeFrameTest>();
    deferredRenderer = std::make_unique<Renderer::DeferredRendeFrameTest>();
    frameTestRenderer = std::make_unique<Renderer::RendererFrameTest>();
    materialCamera = std::make_unique<Resource::MaterialCamera>();
    // The callback gets this camera back as a plain pointer, so what is registered here must be a
    // Camera, as OnBackgroundTextureChanged casts it without a check.
    property.backgroundTextureFile.changed.Add(this, &OnBackgroundTextureChanged);
}

Camera::~Camera() {
    // The camera owns its gizmo container, which has no parent to delete it. The renderers then go
    // in the reverse order of their creation, with the draw structure after them.
    delete gizmoContainer;
    gizmoContainer = nullptr;
    frameTestRenderer.reset();
    deferredRenderer.reset();
    deferredPbrRenderer.reset();
    rendererDefault.reset();
    drawStructure.reset();
    renderOrderMember.Leave();
    cameraMember.Leave();
}

// The record leads with its own version, which Load checks before the component body.
bool Camera::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Camera::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A short read or a refused version stops before the body is touched. The order must stay the
    // one Save writes: the 16-bit version, then the base record.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 187, "Scene\\Camera")) {
        return false;
    }
    return ComponentBase::Load(ar);
}

bool Camera::IsKindOfClass(InternString className) {
    return className == EngineNames::Camera || DrawableComponent::IsKindOfClass(className);
}

bool Camera::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Camera::GetClassName() const {
    return EngineNames::Camera;
}

Component::ComponentBase* Camera::Create() {
    return new Camera;
}

void Camera::RegisterCreator() {
    // Later calls return early, so the creator is added to the list once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Component::ContainerSetList::Instance().AddCreator(EngineNames::Camera, &CreateCameraContainer,
                                                       InternString("NoGroup"));
}

void Camera::OnLoaded() {
    // Both groups are applied before the gizmo is made and the focal length is snapped, so those
    // steps see the loaded settings.
    property.Apply();
    shadowMap.Apply();
    CreateGizmo();
    property.SnapFocalLength();
}

void Camera::CreateGizmo() {
    // The gizmo is made once. Without a transform group nothing is created, and a later call can
    // still make it.
    if (gizmoContainer != nullptr || GetTransformGroup() == nullptr)
        return;
    gizmoContainer = new Container;
    gizmoContainer->CreateComponent(EngineNames::TransformGroup);
    // Absent while no model component class is registered.
    Component::ContainerComponent* model = gizmoContainer->CreateComponent(InternString("Fbx"));
    const ModelServices& services = GetModelServices();
    // The services are optional function slots, so each is tested before its call. The model path
    // is set before OnLoaded and the animation is chosen after it.
    if (model != nullptr && services.setModelPath)
        services.setModelPath(model, FileIO::Path::EngineData("model/Camera_Back.ffbx"));
    gizmoContainer->OnLoaded();
    if (model != nullptr && services.selectAnimation)
        services.selectAnimation(model, 0);
}

bool Camera::OnBackgroundTextureChanged(void* camera, Component::TypeBase*) {
    static_cast<Camera*>(camera)->property.LoadBackgroundTexture();
    return true;
}

// Climbs from the transform group's container to the root and reads the world's slot there. Null
// when the camera has no transform group or container, or when that slot holds something that is
// not a World; the kind is checked because the cast itself checks nothing.
World* Camera::FindWorld() const {
    TransformGroup* group = GetTransformGroup();
    Container* container = group != nullptr ? group->owner : nullptr;
    Container* root = container != nullptr ? container->GetRootContainer() : nullptr;
    if (root == nullptr)
        return nullptr;
    Component::ContainerComponent* world = root->GetComponentBySlot(World::kSlotIndex);
    return world != nullptr && world->IsKindOf(EngineNames::World) ? static_cast<World*>(world) : nullptr;
}

bool Camera::OnAttached() {
    // One that arrives below an object that is off waits for the switch that turns them all on.
    if (owner != nullptr && !owner->IsEnabledInTree())
        return false;
    // With no world at the root the camera stays out of both lists; a later SetActive(true) looks
    // again.
    if (World* world = FindWorld()) {
        cameraMember.Join(&world->cameras);
        renderOrderMember.Join(&world->renderOrderedCameras);
    }
    return false;
}

bool Camera::SetActive(bool active) {
    DrawableComponent::SetActive(active);
    // Active alone is not enough: a camera below a disabled container takes the other branch and
    // leaves both lists, just like one that is switched off.
    if (active && owner != nullptr && owner->IsEnabledInTree()) {
        if (World* world = FindWorld()) {
            cameraMember.Join(&world->cameras);
            renderOrderMember.Join(&world->renderOrderedCameras);
        }
    } else {
        cameraMember.Leave();
        renderOrderMember.Leave();
    }
    return true;
}

bool Camera::DrawsBeforeBackground(Camera* camera) {
    const World* world = FindWorld();
    // False only for another camera's view in a world in edit mode.
    return camera == this || world == nullptr || !world->editMode;
}

bool Camera::Draw(Camera* camera, Renderer::ShaderComponentLinkSet*) {
    TransformGroup* group = GetTransformGroup();
    World* world = FindWorld();
    // Nothing is drawn in the camera's own view or outside edit mode. Past this point the result
    // is true even when the camera is not selected and no line is drawn.
    if (group == nullptr || camera == this || world == nullptr || !world->editMode)
        return false;
    // The gizmo model joins once model components exist; the frustum shows for a selected camera.
    if (camera == nullptr || owner == nullptr || !owner->IsSelected())
        return true;
    Renderer::ShaderComponentLinkSet links;
    links.Add(camera);
    Renderer::LineDrawer3D drawer(&links);
    const PropertyCamera& view = camera->property;
    // Viewport centre and size are in the range -1 to 1. Centre 0.5 and size 1 on 1920 pixels run
    // from 960 to 1920, so the result is 960. Each edge is cut to a whole pixel before
    // subtracting, so viewports that share an edge neither overlap nor leave a gap.
    auto edge = [](float centre, float size, float reference) {
        return static_cast<int>((centre + size * 0.5f + 1.0f) * 0.5f * reference) -
               static_cast<int>((centre - size * 0.5f + 1.0f) * 0.5f * reference);
    };
    const int w = edge(view.viewPortCenter.value.x, view.viewPortSize.value.x, 1920.0f);
    const int h = edge(view.viewPortCenter.value.y, view.viewPortSize.value.y, 1080.0f);
    // A full viewport with aspect ratio 1 gives 1920 / 1080, about 1.78. A height of 0 gives 0
    // instead of a division by zero.
    const float widthFactor =
        h != 0 ? static_cast<float>(w) * property.aspectRatio.value / static_cast<float>(h) : 0.0f;
    const float focal = property.focalLength.value;
    // The tangent of half the field of view: doubling the focal length halves it. Focal lengths
    // below the limit mean an orthographic camera and give 0, which also avoids dividing by a tiny
    // or zero length.
    const float tangent = focal >= PropertyCamera::kOrthographicBelow ? kHalfFrameDiagonal / focal : 0.0f;
    const Math3D::Color nearColour(0.8f, 0.8f, 0.8f, 1.0f);
    const Math3D::Color farColour(0.3f, 0.3f, 0.3f, 0.3f);
    Renderer::LineShapes::DrawFrustum(group->worldMatrix, drawer, property.nearViewPlane.value, 3.0f,
                                      widthFactor, 1.7777778f, tangent, nearColour, farColour);
    const Vector3 position = group->GetPosition();
    Vector3 reach;
    // The direction is normalised first, so the line drawn from the camera is exactly as long as
    // the far plane distance.
    Normalized(group->GetDirection()).Scale(reach, property.farViewPlane.value);
    Vector3 end;
    position.Add(end, reach);
    drawer.SetStartColor(nearColour.r, nearColour.g, nearColour.b, nearColour.a);
    drawer.SetEndColor(farColour.r, farColour.g, farColour.b, farColour.a);
    drawer.MoveTo(position);
    drawer.LineTo(end);
    return true;
}

bool Camera::IsVisible() {
    // Without a gizmo the camera counts as not visible. With one, a missing model or an unset
    // service counts as visible.
    if (gizmoContainer == nullptr)
        return false;
    Component::ContainerComponent* model = gizmoContainer->FindComponentOfKind(InternString("Fbx"));
    const ModelServices& services = GetModelServices();
    return model == nullptr || services.isVisible == nullptr || services.isVisible(model);
}

bool Camera::IsTransparent() {
    Component::ContainerComponent* model =
        gizmoContainer != nullptr ? gizmoContainer->FindComponentOfKind(InternString("Fbx")) : nullptr;
    const ModelServices& services = GetModelServices();
    // Here a missing gizmo, model or service each count as transparent, unlike IsVisible, where a
    // missing gizmo gives false.
    return model == nullptr || services.isTransparent == nullptr || services.isTransparent(model);
}

Geometry::BoundingBox& Camera::GetLocalBox(Geometry::BoundingBox& out) {
    // A fixed unit cube around the origin, whatever the focal length and view planes are.
    out = Geometry::BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    return out;
}

bool Camera::SetupView(int width, int height) {
    TransformGroup* group = GetTransformGroup();
    // Without a transform group the matrices, frustum and viewport size of the previous call stay
    // in place.
    if (group == nullptr)
        return false;
    viewportWidth = width;
    viewportHeight = height;
    // The eye point from the world matrix, like the axes: it then carries the extra matrix (the
    // headset's eye pose) too.
    const Vector3 eye = group->GetWorldTranslation();
    const Vector3 forward = Normalized(group->GetDirection());
    const Vector3 up = Normalized(group->GetUp());
    Vector3 target;
    // The target lies one unit ahead of the eye; only its direction from the eye counts.
    eye.Add(target, forward);
    const float focal = property.focalLength.value;
    const float tangent = focal >= PropertyCamera::kOrthographicBelow ? kHalfFrameDiagonal / focal : 0.0f;
    // The aspect ratio stretches the width: 1920 x 1080 with a ratio of 2 is projected as 3840 x
    // 1080.
    const float projectionWidth = static_cast<float>(width) * property.aspectRatio.value;
    const float projectionHeight = static_cast<float>(height);
    mainTransform.Update(eye, target, up, tangent, projectionWidth, projectionHeight,
                         property.nearViewPlane.value, property.farViewPlane.value,
                         property.orthographicViewSize.value, property.offset.value);
    // The sky uses the same eye, lens and near plane; only the far plane is its own, so the sky
    // can reach beyond the scene's depth range.
    skyTransform.Update(eye, target, up, tangent, projectionWidth, projectionHeight,
                        property.nearViewPlane.value, property.farViewPlaneSky.value,
                        property.orthographicViewSize.value, property.offset.value);
    // The frustum needs the inverse of the projection in use, so this makes the same choice as
    // GetProjectionMatrix.
    const Matrix& inverseProjection = FollowsEyeProjection()
                                          ? Renderer::HMDEyeProjection::GetInverseProjection()
                                          : mainTransform.projection.inverseProjection;
    frustum.Update(mainTransform.viewProjection, inverseProjection);
    for (int i = 0; i < 8; ++i)
        frustumCorners[i] = frustum.corners[i];
    return true;
}

bool Camera::FollowsEyeProjection() const {
    // Both must hold: the transform is allowed to follow and the headset projection is switched
    // on. The flag alone changes nothing without a headset.
    return mainTransform.followsEyeProjection && Renderer::HMDEyeProjection::IsEnabled();
}

Math3D::Vector2 Camera::FrustumPlanes() const {
    // The result carries the near distance in x and the far distance in y.
    if (FollowsEyeProjection())
        return Math3D::Vector2(Renderer::HMDEyeProjection::EyeNear, Renderer::HMDEyeProjection::EyeFar);
    return Math3D::Vector2(property.nearViewPlane.value, property.farViewPlane.value);
}

Matrix Camera::GetProjectionMatrix() const {
    if (FollowsEyeProjection())
        return Renderer::HMDEyeProjection::GetProjection();
    return mainTransform.projection.projection;
}

Matrix Camera::GetViewMatrix() const {
    return mainTransform.view.view;
}

Matrix Camera::GetViewProjectionMatrix() const {
    return mainTransform.viewProjection;
}

bool Camera::GetPickRay(int x, int y, int width, int height, float length, Vector3& start,
                        Vector3& direction) {
    // Both borders are accepted, so x may equal width. On each false return start and direction
    // are left untouched.
    if (x < 0 || x > width || y < 0 || y > height)
        return false;
    TransformGroup* group = GetTransformGroup();
    if (group == nullptr || width == 0 || height == 0)
        return false;
    // For a width of 800, x = 0 gives -1, 400 gives 0 and 800 gives 1. Pixel rows count downwards,
    // so both branches below negate ndcY.
    const float ndcX = 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
    const float ndcY = 2.0f * static_cast<float>(y) / static_cast<float>(height) - 1.0f;
    if (property.IsOrthographic()) {
        // Orthographic rays are parallel: the pixel moves the start point and the direction stays
        // the camera's. TransformNormal leaves out the translation, so the result is an offset
        // that still has to be added to the eye position.
        Vector3 offset;
        Math3D::TransformNormal(offset, Vector3(ndcX, -ndcY, 0.0f), mainTransform.inverseViewProjection);
        group->GetWorldTranslation().Add(start, offset);
        Normalized(group->GetDirection()).Scale(direction, length);
        return true;
    }
    const Matrix projection = GetProjectionMatrix();
    // Dividing by the projection's scales gives the sideways and upward slope per unit of depth:
    // with m[0] = 2, ndcX = 0.5 gives 0.25. The ray is then a times the first row of the inverse
    // view, plus b times the second, plus the third; the fourth row holds the eye position.
    const float a = ndcX / projection.m[0];
    const float b = -(ndcY / projection.m[5]);
    const float* inv = mainTransform.view.inverseView.m;
    Vector3 ray(a * inv[0] + b * inv[4] + inv[8], a * inv[1] + b * inv[5] + inv[9],
                a * inv[2] + b * inv[6] + inv[10]);
    // Rays towards the edge come out longer than the central one, so they are normalised before
    // scaling and reach equally far.
    Normalized(ray).Scale(direction, length);
    start = Vector3(inv[12], inv[13], inv[14]);
    return true;
}

bool Camera::GetPickedObject(Container* root, int x, int y, bool triangleTest, bool preferModel) {
    Vector3 start;
    Vector3 direction;
    // The viewport size is the one from the last SetupView, so x and y must be pixels of that
    // view. A pixel outside it returns before the lastPicking fields are touched, and they keep
    // the earlier result.
    if (!GetPickRay(x, y, viewportWidth, viewportHeight, kPickRayLength, start, direction))
        return false;
    // A null root means the whole tree this camera belongs to.
    if (root == nullptr && owner != nullptr)
        root = owner->GetRootContainer();
    Vector3 position;
    float distance = FLT_MAX;
    Container* hit = nullptr;
    bool found = false;
    // The root's enabled and shown state is checked here because PickRecursive checks it only for
    // the containers below its starting one.
    if (root != nullptr && root->IsEnabled() && root->GetInstance().show.value)
        found = PickRecursive(root, start, direction, true, position, distance, hit, triangleTest);
    if (found && hit != nullptr) {
        Container* picked = hit;
        if (preferModel) {
            Container* model = nullptr;
            // Takes the nearest container with a model, from the hit upwards and below the root.
            // With root, car, wheel and bolt nested and bolt hit, a model on wheel picks wheel;
            // with no model on the way, the climb below ends at car, the root's direct child.
            for (Container* c = hit; c != nullptr && c != root; c = c->GetParentContainer()) {
                if (HasComponentOfKind(c, "Fbx")) {
                    model = c;
                    break;
                }
            }
            if (model == nullptr) {
                model = hit;
                while (model->GetParentContainer() != nullptr && model->GetParentContainer() != root)
                    model = model->GetParentContainer();
            }
            picked = model;
        }
        lastPickingObject = picked;
        lastPickingPosition = position;
        lastPickingDistance = distance;
        return true;
    }
    // A miss overwrites the previous pick, so a null lastPickingObject tells that the last ray hit
    // nothing.
    lastPickingPosition = Vector3(0.0f, 0.0f, 0.0f);
    lastPickingObject = nullptr;
    lastPickingDistance = -999.0f;
    return false;
}

namespace {

// What the pick found in one container's subtree so far.
struct PickLevel {
    Container* container;
    // Position, distance and hit describe the container itself, the best fields its children. Best
    // starts at FLT_MAX, so the first hit reported by a child is nearer and gets taken.
    Vector3 position;
    float distance;
    Container* hit;
    float best;
    Vector3 bestPosition;
    Container* bestHit;
};

// A container's own test. answered when it settles the subtree: the ray misses the summed box
// (false) or hits the container's mesh (true, the hit in level). Else true, with the box hit in level
// when the container holds a light, a camera or a rigid mesh.
bool PickOwn(PickLevel& level, const Vector3& start, const Vector3& direction, bool triangleTest,
             bool& answered) {
    Container* container = level.container;
    answered = false;
    Component::ContainerComponent* main = container->GetComponentBySlot(0);
    // A container without a transform group in slot 0 has no box to test. It reports no hit of its
    // own, and its children are still walked.
    if (main != nullptr && main->IsKindOf(EngineNames::TransformGroup)) {
        TransformGroup* group = static_cast<TransformGroup*>(main);
        Geometry::BoundingBox box;
        group->GetSumBox(box);
        Vector3 end;
        // The direction already carries the ray's length, so its far end is a plain sum.
        start.Add(end, direction);
        Vector3 boxHit;
        float boxDistance = 0.0f;
        if (!box.IntersectSegment(start, end, boxHit, boxDistance)) {
            answered = true;
            return false;
        }
        // A locked container cannot be hit itself. The walk skips locked containers below the
        // start, so this matters for the starting one, whose children are still tested.
        if (!container->IsLocked()) {
            Component::ContainerComponent* mesh =
                triangleTest ? container->FindComponentOfKind(InternString("FbxNodeMesh")) : nullptr;
            if (mesh != nullptr) {
                DrawableComponent* drawable = static_cast<DrawableComponent*>(mesh);
                drawable->PrepareRayTest();
                float along = 0.0f;
                if (drawable->IntersectRay(start, end, along)) {
                    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                                   direction.z * direction.z);
                    // Turns the distance along the ray into a fraction of it: 250 on a ray of
                    // length 1000 gives t = 0.25. The stored distance is the square, here 62500. A
                    // ray of no length keeps t at 0.
                    const float t = length > 0.0f ? along / length : 0.0f;
                    level.position = Vector3(start.x + direction.x * t, start.y + direction.y * t,
                                             start.z + direction.z * t);
                    level.distance = along * along;
                    level.hit = container;
                    answered = true;
                    return true;
                }
            }
            // Reached without a triangle test, without a mesh, or when the ray missed the
            // triangles. These kinds are then picked by the box alone, and the walk goes on, since
            // a child may give a better answer.
            if (HasComponentOfKind(container, "Light") || HasComponentOfKind(container, "Camera") ||
                HasComponentOfKind(container, "RigidMesh")) {
                level.position = boxHit;
                level.distance = boxDistance;
                level.hit = container;
            }
        }
    }
    return true;
}

}  // namespace

bool Camera::PickRecursive(Container* container, const Vector3& start, const Vector3& direction, bool recurse,
                           Vector3& outPosition, float& outDistance, Container*& outHit, bool triangleTest) {
    if (container == nullptr)
        return false;
    // The camera's own container and all below it are passed over, so a camera does not pick
    // itself, unless the walk starts there.
    const uint64_t ownId = owner != nullptr ? owner->GetId() : 0;
    // The containers being walked, innermost last; each child's answer goes to its parent's best.
    std::vector<PickLevel> levels;
    bool answer = false;
    // Starts from the caller's values, so a walk that finds nothing writes the same position,
    // distance and hit back.
    PickLevel top{container, outPosition, outDistance, outHit, FLT_MAX, Vector3(), nullptr};
    auto answerUp = [&](bool found, const PickLevel& level) {
        // An empty stack means the answer belongs to the starting container and is the final one.
        if (levels.empty()) {
            answer = found;
            top = level;
            return;
        }
        PickLevel& parent = levels.back();
        // Strictly nearer wins, so of two children at the same distance the one visited first is
        // kept.
        if (found && level.hit != nullptr && level.distance < parent.best) {
            parent.best = level.distance;
            parent.bestPosition = level.position;
            parent.bestHit = level.hit;
        }
    };
    Component::WalkTree(
        container,
        [&](Container* entered) {
            PickLevel level = top;
            // The starting container is exempt from these checks and uses the level seeded from
            // the caller's values; each one below gets a fresh level.
            if (entered != container) {
                if (!entered->IsEnabled() || !entered->GetInstance().show.value || entered->IsLocked())
                    return Component::WalkStep::Skip;
                if (owner != nullptr && entered->GetId() == ownId)
                    return Component::WalkStep::Skip;
                level = PickLevel{entered, Vector3(), FLT_MAX, nullptr, FLT_MAX, Vector3(), nullptr};
            }
            bool answered = false;
            const bool found = PickOwn(level, start, direction, triangleTest, answered);
            // A missed box or a hit mesh settles the whole subtree, so its children are not
            // visited.
            if (answered) {
                answerUp(found, level);
                return Component::WalkStep::Skip;
            }
            // Without recurse a hit on the container's own box ends the search there. Without such
            // a hit its children are walked even then.
            if (!recurse && level.hit != nullptr) {
                answerUp(true, level);
                return Component::WalkStep::Skip;
            }
            // The second callback pops exactly this entry. It therefore has to run once for each
            // container that returned Descend and not for a skipped one, or the levels would no
            // longer match the walk.
            levels.push_back(level);
            return Component::WalkStep::Descend;
        },
        [&](Container*) {
            PickLevel level = levels.back();
            levels.pop_back();
            // A child's hit replaces the container's own box hit even if it is farther away: with
            // the box at 4 and a child at 9, the child is reported, with distance 9.
            if (level.bestHit != nullptr) {
                level.position = level.bestPosition;
                level.distance = level.best;
                level.hit = level.bestHit;
            }
            answerUp(level.hit != nullptr, level);
        });
    outPosition = top.position;
    outDistance = top.distance;
    outHit = top.hit;
    return answer;
}

void Camera::Pan(float dx, float dy) {
    TransformGroup* group = GetTransformGroup();
    if (group == nullptr)
        return;
    const Matrix& inverse = mainTransform.inverseViewProjection;
    // Both points are taken at the same depth, so their difference is the world shift that matches
    // a move of dx, dy on the screen. The inverse matrix is the one from the last SetupView.
    const Vector3 a = Unproject(dx, dy, 0.99f, inverse);
    const Vector3 b = Unproject(0.0f, 0.0f, 0.99f, inverse);
    Vector3 shift(a.x - b.x, a.y - b.y, a.z - b.z);
    Vector3 position = group->GetPosition();
    // The camera moves against the shift, so the scene seems to follow the drag.
    position.SubtractAssign(shift);
    if (group->owner != nullptr && group->owner->IsLocked())
        return;
    // The position was worked out in world space, while the group stores one relative to its
    // parent.
    const Vector3 local = group->WorldToLocalPosition(position);
    group->SetLocalPosition(local.x, local.y, local.z);
}

}  // namespace Scene
}  // namespace Tovra
