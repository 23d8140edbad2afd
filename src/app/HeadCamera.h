#pragma once
// Which camera the headset's head moves: the scene's own camera, the World's default camera as the
// first head pose finds it. A camera a script adds or reorders before it later does not take the
// head over (each eye would otherwise see the scene from another camera's pose, or a stale one);
// once that camera is deleted, the default camera of that moment follows the head.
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
    // The group the head pose goes into for this World, or null when there is no camera or the
    // head's camera has a negative RenderOrder.
    Scene::TransformGroup* Group(Component::ContainerComponent* world);
    void Forget() { camera.Set(nullptr); }

private:
    Component::Link<Component::ComponentBase> camera;
};

}  // namespace Tool
}  // namespace Tovra
