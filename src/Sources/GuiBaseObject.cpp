#include "Sources/GuiBaseObject.h"
#include "Sources/GuiWatchedPtr.h"

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/TransformValueTypes.h"
#include "Scene/World.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

EGuiBaseObject::EGuiBaseObject() {
    shown = true;
}

EGuiBaseObject::~EGuiBaseObject() {
    updateMember.Leave();
}

InternString EGuiBaseObject::ClassName() {
    return EngineNames::EGuiBaseObject;
}

bool EGuiBaseObject::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiBaseObject || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiBaseObject::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiBaseObject || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiBaseObject::GetClassName() const {
    return EngineNames::EGuiBaseObject;
}

Component::ComponentBase* EGuiBaseObject::Create() {
    return new EGuiBaseObject;
}

bool EGuiBaseObject::OnAttached() {
    if (owner == nullptr) {
        return false;
    }
    owner->GetInstance().layer.value = kGuiLayerMask;
    Awake();
    OnEnable();
    Component::ContainerComponent* first = owner->GetComponentCount() > 0 ? owner->GetComponent(0) : nullptr;
    if (first == nullptr) {
        return false;
    }
    // GUI objects are never frustum-culled.
    if (auto* group = dynamic_cast<Scene::TransformGroup*>(first)) {
        group->transform.cullType.value = Scene::CullTypeNone;
    }
    // The scene root keeps its World second; a root without one falls back to the GUI World.
    Component::Container* root = owner->GetRootContainer();
    Scene::World* world = nullptr;
    if (root != nullptr && root->GetComponentCount() > 1) {
        world = dynamic_cast<Scene::World*>(root->GetComponent(1));
    }
    if (world == nullptr) {
        world = EGuiGlobals::GetWorld();
    }
    if (world == nullptr) {
        return true;
    }
    updateMember.Join(world->GetUpdateMembers());
    if (Scene::World* found = FindWorldInHierarchy(world->owner)) {
        EGuiGlobals::SetWorld(found);
    }
    return true;
}

void EGuiBaseObject::SetEnabled(bool enabled) {
    if (containerGroup.enabled.value == enabled) {
        return;
    }
    containerGroup.enabled.value = enabled;
    if (enabled) {
        OnEnable();
    } else {
        OnDisable();
    }
}

bool EGuiBaseObject::Update() {
    return Animate();
}

bool EGuiBaseObject::Animate() {
    if (!IsEnabled() || owner == nullptr || !owner->GetInstance().enabled.value) {
        return true;
    }
    if (startPending) {
        Start();
        startPending = false;
    }
    // GuiUpdate may destroy the object (a GUI camera's events can remove its container).
    const WatchedPtr<EGuiBaseObject> self(this);
    GuiUpdate();
    if (self != nullptr) {
        LateUpdate();
    }
    return true;
}

std::string EGuiBaseObject::GetName() const {
    return ContainerName(owner);
}

}  // namespace Gui
}  // namespace Tovra
