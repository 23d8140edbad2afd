#pragma once
// The view volume a camera rebuilds from its view-projection matrix (depth 0..1),
// with six inward-facing planes and the eight corners, and box tests against it.
#include <cstdint>

#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Geometry {

class BoundingBox;

class Frustum {
public:
    enum { Left, Right, Top, Bottom, Near, Far };
    // Corner pairs of the twelve edges of an eight-corner solid.
    static const int kEdges[12][2];

    // Rebuilds only when the matrix changed.
    void Update(const Math3D::Matrix& viewProjection, const Math3D::Matrix& inverse);
    // True when the box lies wholly outside one plane.
    bool TestBox(const BoundingBox& box) const;
    // True when the box lies wholly inside one plane.
    bool TestBoxInside(const BoundingBox& box) const;
    // True when the box may be visible.
    bool TestBoundingBox(const BoundingBox& box) const;

    int32_t updateCount = 0;
    int32_t fourPlanesOnly = 0;
    Math3D::Vector4 planes[6];
    Math3D::Vector3 corners[8];
    bool valid = false;
    Math3D::Matrix viewProjection;

private:
    int PlaneCount() const { return fourPlanesOnly ? 4 : 6; }
};

}  // namespace Geometry
}  // namespace Tovra
