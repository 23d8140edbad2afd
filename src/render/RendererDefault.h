#pragma once
// The forward renderer of a camera: the first of the camera's render callbacks. It draws the
// camera's view of the World into the current window, once per eye, with the shadow-map pass,
// the clears, the background, the scene and the grid.
#include "Scene/CameraRenderParameter.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Renderer {

class DeviceScreen;

class RendererDefault : public Context::ContextObject {
public:
    RendererDefault();
    ~RendererDefault() override;
    bool Update() override { return false; }

    // The render callback; renderer is the RendererDefault registered with the camera.
    static bool RenderCamera(void* renderer, Scene::CameraRenderParameter parameter);

    // Builds the light camera on first use and fits it to the camera's view.
    void UpdateShadowCamera(Scene::Camera* camera, Scene::TransformGroup* cameraGroup,
                            Scene::TransformGroup* lightGroup, Scene::TransformGroup* rootGroup);

    // The private rig of the shadow pass; null until the first shadow pass.
    Component::Container* shadowRig = nullptr;
    Scene::Camera* shadowCamera = nullptr;
    Scene::TransformGroup* shadowGroup = nullptr;
    DeviceScreen* shadowScreen = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
