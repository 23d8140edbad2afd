#pragma once
// The base of the frame-based renderers: a context object holding one frame
// program; derived renderers add their frame buffers.
#include "render/ContextObject.h"
#include "render/RenderFrameProgramBuffer.h"

namespace Tovra {
namespace Renderer {

class RendererFrameBase : public Context::ContextObject {
public:
    RendererFrameBase();
    ~RendererFrameBase() override;
    bool Update() override { return false; }

    bool BuildProgram(const char* vertexName, const char* pixelName);

    RenderFrameProgramBuffer program;
};

}  // namespace Renderer
}  // namespace Tovra
