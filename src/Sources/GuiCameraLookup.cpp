#include "Scene/Camera.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

Scene::Camera* EGuiCamera::FindSceneCameraForLayer(Component::Container* container, int layerMask) {
    Component::Container* root = container ? container->GetRootContainer() : nullptr;
    std::vector<Scene::Camera*> cameras;
    GetComponentsInChildren<Scene::Camera>(root ? root : container, cameras);
    for (Scene::Camera* camera : cameras) {
        if (camera->owner != nullptr && camera->owner->GetInstance().layer.value == layerMask) {
            return camera;
        }
    }
    return EGuiGlobals::GetMainView();
}

}  // namespace Gui
}  // namespace Tovra
