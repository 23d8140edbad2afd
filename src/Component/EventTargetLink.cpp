/*
 * Holds a non-owning pointer to a component looked up by id and class, and listens for that
 * component's destruction to clear it. Resolve sets the pointer and registers the callback
 * together; Detach and OnTargetDestroyed undo both, so a registration lasts as long as the target
 * is held.
 */
#include "Component/EventTargetLink.h"

#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"

namespace Tovra {
namespace Component {

bool EventTargetLink::Resolve(uint64_t id, BasicType::InternString className) {
    if (id == 0) {
        Detach();
        return true;
    }
    ComponentBase* found = FindComponentById(id);
    if (!found || !found->IsKindOf(className))
        return false;
    auto* component = dynamic_cast<ContainerComponent*>(found);
    if (!component)
        return false;
    // Resolving to the component already held changes nothing, which keeps the callback from being
    // added twice.
    if (component != target) {
        Detach();
        target = component;
        target->destroyedCallbacks.Add(this, &OnTargetDestroyed);
    }
    return true;
}

void EventTargetLink::Detach() {
    if (target)
        target->destroyedCallbacks.Remove(this);
    target = nullptr;
}

bool EventTargetLink::OnTargetDestroyed(void* context, ContainerComponent* destroyed) {
    auto* link = static_cast<EventTargetLink*>(context);
    if (destroyed)
        destroyed->destroyedCallbacks.Remove(link);
    link->target = nullptr;
    return true;
}

}  // namespace Component
}  // namespace Tovra
