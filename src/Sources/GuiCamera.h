#pragma once
// The GUI camera. So far: how GUI objects find the scene camera that draws their layer.
namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
}
namespace Gui {

class EGuiCamera {
public:
    // Among the cameras of the enabled tree of the container's root (depth first, a container
    // before its children, the first camera of each), the first whose container's layer mask is
    // exactly the mask; else the GUI's main view.
    static Scene::Camera* FindSceneCameraForLayer(Component::Container* container, int layerMask);
};

}  // namespace Gui
}  // namespace Tovra
