/*
 * Runs a scene light: it registers the light with the World of its scene, decides which groups the
 * light reaches and draws its range lines in the editor. OnAttached counts the light and lists it
 * when its tree is switched on, SetActive joins or leaves the list later, and the destructor
 * undoes both. Affects and Draw work from effectiveRangeCache, which OnLoaded and the change
 * handlers copy out of the property group. The creators build ready-made light containers for the
 * editor, while SystemLight sends fixed constants that depend on no scene.
 */
#include "Scene/Light.h"

#include <cmath>

#include "Component/ArchiveFields.h"
#include "Scene/ModelServices.h"
#include "foundation/Path.h"
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Geometry/BoundingBox.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector4.h"
#include "render/LineDrawer.h"
#include "render/LineShapes.h"
#include "render/ShaderProgram.h"
#include "Scene/Camera.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Container;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// The 3-D Light group of the editor's creators.
const InternString& LightCreatorGroup() {
    // Built on the first call and shared by the three registrations, so it does not depend on the
    // order in which static objects of different source files are initialised.
    static const InternString group("Light");
    return group;
}

// Builds a whole light below parent: container, transform group, light, name and load pass.
// Returns null without a parent or when the child cannot be created; a component that could not be
// created is skipped and the container is still returned.
Container* CreateLightContainer(Container* parent, int type, const char* name) {
    if (parent == nullptr)
        return nullptr;
    Container* child = parent->CreateChild(InternString("Container"));
    if (child == nullptr)
        return nullptr;
    TransformGroup* group = static_cast<TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup));
    Light* light = static_cast<Light*>(child->CreateComponent(EngineNames::Light));
    // The up vector must not be parallel to the viewing direction; (0, 1, 0) against the diagonal
    // (-1, -1, -1) leaves the roll well defined.
    if (group != nullptr)
        group->LookAt(Vector3(0.0f, 0.0f, 0.0f), Vector3(-1.0f, -1.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f));
    if (light != nullptr) {
        // Type and intensity go in before OnLoaded, which applies the property group and takes the
        // effective range from it.
        light->light.lightType.value = type;
        light->light.lightIntensity.value = 0.7f;
    }
    child->Rename(name);
    child->OnLoaded();
    return child;
}

Container* CreatePointLight(Container* parent) {
    return CreateLightContainer(parent, TypeLightType::Point, "Point Light");
}

Container* CreateSpotLight(Container* parent) {
    return CreateLightContainer(parent, TypeLightType::Spot, "Spot Light");
}

Container* CreateDirectionalLight(Container* parent) {
    return CreateLightContainer(parent, TypeLightType::Directional, "Directional Light");
}

// A private container (outside any scene) with a group and a gizmo model from the engine's data;
// the model is absent while no model component class is registered.
Container* CreateGizmoContainer(const Vector3& position, const char* modelPath) {
    // The container gets no parent, so the caller owns it; a Light frees its two in the
    // destructor.
    Container* gizmo = new Container;
    TransformGroup* group = static_cast<TransformGroup*>(gizmo->CreateComponent(EngineNames::TransformGroup));
    Component::ContainerComponent* model = gizmo->CreateComponent(InternString("Fbx"));
    const ModelServices& services = GetModelServices();
    // The path comes before the animation, since setting it loads and instantiates the model that
    // selectAnimation works on. Each function pointer is tested because it stays null until the
    // model code installs it.
    if (model != nullptr && services.setModelPath)
        services.setModelPath(model, FileIO::Path::EngineData(modelPath));
    if (group != nullptr)
        group->SetLocalPosition(position.x, position.y, position.z);
    if (model != nullptr && services.selectAnimation)
        services.selectAnimation(model, 0);
    gizmo->OnLoaded();
    return gizmo;
}

// Null both when the gizmo has not been made and when it holds no model component; IsVisible and
// IsTransparent treat the two cases alike.
Component::ContainerComponent* GizmoModel(Container* gizmo) {
    return gizmo != nullptr ? gizmo->FindComponentOfKind(InternString("Fbx")) : nullptr;
}

// Takes the pointer by reference so that the caller's field is cleared too. A null pointer is
// accepted, as delete ignores it.
void DeletePrivateContainer(Container*& container) {
    delete container;
    container = nullptr;
}

}  // namespace

Light::Light() : lightMember(this) {
    // This slot has to stay equal to kLightSlot, where a transform group looks for a light when it
    // collects references.
    slotIndex = kSlotIndex;
    allowMultiple = false;
    shown = true;
    light.owner = this;
    light.key = -1;
    AddPropertyGroup(&light);
    // The handlers get this light as their context and OnRangeChanged casts it back to Light, so
    // no other pointer may be passed here.
    light.lightType.changed.Add(this, &OnRangeChanged);
    light.spotAngle.changed.Add(this, &OnRangeChanged);
    light.spotAngleSmooth.changed.Add(this, &OnRangeChanged);
    light.effectiveRange.changed.Add(this, &OnRangeChanged);
}

Light::~Light() {
    // The World is found through owner and the root container, so both must still be reachable at
    // this point. Without a World there is no count to give back.
    if (World* world = FindWorld())
        world->RemoveSceneLight();
    DeletePrivateContainer(gizmoContainer);
    DeletePrivateContainer(pointGizmoContainer);
    lightMember.Leave();
}

// The record leads with its own version, which Load checks before the component body.
bool Light::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Light::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A failed read skips the version check, and either failure returns before the component body
    // has been read.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 112, "Scene\\Light")) {
        return false;
    }
    return ComponentBase::Load(ar);
}

bool Light::IsKindOfClass(InternString className) {
    return className == EngineNames::Light || DrawableComponent::IsKindOfClass(className);
}

bool Light::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Light::GetClassName() const {
    return EngineNames::Light;
}

Component::ComponentBase* Light::Create() {
    return new Light;
}

// Apply runs before the range is cached, so the cache holds the value as it stands after applying.
// A repeated call makes no second pair of gizmos.
void Light::OnLoaded() {
    light.Apply();
    CreateGizmos();
    effectiveRangeCache = light.effectiveRange.value;
}

World* Light::FindWorld() const {
    if (owner == nullptr || owner->GetRootContainer() == nullptr)
        return nullptr;
    Component::ContainerComponent* world = owner->GetRootContainer()->GetComponentBySlot(World::kSlotIndex);
    // The slot says where the component sits, not what it is, so its class is checked before the
    // cast. Any other class there counts as no World.
    return world != nullptr && world->IsKindOf(EngineNames::World) ? static_cast<World*>(world) : nullptr;
}

bool Light::OnAttached() {
    World* world = FindWorld();
    // One that arrives below an object that is off waits for the switch that turns them all on.
    if (world != nullptr && GetTransformGroup() != nullptr && owner->IsEnabledInTree())
        lightMember.Join(&world->lights);
    // Counting is separate from listing: a light without a transform group or below a switched-off
    // object is counted here although it was not put on the list.
    if (world != nullptr)
        world->AddSceneLight();
    return false;
}

// Being active is not enough to be listed: the owner must also be enabled up the tree, otherwise
// the light leaves the list as if it had been switched off.
bool Light::SetActive(bool active) {
    DrawableComponent::SetActive(active);
    if (!active) {
        lightMember.Leave();
    } else if (owner != nullptr && owner->IsEnabledInTree()) {
        if (World* world = FindWorld())
            lightMember.Join(&world->lights);
    } else {
        lightMember.Leave();
    }
    return true;
}

// A light without a transform group has no position and reaches nothing. The target matters for
// point and spot lights alone, so it may be null for other types.
bool Light::Affects(TransformGroup* target) {
    TransformGroup* group = GetTransformGroup();
    if (group == nullptr)
        return false;
    const int type = GetLightType();
    if (type != TypeLightType::Point && type != TypeLightType::Spot)
        return true;
    if (target == nullptr)
        return false;
    Geometry::BoundingBox box;
    target->GetWorldBox(box);
    // The test is against a grown box, not a distance, so corners reach further than the range.
    // With range 5, a box from 0 to 2 becomes -5 to 7 on each axis, and a light at (6, 6, 6)
    // passes although it is about 6.9 from the nearest corner.
    const float r = effectiveRangeCache;
    if (r != 0.0f) {
        float* mins[3] = {&box.min.x, &box.min.y, &box.min.z};
        float* maxs[3] = {&box.max.x, &box.max.y, &box.max.z};
        for (int axis = 0; axis < 3; ++axis) {
            *mins[axis] -= r;
            *maxs[axis] += r;
            // A negative range can push the limits past each other, and they then meet at their
            // midpoint. A range of -3 on 0 to 2 gives 3 and -1, so both become 1.
            if (*mins[axis] > *maxs[axis]) {
                const float mean = (*mins[axis] + *maxs[axis]) * 0.5f;
                *mins[axis] = mean;
                *maxs[axis] = mean;
            }
        }
    }
    Vector3 p = group->GetPosition();
    // The limits of a box with a matrix are compared in the box's own space, so the position is
    // transformed first. The range was added in that space as well.
    if (box.hasMatrix)
        p = box.TransformPoint(p);
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

// Without a model or an installed function the answer is true, so a light with no gizmo does not
// count as hidden.
bool Light::IsVisible() {
    Component::ContainerComponent* model = GizmoModel(gizmoContainer);
    const ModelServices& services = GetModelServices();
    return model == nullptr || services.isVisible == nullptr || services.isVisible(model);
}

// Follows the same fallback as IsVisible: with no model to ask, the light counts as transparent.
bool Light::IsTransparent() {
    Component::ContainerComponent* model = GizmoModel(gizmoContainer);
    const ModelServices& services = GetModelServices();
    return model == nullptr || services.isTransparent == nullptr || services.isTransparent(model);
}

Geometry::BoundingBox& Light::GetLocalBox(Geometry::BoundingBox& out) {
    out = Geometry::BoundingBox();
    if (GetLightType() == TypeLightType::Directional)
        return out;
    const float s = light.pickerSize.value;
    out = Geometry::BoundingBox(-s, -s, -s, s, s, s);
    return out;
}

// A light without a World is treated like one outside edit mode, because Draw returns early in
// both cases.
bool Light::DrawsBeforeBackground(Camera*) {
    const World* world = FindWorld();
    return world == nullptr || !world->editMode;
}

// Returns false without a group, a World or edit mode. After that it returns true, even when a
// directional or unselected light leaves no lines to draw.
bool Light::Draw(Camera* camera, Renderer::ShaderComponentLinkSet*) {
    TransformGroup* group = GetTransformGroup();
    World* world = FindWorld();
    if (group == nullptr || world == nullptr || !world->editMode)
        return false;
    const int type = GetLightType();
    if (type == TypeLightType::Directional)
        return true;
    // The gizmo model joins once model components exist; the range lines show for a selected light.
    if (camera == nullptr || owner == nullptr || !owner->IsSelected())
        return true;
    // The drawer is given the address of this set, so the set is declared first and is destroyed
    // after it.
    Renderer::ShaderComponentLinkSet links;
    links.Add(camera);
    links.Add(group);
    Renderer::LineDrawer3D drawer(&links);
    const Math3D::Color& lc = light.lightColor.value;
    const Math3D::Color c(lc.r, lc.g, lc.b, 1.0f);
    const Math3D::Matrix& matrix = group->worldMatrix;
    if (type == TypeLightType::Spot) {
        constexpr float kRadians = 3.14159265358979323846f / 180.0f;
        TransformGroup* cameraGroup = camera->GetTransformGroup();
        const Vector3 eye = cameraGroup != nullptr ? cameraGroup->GetPosition() : Vector3();
        const Math3D::Matrix view = camera->GetViewMatrix();
        // The inner cone uses SpotAngle and the outer one adds SpotAngleSmooth. Both are held in
        // degrees and passed in radians: 30 and 10 give about 0.52 and 0.70.
        Renderer::LineShapes::DrawSpotCone(matrix, view, effectiveRangeCache, eye,
                                           light.spotAngle.value * kRadians, Math3D::Color(c, 0.8f),
                                           Math3D::Color(c, 0.8f), c, drawer);
        Renderer::LineShapes::DrawSpotCone(matrix, view, effectiveRangeCache, eye,
                                           (light.spotAngle.value + light.spotAngleSmooth.value) * kRadians,
                                           Math3D::Color(c, 0.6f), Math3D::Color(c, 0.6f),
                                           Math3D::Color(c, 0.8f), drawer);
    } else {
        const Math3D::Color faded(c, 0.8f);
        // Three circles in perpendicular planes outline the range, using the same cached value by
        // which Affects grows the box.
        Renderer::LineShapes::DrawCircleYZ(matrix, 90, effectiveRangeCache, faded, drawer);
        Renderer::LineShapes::DrawCircleXZ(matrix, 90, effectiveRangeCache, faded, drawer);
        Renderer::LineShapes::DrawCircleXY(matrix, 90, effectiveRangeCache, faded, drawer);
    }
    return true;
}

// Testing one container is enough, since both are made in the same call. Without a transform group
// nothing is made, and a later call can still do it.
void Light::CreateGizmos() {
    TransformGroup* group = GetTransformGroup();
    if (gizmoContainer != nullptr || group == nullptr)
        return;
    const Vector3 position = group->GetPosition();
    gizmoContainer = CreateGizmoContainer(position, "model/Spot_Light_Back.ffbx");
    pointGizmoContainer = CreateGizmoContainer(position, "model/Point_Light_Back.ffbx");
}

// Copies the effective range again whichever watched value changed; the value passed in is not
// looked at.
bool Light::OnRangeChanged(void* context, Component::TypeBase*) {
    Light* self = static_cast<Light*>(context);
    self->effectiveRangeCache = self->light.effectiveRange.value;
    return true;
}

// The static flag lets this be called repeatedly while the creator is added once. Each of the
// three functions has its own flag, so one kind of light can be registered without the others.
void Light::RegisterPointLightCreator() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Component::ContainerSetList::Instance().AddCreator(InternString("PointLight"), &CreatePointLight,
                                                       LightCreatorGroup());
}

void Light::RegisterSpotLightCreator() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Component::ContainerSetList::Instance().AddCreator(InternString("SpotLight"), &CreateSpotLight,
                                                       LightCreatorGroup());
}

void Light::RegisterDirectionalLightCreator() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Component::ContainerSetList::Instance().AddCreator(InternString("DirectionalLight"),
                                                       &CreateDirectionalLight, LightCreatorGroup());
}

void SystemLight::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    // Each component is about -0.577, which gives the diagonal unit length: three times 0.577
    // squared is 1.
    const float s = -1.0f / std::sqrt(3.0f);
    program.SetVector3(EngineNames::SunLight, Vector3(s, s, s));
    // The zero vector is the end entry after the single light, so LightFactor is sent with a count
    // of 2 while the other arrays have 1.
    const Vector4 factor[2] = {Vector4(s, s, s, 1.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f)};
    const Vector4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    program.SetVector4Array(EngineNames::LightFactor, factor, 2);
    program.SetVector4Array(EngineNames::LightFactorSpotDirection, &zero, 1);
    program.SetVector4Array(EngineNames::LightFactorSpotFactor, &zero, 1);
    program.SetVector4Array(EngineNames::LightColor, &white, 1);
}

}  // namespace Scene
}  // namespace Tovra
