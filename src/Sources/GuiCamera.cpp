/*
 * Keeps the list of enabled GUI cameras and lets one of them drive pointer events for the whole
 * GUI. OnEnable and OnDisable maintain the list, and the update hooks act only for the camera that
 * FirstActive picks from it. Awake must have run before events are processed, as it creates the
 * input that each tick works on. Hover, selection and the fall-through object live in one event
 * state shared by all these cameras, so enabling, disabling or destroying one affects the others.
 * Saving and loading pass through to the scene camera in the same container.
 */
#include "Sources/GuiCamera.h"

#include <algorithm>
#include <iterator>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/PropertyDefault.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiRoot.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

Component::PropertyDefault cameraDefaults;

// The pointers are not owned. A camera has to take itself out before it dies, which the destructor
// does by way of OnDisable.
std::vector<EGuiCamera*>& EnabledCameras() {
    static std::vector<EGuiCamera*> cameras;
    return cameras;
}

// Does nothing for a camera that is not listed, so leaving a second time, as when a disabled
// camera is destroyed, is harmless.
void LeaveActiveCameras(EGuiCamera* camera) {
    std::vector<EGuiCamera*>& cameras = EnabledCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

EGUICameraPropertyUI::EGUICameraPropertyUI() {
    static const InternString groupName("EGuiCamera_main");
    name = groupName;
    eventType.value = EventUI3D;
    processEventsIn.value = ProcessInUpdate;
    // The table is shared by all groups and filled by the first one constructed, after its two
    // values are set. Later groups only point at it.
    if (cameraDefaults.IsEmpty()) {
        BuildDefaults(cameraDefaults);
    }
    defaults = &cameraDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGUICameraPropertyUI::~EGUICameraPropertyUI() {
    RemoveAllProperties();
}

int EGUICameraPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"eventType", &eventType, 0, ""},
        {"processEventsIn", &processEventsIn, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

EGuiCamera::EGuiCamera() {
    group.owner = this;
    AddPropertyGroup(&group);
}

EGuiCamera::~EGuiCamera() {
    EventState().fallThroughObject = nullptr;
    input.reset();
    ForgetSceneCamera(sceneCamera);
    // Named with its class because a virtual call made during destruction cannot reach a derived
    // override anyway.
    EGuiCamera::OnDisable();
}

const std::vector<EGuiCamera*>& EGuiCamera::ActiveCameras() {
    return EnabledCameras();
}

EGuiCamera* EGuiCamera::FirstActive() {
    for (EGuiCamera* camera : EnabledCameras()) {
        // A camera on a disabled container stays listed but is passed over: with A then B enabled
        // and A's container off, B is returned. Only the container's own flag is tested, not its
        // ancestors'.
        if (camera->IsEnabled() && camera->owner != nullptr && camera->owner->GetInstance().enabled.value) {
            return camera;
        }
    }
    return nullptr;
}

InternString EGuiCamera::ClassName() {
    return EngineNames::EGuiCamera;
}

bool EGuiCamera::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiCamera || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiCamera::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiCamera || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiCamera::GetClassName() const {
    return EngineNames::EGuiCamera;
}

Component::ComponentBase* EGuiCamera::Create() {
    return new EGuiCamera;
}

Scene::Camera* EGuiCamera::GetSceneCamera() {
    // A cached camera that left the container is looked up again rather than used.
    if (sceneCamera != nullptr && (owner == nullptr || sceneCamera->owner != owner)) {
        sceneCamera = nullptr;
    }
    if (sceneCamera == nullptr) {
        // A failed lookup is not remembered, so a scene camera added later is found by the next
        // call.
        sceneCamera = GetComponent<Scene::Camera>(owner);
    }
    return sceneCamera;
}

bool EGuiCamera::Save(FileIO::Archive& ar) {
    if (!RigidMesh::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    if (Scene::Camera* camera = GetSceneCamera()) {
        return camera->Save(ar);
    }
    Scene::Camera standIn;
    return standIn.Save(ar);
}

bool EGuiCamera::Load(FileIO::Archive& ar) {
    if (!RigidMesh::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 515, "Sources\\EGuiCamera_main")) {
        return false;
    }
    Component::Container* root = owner != nullptr ? owner->GetRootContainer() : nullptr;
    // Component 1 is read below, so at least two must exist; otherwise the global world stays as
    // it was.
    if (root != nullptr && root->GetComponentCount() >= 2) {
        EGuiGlobals::SetWorld(FindWorldInHierarchy(root->GetComponent(1)->owner));
    }
    if (Scene::Camera* camera = GetSceneCamera()) {
        return camera->Load(ar);
    }
    // Without a scene camera the stored one is read and dropped.
    Scene::Camera standIn;
    // Reading the record moves the archive past it, so whatever follows is read from the right
    // place, and a failed read is still reported.
    return standIn.Load(ar);
}

void EGuiCamera::Awake() {
    // Emptied first so that the old input is gone before the new one is constructed; the next line
    // alone would build the new one while the old still exists.
    input.reset();
    input.reset(new EGuiCameraInput(this));
    if (Scene::Camera* camera = GetSceneCamera()) {
        camera->property.layerFilter.value = kGuiLayerFilter;
        camera->property.renderOrder.value = kGuiRenderOrder;
    }
}

void EGuiCamera::OnEnable() {
    EGuiBaseObject::OnEnable();
    std::vector<EGuiCamera*>& cameras = EnabledCameras();
    // Enabling a listed camera again keeps its place, and that order decides which camera is
    // first.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
        cameras.push_back(this);
    }
    EGuiEventState& state = EventState();
    // Filled only while empty, so the first camera to be enabled decides it: the container of the
    // GUI root above it, or its own container when there is no root.
    if (state.fallThroughObject == nullptr && owner != nullptr) {
        EGuiRoot* root = FindRootInParents(owner);
        state.fallThroughObject = root != nullptr ? root->owner : owner;
    }
}

void EGuiCamera::OnDisable() {
    EGuiBaseObject::OnDisable();
    EGuiEventState& state = EventState();
    // The fields are cleared directly rather than through SetHovered, so the old hovered object
    // gets no OnHover(false) from here.
    state.hoveredObject = nullptr;
    state.selectedObject = nullptr;
    state.eventCamera = nullptr;
    LeaveActiveCameras(this);
}

void EGuiCamera::Start() {
    if (owner != nullptr && owner->GetComponentCount() > 0) {
        if (auto* transform = dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))) {
            transform->UpdateWorldMatrix();
        }
    }
}

void EGuiCamera::GuiUpdate() {
    // This test and the one in LateUpdate ask for different values, so a frame's pass runs from
    // one hook. The first active camera's setting counts; those of later cameras are ignored.
    if (FirstActive() == this && group.processEventsIn.value == ProcessInUpdate) {
        ProcessEvents();
    }
}

void EGuiCamera::LateUpdate() {
    if (FirstActive() == this && group.processEventsIn.value == ProcessInLateUpdate) {
        ProcessEvents();
    }
}

void EGuiCamera::ProcessEvents() {
    // Nothing of this camera is read after the tick: its events may have destroyed it.
    ProcessInputTick(input.get());
    // The event state is global and ProcessScroll is static, so neither needs this object to be
    // alive still.
    if (EventState().hoveredObject != nullptr) {
        ProcessScroll();
    }
}

}  // namespace Gui
}  // namespace Tovra
