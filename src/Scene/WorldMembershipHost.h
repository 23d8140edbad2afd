#pragma once
// What the scene components need of the World: the list of components it updates every frame and
// the list of billboard groups it turns towards each camera. The World implements this; the
// components find it as the slot-1 component of their root container.
#include "foundation/Membership.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Scene {

class AnimatableComponent;
class TransformGroup;

typedef DataCollection::Membership<AnimatableComponent> AnimatableMembership;
typedef DataCollection::Member<AnimatableComponent> AnimatableMember;
typedef DataCollection::Membership<TransformGroup> TransformGroupMembership;
typedef DataCollection::Member<TransformGroup> TransformGroupMember;

class WorldMembershipHost {
public:
    virtual ~WorldMembershipHost() = default;
    // The World's per-frame update list (its `updateMembers`).
    virtual AnimatableMembership* GetUpdateMembers() = 0;
    // The groups whose BillboardType is not None (its `billboardGroups`).
    virtual TransformGroupMembership* GetBillboardGroups() = 0;
};

// The memberships of the World of the component's scene; null without a container, a root, a
// slot-1 component or when that component is no World.
WorldMembershipHost* FindWorldMemberships(Component::ContainerComponent* component);

}  // namespace Scene
}  // namespace Tovra
