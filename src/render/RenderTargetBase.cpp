/*
 * Gives a drawing target its kind and default answers: Begin and End bind nothing and return false
 * unless overridden.
 */
#include "render/RenderTargetBase.h"

namespace Tovra {
namespace Renderer {

RenderTargetBase::RenderTargetBase() {
    kind = Context::KindBufferOrTarget;
}

RenderTargetBase::~RenderTargetBase() {}

bool RenderTargetBase::Begin(int32_t, int32_t, int32_t) {
    return false;
}

bool RenderTargetBase::End() {
    return false;
}

}  // namespace Renderer
}  // namespace Tovra
