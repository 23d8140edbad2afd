/*
 * Turns a component id into a held pointer to a script component and registers with that
 * component's destroyedCallbacks, so the pointer is dropped when the callback fires.
 */
#include "Object/ScriptEventTarget.h"

#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

bool ScriptEventTarget::Resolve(uint64_t id) {
    if (id == 0) {
        Release();
        return true;
    }
    Component::ComponentBase* found = Component::FindComponentById(id);
    if (!found || !found->IsKindOf(EngineNames::ScriptComponent))
        return false;
    auto* component = dynamic_cast<Component::ContainerComponent*>(found);
    if (!component)
        return false;
    // Resolving the component already held skips the remove and add, so it stays registered once.
    // A different one is registered only after the old registration is gone.
    if (component != target) {
        Release();
        target = component;
        target->destroyedCallbacks.Add(this, &OnTargetDestroyed);
    }
    return true;
}

void ScriptEventTarget::Release() {
    if (target)
        target->destroyedCallbacks.Remove(this);
    target = nullptr;
}

bool ScriptEventTarget::OnTargetDestroyed(void* self, Component::ContainerComponent*) {
    static_cast<ScriptEventTarget*>(self)->Release();
    return true;
}

}  // namespace Scene
}  // namespace Tovra
