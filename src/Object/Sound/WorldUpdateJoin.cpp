/*
 * Puts a component on its World's update list, leaving the old list first, so a call that finds
 * the container off or no World ends with no membership.
 */
#include "Object/Sound/WorldUpdateJoin.h"

#include "Component/Container.h"
#include "Scene/AnimatableComponent.h"
#include "Scene/WorldMembershipHost.h"

namespace Tovra {
namespace Scene {

void JoinWorldUpdateList(AnimatableComponent& component) {
    component.updateMember.Leave();
    if (component.owner != nullptr && !component.owner->IsEnabledInTree())
        return;
    if (WorldMembershipHost* world = FindWorldMemberships(&component))
        component.updateMember.Join(world->GetUpdateMembers());
}

}  // namespace Scene
}  // namespace Tovra
