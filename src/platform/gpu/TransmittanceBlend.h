#pragma once
// The blending of a draw into a target whose alpha holds how much of what lies behind each pixel
// still shows through (1 where nothing is drawn yet): the colour blends as the state says, and the
// alpha is multiplied by the part of the colour behind that the draw keeps.
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

// The description of one target with its alpha channel so changed: an unblended draw covers what
// lies behind (alpha 0); a blended one keeps its destination factor's share, which for a factor of
// the target's own colour (that the target does not hold) is all of it. A draw writing no colour
// leaves the alpha alone.
RenderTargetBlendDesc KeepingTransmittance(const RenderTargetBlendDesc& target);

}  // namespace Gpu
}  // namespace Tovra
