#include "app/HeadCamera.h"

#include "Component/RemovedTree.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"

namespace Tovra {
namespace Tool {

namespace {

// As the render walk draws cameras: in the World's list (switched on, with every object above it
// on), at a RenderOrder of 0 or more, and not waiting to be deleted.
bool IsDrawn(Scene::World* world, Scene::Camera* camera) {
    return camera->property.renderOrder.value >= 0 && world->renderOrderedCameras.members.IndexOf(camera) >= 0 &&
           !(camera->owner && Component::IsInRemovedTree(camera->owner));
}

Scene::Camera* FirstDrawn(Scene::World* world) {
    Scene::CameraSortedArrayRenderOrdered& cameras = world->renderOrderedCameras.members;
    cameras.Sort();
    for (int i = 0; i < cameras.GetCount(); ++i) {
        if (cameras[i] && IsDrawn(world, cameras[i])) {
            return cameras[i];
        }
    }
    return nullptr;
}

// A camera the head leaves stands where its scripts and file put it.
void TakeHeadOff(Scene::TransformGroup* group) {
    group->transform.extraLocalEnabled = false;
    group->transform.extraLocalMatrix.Set(Math3D::Matrix());
    group->transform.UpdateLocalMatrix();
    group->UpdateWorldMatrix();
}

}  // namespace

Scene::TransformGroup* HeadCamera::Choose(Component::ContainerComponent* world) {
    auto* scene = dynamic_cast<Scene::World*>(world);
    Scene::Camera* follows = nullptr;
    if (scene) {
        auto* own = dynamic_cast<Scene::Camera*>(sceneCamera.Get());
        if (!own || own->FindWorld() != scene) {
            own = scene->GetDefaultCamera();
            sceneCamera.Set(own);
        }
        if (own) {
            follows = IsDrawn(scene, own) ? own : FirstDrawn(scene);
        }
    }
    Scene::TransformGroup* group = follows ? follows->GetTransformGroup() : nullptr;
    Scene::TransformGroup* before = Chosen();
    if (before && before != group) {
        TakeHeadOff(before);
    }
    moved.Set(group);
    return group;
}

Scene::TransformGroup* HeadCamera::Chosen() {
    return dynamic_cast<Scene::TransformGroup*>(moved.Get());
}

void HeadCamera::Forget() {
    sceneCamera.Set(nullptr);
    moved.Set(nullptr);
}

}  // namespace Tool
}  // namespace Tovra
