/*
 * Passes Begin and End on to the render device the context holds at that moment; both answer true
 * even when there is no device or its own call answers false.
 */
#include "render/RenderBufferDX.h"

#include "render/Context.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

RenderBufferDX::RenderBufferDX() {}

RenderBufferDX::~RenderBufferDX() {}

bool RenderBufferDX::Begin(int32_t newWidth, int32_t newHeight, int32_t) {
    width = newWidth;
    height = newHeight;
    if (RenderDevice* device = Context::Context::GetRenderDevice())
        device->BeginScene();
    return true;
}

bool RenderBufferDX::End() {
    if (RenderDevice* device = Context::Context::GetRenderDevice())
        device->EndScene();
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
