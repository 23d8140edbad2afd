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
    return camera->property.renderOrder.value >= 0 &&
           world->renderOrderedCameras.members.IndexOf(camera) >= 0 &&
           !(camera->owner && Component::IsInRemovedTree(camera->owner));
}

// A camera whose RenderToTexture names a texture is a monitor's, a mirror's: it shows the scene
// from where its script puts it, whatever the head does.
bool RendersToTexture(Scene::Camera* camera) {
    return camera->property.renderToTexture.value.GetRelative().GetLength() > 0;
}

bool DrawnToEyes(Scene::World* world, Scene::Camera* camera) {
    return IsDrawn(world, camera) && !RendersToTexture(camera);
}

Scene::Camera* FirstDrawnToEyes(Scene::World* world) {
    Scene::CameraSortedArrayRenderOrdered& cameras = world->renderOrderedCameras.members;
    cameras.Sort();
    for (int i = 0; i < cameras.GetCount(); ++i) {
        if (cameras[i] && DrawnToEyes(world, cameras[i])) {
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

// The pose goes first in the camera's local matrix: the head moves and turns in the camera's own
// frame. After the local matrix it would swing the camera about the world's origin whenever the
// head turns (and be saved with the scene).
void PutHeadOn(Scene::TransformGroup* group, const Math3D::Matrix& pose) {
    group->transform.extraLocalMatrix.Set(pose);
    group->transform.extraLocalEnabled = true;
    group->transform.UpdateLocalMatrix();
    group->UpdateWorldMatrix();
}

}  // namespace

Scene::TransformGroup* HeadCamera::Choose(Component::ContainerComponent* world,
                                          Scene::TransformGroup* windowCamera) {
    auto* scene = dynamic_cast<Scene::World*>(world);
    Scene::Camera* follows = nullptr;
    if (scene) {
        auto* own = dynamic_cast<Scene::Camera*>(sceneCamera.Get());
        if (!own || own->FindWorld() != scene) {
            own = scene->GetDefaultCamera();
            sceneCamera.Set(own);
        }
        if (own) {
            follows = DrawnToEyes(scene, own) ? own : FirstDrawnToEyes(scene);
        }
    }
    Scene::TransformGroup* group = follows ? follows->GetTransformGroup() : windowCamera;
    Scene::TransformGroup* before = Chosen();
    if (before != group) {
        if (before) {
            TakeHeadOff(before);
        }
        if (group && posed) {
            PutHeadOn(group, pose);
        }
    }
    moved.Set(group);
    return group;
}

void HeadCamera::Place(const Math3D::Matrix& headPose) {
    pose = headPose;
    posed = true;
    if (Scene::TransformGroup* group = Chosen()) {
        PutHeadOn(group, pose);
    }
}

Scene::TransformGroup* HeadCamera::Chosen() {
    return dynamic_cast<Scene::TransformGroup*>(moved.Get());
}

void HeadCamera::Forget() {
    sceneCamera.Set(nullptr);
    moved.Set(nullptr);
    posed = false;
}

}  // namespace Tool
}  // namespace Tovra
