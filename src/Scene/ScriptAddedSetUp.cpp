#include "Scene/ScriptAddedSetUp.h"

#include <algorithm>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/RemovedTree.h"
#include "Scene/World.h"

namespace Tovra {
namespace Scene {
namespace ScriptAddedSetUp {

namespace {
// Ids, not pointers: a script may delete what it added before its call returns. A component set up
// early while the list is being run leaves 0 in its place.
std::vector<uint64_t> pending;
bool running = false;

// Inside a script call a deleted container is only parked: its components keep their owner until
// the call has returned. What a parked or detached container holds is no longer in a scene.
bool InWorld(const Component::ContainerComponent& component) {
    Component::Container* owner = component.owner;
    if (owner == nullptr || Component::IsInRemovedTree(owner))
        return false;
    Component::Container* top = owner;
    while (top->GetParentContainer() != nullptr)
        top = top->GetParentContainer();
    return top == owner->GetRootContainer() && dynamic_cast<World*>(component.GetWorld()) != nullptr;
}

void SetUp(uint64_t componentId) {
    auto* component = dynamic_cast<Component::ContainerComponent*>(Component::FindComponentById(componentId));
    if (component != nullptr && InWorld(*component)) {
        component->OnLoaded();
    }
}
}  // namespace

void Defer(uint64_t componentId) {
    if (std::find(pending.begin(), pending.end(), componentId) == pending.end()) {
        pending.push_back(componentId);
    }
}

bool HasPending() {
    return !pending.empty();
}

void RunPendingFor(uint64_t componentId) {
    const auto at = std::find(pending.begin(), pending.end(), componentId);
    if (at == pending.end() || componentId == 0) {
        return;
    }
    if (running) {
        *at = 0;
    } else {
        pending.erase(at);
    }
    SetUp(componentId);
}

void RunPending() {
    // A post-load step that runs a script adds to the list being run, not to a second run.
    if (running) {
        return;
    }
    running = true;
    for (size_t i = 0; i < pending.size(); ++i) {
        const uint64_t id = pending[i];
        pending[i] = 0;
        if (id != 0) {
            SetUp(id);
        }
    }
    pending.clear();
    running = false;
}

}  // namespace ScriptAddedSetUp
}  // namespace Scene
}  // namespace Tovra
