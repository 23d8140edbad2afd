#include "app/WorldAccess.h"

#include "Component/Container.h"

namespace Tovra {
namespace Tool {
namespace WorldAccess {

void CreateRootGroup(Component::Container* root) {
    static const BasicType::InternString groupName("TransformGroup");
    root->CreateComponent(groupName);
}

Component::ContainerComponent* FindWorld(Component::Container* root) {
    if (!root) {
        return nullptr;
    }
    static const BasicType::InternString worldName("World");
    return root->FindComponent(worldName, 0);
}

void GetScriptComponents(Component::ContainerComponent*, std::vector<Component::ComponentBase*>* out) {
    out->clear();
}

void Step(Component::ContainerComponent*) {}

bool HasRenderCameras(Component::ContainerComponent*) {
    return false;
}

void SetCamerasDrawGrid(Component::ContainerComponent*, bool) {}

void ResetClock(Component::ContainerComponent*) {}

void ClearScene(Component::ContainerComponent*) {}

}  // namespace WorldAccess
}  // namespace Tool
}  // namespace Tovra
