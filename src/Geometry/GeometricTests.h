#pragma once
// Small tests on segments, rays, planes and triangles for picking, gizmo
// editing and GUI dragging. A plane (a, b, c, d) holds the points with
// a*x + b*y + c*z + d = 0.
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Geometry {

using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

Vector3 TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c);

struct Plane {
    static Vector4 FromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
    // Only crossings in front of the origin (t >= 0).
    static bool IntersectRay(const Vector4& plane, const Vector3& origin, const Vector3& direction,
                             Vector3& hit);
};

// Also answers crossings behind the origin; false only for a parallel ray.
bool IntersectRayPlaneMatrix(const Vector4& plane, const Vector3& origin, const Vector3& direction,
                             Vector3& hit);

bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
bool PointInTriangleXZ(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
bool PointInTriangleBounded(const Vector3 triangle[3], const Vector3& p);
bool IntersectSegmentTrianglePlane(const Vector3 triangle[3], const Vector3& start, const Vector3& end,
                                   Vector3& hit);
bool PointInTriangle2D(const Vector2 triangle[3], const Vector2& q);
float PointLineDistance2D(float x1, float y1, float x2, float y2, float px, float py);

}  // namespace Geometry
}  // namespace Tovra
