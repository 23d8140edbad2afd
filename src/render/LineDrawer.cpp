/*
 * Keeps the pen and the two end colours that LineTo passes to AddLine, so both must be set before
 * the line they are meant for.
 */
#include "render/LineDrawer.h"

namespace Tovra {
namespace Renderer {

void LineDrawer::LineTo(float x, float y, float z) {
    const Math3D::Vector3 point(x, y, z);
    AddLine(pen, point, startColor, endColor);
    pen = point;
}

void LineDrawer::SetColor(float red, float green, float blue, float alpha) {
    startColor = Math3D::Color(red, green, blue, alpha);
    // Ends any earlier blend, so a caller that wants one sets the ends after this.
    endColor = startColor;
}

void LineDrawer::SetStartColor(float red, float green, float blue, float alpha) {
    startColor = Math3D::Color(red, green, blue, alpha);
}

void LineDrawer::SetEndColor(float red, float green, float blue, float alpha) {
    endColor = Math3D::Color(red, green, blue, alpha);
}

}  // namespace Renderer
}  // namespace Tovra
