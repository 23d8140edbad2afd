#include "app/WorldAccess.h"

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Scene/Camera.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"

namespace Tovra {
namespace Tool {
namespace WorldAccess {

namespace {
Scene::World* AsWorld(Component::ContainerComponent* world) {
    return world ? static_cast<Scene::World*>(world) : nullptr;
}
}  // namespace

void CreateRootGroup(Component::Container* root) {
    static const BasicType::InternString groupName("TransformGroup");
    auto* group = static_cast<Scene::TransformGroup*>(root->CreateComponent(groupName));
    if (group) {
        // The root group is never culled.
        group->transform.cullType.value = 0;
    }
}

Component::ContainerComponent* FindWorld(Component::Container* root) {
    if (!root) {
        return nullptr;
    }
    static const BasicType::InternString worldName("World");
    return root->FindComponent(worldName, 0);
}

uint64_t WorldsMade() {
    return Scene::World::ConstructionCount();
}

void GetScriptComponents(Component::ContainerComponent* world, std::vector<Component::ComponentBase*>* out) {
    out->clear();
    Scene::World* w = AsWorld(world);
    if (!w) {
        return;
    }
    const auto& members = w->scriptMembers.members;
    for (int i = 0; i < members.GetCount(); ++i) {
        if (auto* component = dynamic_cast<Component::ComponentBase*>(members[i])) {
            out->push_back(component);
        }
    }
}

void Step(Component::ContainerComponent* world) {
    if (Scene::World* w = AsWorld(world)) {
        w->Update();
        w->StepScripts();
        // The scripts ran after the update: sounds and the ear catch up with what they moved.
        w->FollowPlacements();
    }
}

bool HasRenderCameras(Component::ContainerComponent* world) {
    Scene::World* w = AsWorld(world);
    return w && w->renderOrderedCameras.members.GetCount() > 0;
}

void SetCamerasDrawGrid(Component::ContainerComponent* world, bool draw) {
    Scene::World* w = AsWorld(world);
    if (!w) {
        return;
    }
    const auto& cameras = w->renderOrderedCameras.members;
    for (int i = 0; i < cameras.GetCount(); ++i) {
        cameras[i]->GetProperty().drawGrid.value = draw;
    }
}

void ResetClock(Component::ContainerComponent* world) {
    if (Scene::World* w = AsWorld(world)) {
        w->GetFrameTimer().Reset();
    }
}

void ClearScene(Component::ContainerComponent* world) {
    if (Scene::World* w = AsWorld(world)) {
        w->ClearScene();
    }
}

void RemoveRootScripts(Component::Container* root) {
    if (!root) {
        return;
    }
    // One at a time from the front: a script's OnDestroy may add to or remove from the list. One
    // added there has not started and ends without a call.
    for (int i = 0; i < root->GetComponentCount();) {
        Component::ContainerComponent* component = root->GetComponent(i);
        if (component != nullptr && !component->removed &&
            dynamic_cast<Scene::ScriptStepMember*>(component) != nullptr) {
            root->RemoveComponentAt(i);
            i = 0;
        } else {
            ++i;
        }
    }
}

}  // namespace WorldAccess
}  // namespace Tool
}  // namespace Tovra
