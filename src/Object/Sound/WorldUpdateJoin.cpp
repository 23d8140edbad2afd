#include "Object/Sound/WorldUpdateJoin.h"

#include "Scene/AnimatableComponent.h"
#include "Scene/WorldMembershipHost.h"

namespace Tovra {
namespace Scene {

void JoinWorldUpdateList(AnimatableComponent& component) {
    component.updateMember.Leave();
    if (WorldMembershipHost* world = FindWorldMemberships(&component))
        component.updateMember.Join(world->GetUpdateMembers());
}

}  // namespace Scene
}  // namespace Tovra
