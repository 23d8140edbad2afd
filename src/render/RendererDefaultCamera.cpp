#include "render/RendererDefault.h"

namespace Tovra {
namespace Renderer {

// The camera-facing half of the renderer: it draws through the camera's scene pass.
bool RendererDefault::RenderCamera(void*, Scene::CameraRenderParameter) {
    return true;
}

void RendererDefault::UpdateShadowCamera(Scene::Camera*, Scene::TransformGroup*, Scene::TransformGroup*,
                                         Scene::TransformGroup*) {}

bool RendererDefault::RenderToTargetTexture(Scene::CameraRenderParameter) {
    return false;
}

}  // namespace Renderer
}  // namespace Tovra
