#pragma once
// A line drawer with a pen: a current position and the colours of the next
// lines' two ends. New drawers draw red.
#include "foundation/Color.h"
#include "render/PrimitiveDrawer.h"

namespace Tovra {
namespace Renderer {

class LineDrawer : public PrimitiveDrawer {
public:
    LineDrawer(int32_t type, ShaderComponentLinkSet* parent) : PrimitiveDrawer(type, parent) {}

    void MoveTo(const Math3D::Vector3& position) { pen = position; }
    // A line from the pen to the point; the pen then stays at the point.
    void LineTo(float x, float y, float z);
    void LineTo(const Math3D::Vector3& point) { LineTo(point.x, point.y, point.z); }
    void SetColor(float red, float green, float blue, float alpha);
    void SetColor(const Math3D::Color& colour) { SetColor(colour.r, colour.g, colour.b, colour.a); }
    // The colour at the pen end of the following lines.
    void SetStartColor(float red, float green, float blue, float alpha);
    void SetEndColor(float red, float green, float blue, float alpha);

    Math3D::Vector3 pen;
    Math3D::Color endColor{1.0f, 0.0f, 0.0f, 1.0f};
    Math3D::Color startColor{1.0f, 0.0f, 0.0f, 1.0f};
};

// Lines in world space with the camera's constants.
class LineDrawer3D : public LineDrawer {
public:
    explicit LineDrawer3D(ShaderComponentLinkSet* parent) : LineDrawer(DrawerLines3D, parent) {}
};

// Lines in screen space.
class LineDrawer2D : public LineDrawer {
public:
    explicit LineDrawer2D(ShaderComponentLinkSet* parent) : LineDrawer(DrawerLines2D, parent) {}
};

}  // namespace Renderer
}  // namespace Tovra
