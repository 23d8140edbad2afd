#include "render/DeferredPBRRendeFrameTest.h"

namespace Tovra {
namespace Renderer {

DeferredPBRRendeFrameTest::DeferredPBRRendeFrameTest() {}

DeferredPBRRendeFrameTest::~DeferredPBRRendeFrameTest() {}

bool DeferredPBRRendeFrameTest::RenderCamera(void*, Scene::CameraRenderParameter) {
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
