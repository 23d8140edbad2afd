#include "Scene/ScriptAddedSetUp.h"

#include <unordered_set>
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
// Ids, not pointers: a script may delete what it added before its call returns. The list keeps the
// order they were added in; the set tells which of them still wait, so that neither an add nor the
// check of a command row searches the list. One set up early stays in the list, no longer waiting.
std::vector<uint64_t> pending;
std::unordered_set<uint64_t> waiting;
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
    if (componentId != 0 && waiting.insert(componentId).second) {
        pending.push_back(componentId);
    }
}

bool HasPending() {
    return !waiting.empty();
}

void RunPendingFor(uint64_t componentId) {
    if (waiting.erase(componentId) == 0) {
        return;
    }
    // Nothing waits any more: the ids left in the list are all set up.
    if (waiting.empty() && !running) {
        pending.clear();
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
        if (waiting.erase(id) != 0) {
            SetUp(id);
        }
    }
    pending.clear();
    running = false;
}

}  // namespace ScriptAddedSetUp
}  // namespace Scene
}  // namespace Tovra
