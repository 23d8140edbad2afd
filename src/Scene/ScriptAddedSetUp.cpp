#include "Scene/ScriptAddedSetUp.h"

#include <algorithm>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"

namespace Tovra {
namespace Scene {
namespace ScriptAddedSetUp {

namespace {
// Ids, not pointers: a script may delete what it added before its call returns.
std::vector<uint64_t> pending;
bool running = false;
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
    if (at == pending.end() || running) {
        return;
    }
    pending.erase(at);
    auto* component = dynamic_cast<Component::ContainerComponent*>(Component::FindComponentById(componentId));
    if (component != nullptr && component->owner != nullptr) {
        component->OnLoaded();
    }
}

void RunPending() {
    // A post-load step that runs a script adds to the list being run, not to a second run.
    if (running) {
        return;
    }
    running = true;
    for (size_t i = 0; i < pending.size(); ++i) {
        auto* component =
            dynamic_cast<Component::ContainerComponent*>(Component::FindComponentById(pending[i]));
        if (component != nullptr && component->owner != nullptr) {
            component->OnLoaded();
        }
    }
    pending.clear();
    running = false;
}

}  // namespace ScriptAddedSetUp
}  // namespace Scene
}  // namespace Tovra
