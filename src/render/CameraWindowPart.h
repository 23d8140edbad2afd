#pragma once
// The part of the window a camera draws in, for the passes that copy a picture of the whole
// window's size into it: the pixel rectangle and the same rectangle in texture coordinates.
#include "foundation/Vector2.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Scene {
class Camera;
}
namespace Math3D {
class Color;
}
namespace Renderer {

class RenderDevice;

struct CameraWindowPart {
    ViewportRect rect;
    // Texture coordinates of the rectangle's corners (v grows downwards, as the quad's).
    Math3D::Vector2 uvTopLeft{0, 0};
    Math3D::Vector2 uvBottomRight{1, 1};
    // The rectangle is the whole window: the pass may treat the window as its own.
    bool whole = true;
};

// A mono camera's viewport cut to the width × height window; a stereo camera's two eyes share
// the whole window. An empty cut is an empty rectangle.
CameraWindowPart CameraWindowPartOf(const Scene::Camera* camera, int width, int height);

// The clears a camera's flags ask for, in the bound target of which the camera draws the part:
// depth and stencil over the whole target, the colour only within the part's rectangle, so that
// the cameras before it keep the rest of the window. A whole part clears as the device's clears.
void ClearCameraPart(RenderDevice* device, const CameraWindowPart& part, const Math3D::Color& back,
                     bool clearDepth, bool clearColor, float depth = 1.0f);

}  // namespace Renderer
}  // namespace Tovra
