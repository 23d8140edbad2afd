#include "Scene/ScriptAddedSetUp.h"

#include <unordered_set>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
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
//
// Containers found so, while the tree's structure stays as it was then: the set-up of a branch made
// in one call looks above each of its objects only as far as one already found.
struct FoundInTree {
    uint64_t structure = 0;
    std::unordered_set<const Component::Container*> containers;
};
FoundInTree foundInTree;

// Nothing from the owner up is removed, and the topmost container is the owner's root.
bool InItsRootsTree(Component::Container* owner) {
    if (foundInTree.structure != Component::Container::StructureRevision()) {
        foundInTree.containers.clear();
        foundInTree.structure = Component::Container::StructureRevision();
    }
    Component::Container* root = owner->GetRootContainer();
    std::vector<Component::Container*> walked;
    for (Component::Container* c = owner;; c = c->GetParentContainer()) {
        if (c->IsRemoved())
            return false;
        const bool found = foundInTree.containers.count(c) != 0;
        if (found || c->GetParentContainer() == nullptr) {
            Component::Container* top = found ? c->GetRootContainer() : c;
            if (top != root)
                return false;
            for (Component::Container* below : walked) {
                if (below->GetRootContainer() == top)
                    foundInTree.containers.insert(below);
            }
            if (!found && c->GetRootContainer() == top)
                foundInTree.containers.insert(c);
            return true;
        }
        walked.push_back(c);
    }
}

bool InWorld(const Component::ContainerComponent& component) {
    Component::Container* owner = component.owner;
    if (owner == nullptr || !InItsRootsTree(owner))
        return false;
    return dynamic_cast<World*>(component.GetWorld()) != nullptr;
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
    foundInTree.containers.clear();
    running = false;
}

}  // namespace ScriptAddedSetUp
}  // namespace Scene
}  // namespace Tovra
