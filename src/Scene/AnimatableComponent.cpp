/*
 * Ties a component's place in its world's update list to whether it is active. SetActive first
 * runs the enable or disable hook and then joins or leaves the list, and the destructor leaves it
 * as well. The world is looked up at each activation, not remembered.
 */
#include "Scene/AnimatableComponent.h"

#include "Component/Container.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;

AnimatableComponent::AnimatableComponent() : updateMember(this) {}

AnimatableComponent::~AnimatableComponent() {
    updateMember.Leave();
}

InternString AnimatableComponent::ClassName() {
    static const InternString name("AnimatableComponent");
    return name;
}

bool AnimatableComponent::IsKindOfClass(InternString className) {
    return className == ClassName() || ContainerComponent::IsKindOfClass(className);
}

bool AnimatableComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString AnimatableComponent::GetClassName() const {
    return ClassName();
}

bool AnimatableComponent::SetActive(bool active) {
    if (!active) {
        OnDisable();
        updateMember.Leave();
        return true;
    }
    OnEnable();
    // Below a disabled container OnEnable has already run, but the component stays off the list
    // until SetActive(true) is called with the tree enabled.
    if (owner != nullptr && !owner->IsEnabledInTree()) {
        updateMember.Leave();
        return true;
    }
    WorldMembershipHost* world = FindWorldMemberships(this);
    // Without a world the component joins nothing, and the call still returns true.
    if (world != nullptr) {
        updateMember.Join(world->GetUpdateMembers());
    }
    return true;
}

bool AnimatableComponent::Update() {
    return false;
}

bool AnimatableComponent::FollowPlacement() {
    return false;
}

WorldMembershipHost* FindWorldMemberships(Component::ContainerComponent* component) {
    if (component == nullptr) {
        return nullptr;
    }
    // The checked cast gives null both for a missing world and for one that does not implement
    // WorldMembershipHost.
    return dynamic_cast<WorldMembershipHost*>(component->GetWorld());
}

}  // namespace Scene
}  // namespace Tovra
