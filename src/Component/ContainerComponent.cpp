/*
 * Supplies the default behaviour of scene components, which derived classes override. Selection
 * and locking are kept by the owning container and read as false without one, while the enabled
 * flag lives in the component's own containerGroup. Construction counts the component in
 * LiveComponentCount, and either OnRemoved or the destructor takes it out again, with the removed
 * flag telling which.
 */
#include "Component/ContainerComponent.h"

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "foundation/CreationOrder.h"

namespace Tovra {
namespace Component {

ContainerComponent::ContainerComponent()
    : owner(nullptr),
      allowMultiple(true),
      removed(false),
      slotIndex(-1),
      creationNumber(DataCollection::NextCreationNumber()) {
    ++LiveComponentCount;
    AssignNewId();
    containerGroup.owner = this;
    containerGroup.key = -1;
    propertyGroups.Add(&containerGroup);
}

ContainerComponent::~ContainerComponent() {
    // Derived destructors have already run here, so a virtual call from a listener reaches this
    // class's version.
    destroyedCallbacks.Invoke(this);
    // A component that went through OnRemoved has already left the count; without this test it
    // would be subtracted twice.
    if (!removed) {
        --LiveComponentCount;
        removed = true;
    }
}

bool ContainerComponent::IsKindOfClass(BasicType::InternString className) {
    return className == Names::ContainerComponent || className == Names::ComponentBase;
}

bool ContainerComponent::IsKindOf(BasicType::InternString className) const {
    // The static call is bound to this class, so a derived class must override IsKindOf to answer
    // to its own name.
    return IsKindOfClass(className);
}

BasicType::InternString ContainerComponent::GetClassName() const {
    return Names::ContainerComponent;
}

ComponentBase* ContainerComponent::Create() {
    return new ContainerComponent;
}

ContainerComponent* ContainerComponent::GetWorld() const {
    if (owner == nullptr) {
        return nullptr;
    }
    Container* root = owner->GetRootContainer();
    return root != nullptr ? root->GetComponentBySlot(1) : nullptr;
}

bool ContainerComponent::OnAttached() {
    return false;
}

bool ContainerComponent::IsSelected() {
    return owner != nullptr && owner->IsSelected();
}

void ContainerComponent::SetSelected(bool selected) {
    if (owner != nullptr) {
        owner->SetSelected(selected);
    }
}

bool ContainerComponent::IsLocked() {
    return owner != nullptr && owner->IsLocked();
}

void ContainerComponent::SetLocked(bool locked) {
    if (owner != nullptr) {
        owner->SetLocked(locked);
    }
}

bool ContainerComponent::IsEnabled() {
    return containerGroup.enabled.value;
}

// Runs the matching hook only: the enabled flag is neither read nor changed.
bool ContainerComponent::SetActive(bool active) {
    if (active) {
        OnEnable();
    } else {
        OnDisable();
    }
    return false;
}

TypeValueAnimator* ContainerComponent::GetValueAnimator() {
    return nullptr;
}

// Subtracts without testing removed, so callers check that flag first, as Container::BeginRecord
// does.
bool ContainerComponent::OnRemoved() {
    --LiveComponentCount;
    removed = true;
    return false;
}

// Stores the flag without calling OnEnable or OnDisable; those run through SetActive.
void ContainerComponent::SetEnabled(bool enabled) {
    containerGroup.enabled.value = enabled;
}

void ContainerComponent::OnEnable() {}

void ContainerComponent::OnDisable() {}

bool ContainerComponent::AfterLoad(uint64_t) {
    return false;
}

}  // namespace Component
}  // namespace Tovra
