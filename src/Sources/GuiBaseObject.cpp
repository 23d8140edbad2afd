#include "Sources/GuiBaseObject.h"

#include <vector>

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

namespace {

// The objects whose GuiUpdate is running, the innermost last. An object destroyed meanwhile is
// nulled out here, so that its Animate does not go on to LateUpdate: cheaper than a destruction
// watch set up and taken down around every object's update each frame.
std::vector<EGuiBaseObject*>& Animating() {
    static std::vector<EGuiBaseObject*> running;
    return running;
}

// Keeps the object on the list for the scope, whatever GuiUpdate does. The list is looked up once
// per scope: every GUI object goes through here each frame.
class AnimatingScope {
public:
    explicit AnimatingScope(EGuiBaseObject* object) : running(Animating()) { running.push_back(object); }
    ~AnimatingScope() { running.pop_back(); }
    AnimatingScope(const AnimatingScope&) = delete;
    AnimatingScope& operator=(const AnimatingScope&) = delete;
    // False once the object was destroyed inside the scope.
    bool Alive() const { return running.back() != nullptr; }

private:
    std::vector<EGuiBaseObject*>& running;
};

}  // namespace

EGuiBaseObject::EGuiBaseObject() {
    shown = true;
}

EGuiBaseObject::~EGuiBaseObject() {
    for (EGuiBaseObject*& running : Animating()) {
        if (running == this) {
            running = nullptr;
        }
    }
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
    // Under an object that is off the widget waits: switching the whole chain on joins it.
    if (owner->IsEnabledInTree()) {
        updateMember.Join(world->GetUpdateMembers());
    } else {
        updateMember.Leave();
    }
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
    bool alive = false;
    {
        const AnimatingScope scope(this);
        GuiUpdate();
        alive = scope.Alive();
    }
    if (alive) {
        LateUpdate();
    }
    return true;
}

std::string EGuiBaseObject::GetName() const {
    return ContainerName(owner);
}

}  // namespace Gui
}  // namespace Tovra
