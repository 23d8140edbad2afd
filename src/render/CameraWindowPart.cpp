/*
 * Finds the pixels of the window that a camera draws in and clears its target accordingly.
 * CameraWindowPartOf cuts the viewport to the window and gives the result in pixels and texture
 * coordinates; ClearCameraPart uses the whole flag to choose between the device's clears and a
 * colour clear limited to the rectangle.
 */
#include "render/CameraWindowPart.h"

#include <algorithm>

#include "Scene/Camera.h"
#include "foundation/Color.h"
#include "render/DeviceClear.h"
#include "render/GpuAccess.h"
#include "render/RendererDefault.h"

namespace Tovra {
namespace Renderer {

CameraWindowPart CameraWindowPartOf(const Scene::Camera* camera, int width, int height) {
    CameraWindowPart part;
    part.rect.width = width;
    part.rect.height = height;
    // These cases keep the default of the whole window; returning here also keeps zero sizes out
    // of the divisions below.
    if (!camera || width <= 0 || height <= 0 || camera->property.stereoCamera.value)
        return part;
    const Scene::PropertyCamera& p = camera->property;
    const ViewportRect eye =
        RendererDefault::EyeViewport(p.viewPortCenter.value.x, p.viewPortCenter.value.y,
                                     p.viewPortSize.value.x, p.viewPortSize.value.y, width, height);
    // The camera's own pixels lie where its viewport meets the window.
    const int x0 = std::max(0, std::min(width, eye.x));
    const int y0 = std::max(0, std::min(height, eye.y));
    // In an 800-wide window a viewport at 600 with width 400 ends at 800 and keeps 200 pixels. One
    // at -300 with width 100 ends at 0 and is empty; the outer max keeps the width from going
    // negative.
    const int x1 = std::max(x0, std::min(width, eye.x + std::max(0, eye.width)));
    const int y1 = std::max(y0, std::min(height, eye.y + std::max(0, eye.height)));
    part.rect.x = x0;
    part.rect.y = y0;
    part.rect.width = x1 - x0;
    part.rect.height = y1 - y0;
    part.whole = x0 == 0 && y0 == 0 && x1 == width && y1 == height;
    part.uvTopLeft = Math3D::Vector2(float(x0) / float(width), float(y0) / float(height));
    part.uvBottomRight = Math3D::Vector2(float(x1) / float(width), float(y1) / float(height));
    return part;
}

void ClearCameraPart(RenderDevice* device, const CameraWindowPart& part, const Math3D::Color& back,
                     bool clearDepth, bool clearColor, float depth) {
    if (!device)
        return;
    if (part.whole) {
        if (clearDepth && clearColor)
            device->ClearAll(back, depth, 0);
        else if (clearDepth)
            device->ClearDepth(depth);
        else if (clearColor)
            device->ClearColor(back);
        return;
    }
    if (clearDepth && clearColor)
        device->ClearDepthStencil(depth, 0);
    else if (clearDepth)
        device->ClearDepth(depth);
    // Colour is cleared apart from depth here, because a clear of the whole target would wipe what
    // other cameras drew.
    if (clearColor)
        ClearBoundColourIn(GpuAccess::GetContext(), back, part.rect);
}

}  // namespace Renderer
}  // namespace Tovra
