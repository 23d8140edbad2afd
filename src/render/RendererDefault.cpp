#include "render/RendererDefault.h"

namespace Tovra {
namespace Renderer {

RendererDefault::RendererDefault() {}

RendererDefault::~RendererDefault() {}

bool RendererDefault::RenderCamera(void*, Scene::CameraRenderParameter) {
    return true;
}

void RendererDefault::UpdateShadowCamera(Scene::Camera*, Scene::TransformGroup*, Scene::TransformGroup*,
                                         Scene::TransformGroup*) {}

}  // namespace Renderer
}  // namespace Tovra
