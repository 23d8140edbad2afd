#pragma once
// The deferred physically based renderer of a camera: its second render callback while the
// engine configuration's RenderPBR is on. This build answers the callback without drawing.
#include "Scene/CameraRenderParameter.h"
#include "render/RendererFrameBase.h"

namespace Tovra {
namespace Renderer {

class DeferredPBRRendeFrameTest : public RendererFrameBase {
public:
    DeferredPBRRendeFrameTest();
    ~DeferredPBRRendeFrameTest() override;

    // The render callback: true, so that callbacks registered after it still run.
    static bool RenderCamera(void* renderer, Scene::CameraRenderParameter parameter);
};

}  // namespace Renderer
}  // namespace Tovra
