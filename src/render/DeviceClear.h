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

struct ViewportRect;

enum class ClearKind { Depth, Stencil, Color, DepthStencil, All };

// False when there is no context; otherwise clears what the kind names and
// answers true (a missing view is skipped).
bool ClearBoundTargets(Gpu::DeviceContext* context, ClearKind kind, const Math3D::Color* color, float depth,
                       uint8_t stencil);
// Clears the bound colour target to color within rect only; false when there is no context.
bool ClearBoundColourIn(Gpu::DeviceContext* context, const Math3D::Color& color, const ViewportRect& rect);

}  // namespace Renderer
}  // namespace Tovra
