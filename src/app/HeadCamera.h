#pragma once
// Which camera the headset's head moves: the scene's own camera, the World's default camera as the
// first head pose finds it, while the World draws it. A camera a script adds or reorders before it
// later does not take the head over (each eye would otherwise see the scene from another camera's
// pose, or a stale one). While the scene's camera is not drawn (switched off, under an object that
// is off), the first camera drawn follows the head instead, until the scene's camera is drawn again;
// once the scene's camera is deleted, the default camera of that moment becomes the scene's camera.
#include "Component/ComponentBase.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Scene {
class TransformGroup;
}
namespace Tool {

class HeadCamera {
public:
    // Chooses the camera the head moves for one headset frame (both eyes share it) and takes the
    // head's pose off the camera it moved before, when that is another one; answers the chosen
    // camera's group, or null when no camera follows the head.
    Scene::TransformGroup* Choose(Component::ContainerComponent* world);
    // The group the last choice answered, while it exists.
    Scene::TransformGroup* Chosen();
    void Forget();

private:
    Component::Link<Component::ComponentBase> sceneCamera;
    Component::Link<Component::ComponentBase> moved;  // the group that carries the head's pose
};

}  // namespace Tool
}  // namespace Tovra
