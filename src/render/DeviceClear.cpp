/*
 * Clears whatever views are bound at the moment, so callers need not know the current target. Both
 * functions ask the context for the bound views, clear those that exist and release the references
 * the query returned. The bindings themselves stay as they are, and true means only that a context
 * was given.
 */
#include "render/DeviceClear.h"

#include "foundation/Color.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/View.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

bool ClearBoundTargets(Gpu::DeviceContext* context, ClearKind kind, const Math3D::Color* color, float depth,
                       uint8_t stencil) {
    if (!context)
        return false;
    Gpu::RenderTargetView* target = nullptr;
    Gpu::DepthStencilView* depthView = nullptr;
    context->OMGetRenderTargets(1, &target, &depthView);
    // A null colour clears to zero in all four channels, alpha included.
    const float rgba[4] = {color ? color->r : 0.0f, color ? color->g : 0.0f, color ? color->b : 0.0f,
                           color ? color->a : 0.0f};
    switch (kind) {
        case ClearKind::Depth:
            // The flag names depth alone, so the stencil argument 0 has no effect and the caller's
            // stencil value is ignored.
            if (depthView)
                context->ClearDepthStencilView(depthView, Gpu::ClearFlag::Depth, depth, 0);
            break;
        case ClearKind::Stencil:
            if (depthView)
                context->ClearDepthStencilView(depthView, Gpu::ClearFlag::Stencil, 1.0f, stencil);
            break;
        case ClearKind::Color:
            if (target)
                context->ClearRenderTargetView(target, rgba);
            break;
        case ClearKind::DepthStencil:
            if (depthView)
                context->ClearDepthStencilView(depthView, Gpu::ClearFlag::Depth | Gpu::ClearFlag::Stencil,
                                               depth, stencil);
            break;
        case ClearKind::All:
            if (target)
                context->ClearRenderTargetView(target, rgba);
            if (depthView)
                context->ClearDepthStencilView(depthView, Gpu::ClearFlag::Depth | Gpu::ClearFlag::Stencil,
                                               depth, stencil);
            break;
    }
    // OMGetRenderTargets adds a reference to each view it returns; without these releases the
    // views would never be freed.
    Gpu::SafeRelease(target);
    Gpu::SafeRelease(depthView);
    return true;
}

bool ClearBoundColourIn(Gpu::DeviceContext* context, const Math3D::Color& color, const ViewportRect& rect) {
    if (!context)
        return false;
    Gpu::RenderTargetView* target = nullptr;
    context->OMGetRenderTargets(1, &target, nullptr);
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    Gpu::Rect area;
    // Width and height become exclusive edges: x 10 and width 100 give left 10 and right 110, so
    // columns 10 to 109.
    area.left = rect.x;
    area.top = rect.y;
    area.right = rect.x + rect.width;
    area.bottom = rect.y + rect.height;
    if (target)
        context->ClearView(target, rgba, area);
    Gpu::SafeRelease(target);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
