#pragma once
// Which camera the headset's head moves: the scene's own camera, the World's default camera as the
// first head pose finds it, while the World draws it to the eyes. A camera a script adds or reorders
// before it later does not take the head over (each eye would otherwise see the scene from another
// camera's pose, or a stale one). While the scene's camera is not drawn (switched off, under an
// object that is off), the first camera drawn to the eyes follows the head instead, until the
// scene's camera is drawn again; a camera that renders into a texture never does (the head would
// turn the monitor's picture, not the view). Once the scene's camera is deleted, the default camera
// of that moment becomes the scene's camera. While the World has no camera at all, the window's
// own camera, which then draws the eyes, follows the head.
#include "Component/ComponentBase.h"
#include "foundation/Matrix.h"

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
    // Chooses the camera the head moves (both eyes share it) and takes the head's pose off the
    // camera it moved before, when that is another one; a camera that takes the head over gets the
    // pose last placed, so that a switch between the frame's step and its eyes turns with the head.
    // windowCamera follows the head while the World draws none (null when the window draws the
    // World's cameras). Answers the chosen camera's group, or null when no camera follows the head.
    Scene::TransformGroup* Choose(Component::ContainerComponent* world, Scene::TransformGroup* windowCamera);
    // Puts the head's pose (the group's extra local matrix) on the chosen camera.
    void Place(const Math3D::Matrix& pose);
    // The group the last choice answered, while it exists.
    Scene::TransformGroup* Chosen();
    void Forget();

private:
    Component::Link<Component::ComponentBase> sceneCamera;
    Component::Link<Component::ComponentBase> moved;  // the group that carries the head's pose
    Math3D::Matrix pose;
    bool posed = false;
};

}  // namespace Tool
}  // namespace Tovra
