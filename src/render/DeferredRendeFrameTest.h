#pragma once
// The forward-shaded twin of the deferred renderer: built with every camera, never drawn.
#include "render/RenderFrameBuffer.h"
#include "render/RendererFrameBase.h"

namespace Tovra {
namespace Renderer {

class DeferredRendeFrameTest : public RendererFrameBase {
public:
    static constexpr int kBufferCount = 4;

    DeferredRendeFrameTest();
    ~DeferredRendeFrameTest() override;

    RenderFrameBuffer buffers[kBufferCount];
};

}  // namespace Renderer
}  // namespace Tovra
