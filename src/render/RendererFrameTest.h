#pragma once
// A set of frame buffers and frame programs without programs: built with every camera, never
// drawn.
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/RendererFrameBase.h"

namespace Tovra {
namespace Renderer {

class RendererFrameTest : public RendererFrameBase {
public:
    static constexpr int kBufferCount = 33;
    static constexpr int kProgramCount = 31;

    RendererFrameTest();
    ~RendererFrameTest() override;

    RenderFrameBuffer buffers[kBufferCount];
    RenderFrameProgramBuffer programs[kProgramCount];
};

}  // namespace Renderer
}  // namespace Tovra
