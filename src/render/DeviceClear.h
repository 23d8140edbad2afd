#pragma once
// The clears of the views bound to the output-merger stage, shared by the
// desktop and head-mounted-display devices.
#include <cstdint>

namespace Tovra {
namespace Gpu {
class DeviceContext;
}
namespace Math3D {
class Color;
}
namespace Renderer {

enum class ClearKind { Depth, Stencil, Color, DepthStencil, All };

// False when there is no context; otherwise clears what the kind names and
// answers true (a missing view is skipped).
bool ClearBoundTargets(Gpu::DeviceContext* context, ClearKind kind, const Math3D::Color* color, float depth,
                       uint8_t stencil);

}  // namespace Renderer
}  // namespace Tovra
