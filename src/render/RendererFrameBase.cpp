/*
 * Passes program building on to the single frame program, which is held by value and shares the
 * renderer's lifetime.
 */
#include "render/RendererFrameBase.h"

namespace Tovra {
namespace Renderer {

RendererFrameBase::RendererFrameBase() {}

RendererFrameBase::~RendererFrameBase() {}

bool RendererFrameBase::BuildProgram(const char* vertexName, const char* pixelName) {
    return program.BuildProgram(vertexName, pixelName);
}

}  // namespace Renderer
}  // namespace Tovra
