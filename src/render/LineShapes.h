#pragma once
// Gizmo outlines drawn as lines: circles, a camera frustum, a spot-light cone
// and boxes.
#include "foundation/Matrix.h"

namespace Tovra {
namespace Geometry {
class BoundingBox;
}
namespace Math3D {
class Color;
class Vector3;
}  // namespace Math3D
namespace Renderer {

class LineDrawer;
class ShaderComponentLinkSet;

class LineShapes {
public:
    // A closed circle of segmentCount segments around the matrix's origin, in
    // the plane its name gives; nothing for a negative count.
    static void DrawCircleYZ(const Math3D::Matrix& matrix, int segmentCount, float radius,
                             const Math3D::Color& colour, LineDrawer& drawer);
    static void DrawCircleXZ(const Math3D::Matrix& matrix, int segmentCount, float radius,
                             const Math3D::Color& colour, LineDrawer& drawer);
    static void DrawCircleXY(const Math3D::Matrix& matrix, int segmentCount, float radius,
                             const Math3D::Color& colour, LineDrawer& drawer);
    // Lines from the origin to the near corners, the near and far rectangles
    // and the edges between them, fading from colour1 (near) to colour2 (far).
    static void DrawFrustum(const Math3D::Matrix& matrix, LineDrawer& drawer, float nearDepth, float farDepth,
                            float widthFactor, float aspect, float halfHeightPerDepth,
                            const Math3D::Color& colour1, const Math3D::Color& colour2);
    // The base arc seen from the eye and the two silhouette lines to the apex;
    // the whole base circle when the cone is seen end-on.
    static void DrawSpotCone(const Math3D::Matrix& cone, const Math3D::Matrix& camera, float range,
                             const Math3D::Vector3& eye, float angle, const Math3D::Color& colourA,
                             const Math3D::Color& colourB, const Math3D::Color& colourC, LineDrawer& drawer);
    // The twelve edges of eight corners numbered as BoundingBox::GetCorners
    // numbers them, through a drawer of its own on the link set.
    static void DrawBox(const Math3D::Vector3 corners[8], ShaderComponentLinkSet* links,
                        const Math3D::Matrix& matrix, const Math3D::Color& colour);
    // Nothing unless the box has extent on all three axes.
    static void DrawBoundingBox(const Geometry::BoundingBox& box, ShaderComponentLinkSet* links,
                                const Math3D::Color& colour);
    static void DrawBoundingBoxTransformed(const Geometry::BoundingBox& box, ShaderComponentLinkSet* links,
                                           const Math3D::Matrix& matrix, const Math3D::Color& colour);
    // How the editor shows a selected object: its world box in green and its own box, turned
    // with it by localToWorld, in yellow.
    static void DrawSelectionBoxes(const Geometry::BoundingBox& worldBox, const Geometry::BoundingBox& localBox,
                                   const Math3D::Matrix& localToWorld, ShaderComponentLinkSet* links);
};

}  // namespace Renderer
}  // namespace Tovra
