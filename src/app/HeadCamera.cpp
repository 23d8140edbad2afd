#include "app/HeadCamera.h"

#include "Component/RemovedTree.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"

namespace Tovra {
namespace Tool {

Scene::TransformGroup* HeadCamera::Group(Component::ContainerComponent* world) {
    auto* scene = dynamic_cast<Scene::World*>(world);
    if (!scene) {
        return nullptr;
    }
    auto* chosen = dynamic_cast<Scene::Camera*>(camera.Get());
    if (!chosen || chosen->FindWorld() != scene) {
        chosen = scene->GetDefaultCamera();
        camera.Set(chosen);
    }
    // A camera whose object a script deleted draws no more; until it is gone (and the default
    // camera of then takes over), no camera follows the head.
    if (!chosen || chosen->property.renderOrder.value < 0 ||
        (chosen->owner && Component::IsInRemovedTree(chosen->owner))) {
        return nullptr;
    }
    return chosen->GetTransformGroup();
}

}  // namespace Tool
}  // namespace Tovra
