#include "Scene/World.h"

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Component/TypeValueAnimator.h"
#include "Scene/AnimatableComponent.h"
#include "Scene/Camera.h"
#include "Scene/DynamicLighting.h"
#include "Scene/ScriptAddedSetUp.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/CreationOrder.h"
#include "foundation/EngineNames.h"
#include "foundation/SystemTime.h"
#include "render/RenderWindow.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Container;
using Math3D::Vector3;

bool EditorMode = false;

namespace {
uint64_t worldsMade = 0;
}  // namespace

uint64_t World::ConstructionCount() {
    return worldsMade;
}

World::World()
    : frameTimer(Time::SystemTime::Instance()),
      valueAnimator(std::make_unique<Component::TypeValueAnimator>(&frameTimer)) {
    ++worldsMade;
    fog.owner = this;
    fog.key = -1;
    propertyGroups.SetCount(0);
    editMode = EditorMode;
    slotIndex = kSlotIndex;
    allowMultiple = false;

    defaultLightContainer = new Container;
    TransformGroup* group =
        static_cast<TransformGroup*>(defaultLightContainer->CreateComponent(EngineNames::TransformGroup));
    defaultLightContainer->CreateComponent(EngineNames::Light);
    if (group != nullptr) {
        group->transform.cullType.value = 0;
        group->LookAt(Vector3(100.0f, 100.0f, -100.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    }
    dynamicLighting = std::make_unique<DynamicLighting>(GetDefaultLight());
    AddPropertyGroup(&fog);
}

World::~World() {
    // Members whose deletion was deferred (a script replaced the scene) outlive the lists: each list
    // detaches the members it still has as it goes.
    ClearScene();
}

bool World::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool World::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 350, "Scene\\World")) {
        return false;
    }
    return ComponentBase::Load(ar);
}

bool World::IsKindOfClass(InternString className) {
    return className == EngineNames::World || ContainerComponent::IsKindOfClass(className);
}

bool World::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString World::GetClassName() const {
    return EngineNames::World;
}

Component::ComponentBase* World::Create() {
    return new World;
}

Component::TypeValueAnimator* World::GetValueAnimator() {
    return valueAnimator.get();
}

bool World::OnRemoved() {
    ClearScene();
    return ContainerComponent::OnRemoved();
}

bool World::Update() {
    // What code outside a script call added (a coding server's run) is set up before it steps.
    if (ScriptAddedSetUp::HasPending())
        ScriptAddedSetUp::RunPending();
    frameTimer.StepFrame();
    valueAnimator->Update();
    // Over the members of the moment: one that joins meanwhile has its first update next frame,
    // one that leaves is not touched again, and no other one is stepped twice or passed over.
    DataCollection::StepMembers(updateMembers, updatePass,
                                [](AnimatableComponent* member) { member->Update(); });
    return true;
}

bool World::StepScripts() {
    // A script added by another (in its OnCreate or Update) gets its first step next frame, wherever
    // it sits in the list.
    DataCollection::StepMembers(scriptMembers, scriptPass,
                                [](ScriptStepMember* member) { member->Update(); });
    return true;
}

bool World::FollowPlacements() {
    DataCollection::StepMembers(updateMembers, updatePass,
                                [](AnimatableComponent* member) { member->FollowPlacement(); });
    return true;
}

bool World::RenderCamera(Renderer::RenderWindow* window, int index, Camera* camera) {
    if (camera == nullptr)
        return false;
    CameraRenderParameter parameter;
    parameter.window = window;
    parameter.world = this;
    parameter.reserved = 0;
    parameter.useWindowBuffer = 1;
    parameter.clearDepth = index == 0 ? 1 : (camera->property.clearDepth.value ? 1 : 0);
    parameter.clearColor = index == 0 ? 1 : (camera->property.clearColor.value ? 1 : 0);
    parameter.camera = camera;
    parameter.firstInWindow = index == 0 ? 1 : 0;
    camera->drawPhase = 0;
    UpdateBillboards(camera);
    return camera->Render(parameter);
}

bool World::UpdateBillboards(Camera* camera) {
    for (int i = 0; i < billboardGroups.members.GetCount(); ++i) {
        TransformGroup* group = billboardGroups.members[i];
        if (group->transform.UpdateBillboard(camera))
            group->UpdateWorldMatrix();
    }
    return true;
}

Camera* World::GetDefaultCamera() {
    // A camera joins the list with the RenderOrder it has when it is attached; its loaded or set value
    // comes later. Sorting here (the list is nearly always in order) answers the same camera before
    // the first frame as the frames after it do.
    CameraSortedArrayRenderOrdered& cameras = renderOrderedCameras.members;
    cameras.Sort();
    return cameras.GetCount() > 0 ? cameras[0] : nullptr;
}

Light* World::GetDefaultLight() const {
    if (defaultLightContainer == nullptr)
        return nullptr;
    Component::ContainerComponent* light = defaultLightContainer->FindComponent(EngineNames::Light, 0);
    return static_cast<Light*>(light);
}

Light* World::FindMainDirectionalLight() {
    const int count = lights.members.GetCount();
    for (int i = 0; i < count; ++i) {
        Light* light = lights.members[i];
        if (light->GetLightType() == TypeLightType::Directional && light->light.castShadowMap.value &&
            light->GetLightRange() == TypeLightRange::Global)
            return light;
    }
    for (int i = 0; i < count; ++i) {
        Light* light = lights.members[i];
        if (light->GetLightType() == TypeLightType::Directional &&
            light->GetLightRange() == TypeLightRange::Global)
            return light;
    }
    Light* fallback = GetDefaultLight();
    if (fallback != nullptr && fallback->GetLightType() == TypeLightType::Directional)
        return fallback;
    return nullptr;
}

bool World::CollectDrawLights(TransformGroup* target) {
    if (dynamicLighting == nullptr)
        return false;
    LightList& list = dynamicLighting->lights;
    list.SetCount(0);
    if (target == nullptr || owner == nullptr)
        return false;
    Component::ContainerComponent* main = owner->GetComponentBySlot(0);
    TransformGroup* root = main != nullptr && main->IsKindOf(EngineNames::TransformGroup)
                               ? static_cast<TransformGroup*>(main)
                               : nullptr;
    if (root != nullptr && root->lightReferences != nullptr) {
        const LightList& globals = root->lightReferences->globalLights;
        for (int i = 0; i < globals.GetCount(); ++i) {
            Light* light = globals[i];
            if (light != nullptr && light->Affects(target))
                list.Add(light);
        }
    }
    // The target's local lights, as a list shared with the groups above it where it is one.
    const LightList* locals = nullptr;
    if (root != nullptr && root->sumInputs)
        locals = target->GetDrawLocalLights(root->sumInputs->lightsRevision);
    if (locals == nullptr && target->lightReferences != nullptr)
        locals = &target->lightReferences->localLights;
    if (locals != nullptr) {
        for (int i = 0; i < locals->GetCount(); ++i) {
            Light* light = (*locals)[i];
            if (light != nullptr && light->Affects(target))
                list.Add(light);
        }
    }
    return list.GetCount() > 0;
}

int World::AddSceneLight() {
    Light* fallback = GetDefaultLight();
    if (sceneLightCount <= 0 && fallback != nullptr) {
        savedDefaultLightIntensity = fallback->light.lightIntensity.value;
        fallback->light.lightIntensity.value = 0.0f;
    }
    return ++sceneLightCount;
}

int World::RemoveSceneLight() {
    --sceneLightCount;
    if (sceneLightCount <= 0) {
        sceneLightCount = 0;
        if (Light* fallback = GetDefaultLight())
            fallback->light.lightIntensity.value = savedDefaultLightIntensity;
    }
    return sceneLightCount;
}

bool World::ClearScene() {
    dynamicLighting.reset();
    if (defaultLightContainer != nullptr) {
        defaultLightContainer->OnRemoved();
        delete defaultLightContainer;
        defaultLightContainer = nullptr;
    }
    if (owner != nullptr) {
        ++Component::LoadBatchDepth;
        {
            // The scripts leave their list in the order they joined it: each leaves a gap, closed in one
            // pass when the scene has ended, rather than moving the rest of the list.
            const DataCollection::CreationOrderWalk<decltype(scriptMembers.members)> leaving(
                scriptMembers.members);
            owner->RemoveAllChildren();
        }
        --Component::LoadBatchDepth;
        if (Component::LoadBatchDepth == 0)
            Component::StructureChangedCallbacks.Invoke(owner);
        Component::ComponentDestroyedCallbacks.Invoke(owner);
    }
    return true;
}

}  // namespace Scene
}  // namespace Tovra
