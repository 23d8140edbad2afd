/*
 * Answers ray, segment and point questions with plane equations and the signs of cross products,
 * and keeps no state between calls. The segment test builds its plane with Plane::FromPoints,
 * finds the crossing and passes it to PointInTriangleBounded, which rejects by box and then asks
 * PointInTriangle. The 2D test follows the same pattern, laying its points into the x-z plane for
 * PointInTriangleXZ. The two ray tests write the hit only on success, while the segment test
 * writes it for any segment not parallel to the plane.
 */
#include "Geometry/GeometricTests.h"

#include <cmath>

#include "foundation/Matrix.h"

namespace Tovra {
namespace Geometry {

namespace {

// (1.1 - 1) / 2 in single precision.
const float kMargin = 0.050000012f;

Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Along(const Vector3& o, const Vector3& d, float t) {
    return Vector3(o.x + d.x * t, o.y + d.y * t, o.z + d.z * t);
}

}  // namespace

Vector3 TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = Cross(Sub(b, a), Sub(c, a));
    n.Normalize();
    return n;
}

Vector4 Plane::FromPoints(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = TriangleNormal(a, b, c);
    // The last coefficient is chosen so that a itself solves the equation. For a triangle at y = 2
    // with normal (0, 1, 0) it is -2.
    return Vector4(n.x, n.y, n.z, -Dot(n, a));
}

bool Plane::IntersectRay(const Vector4& plane, const Vector3& origin, const Vector3& direction,
                         Vector3& hit) {
    Vector3 n(plane.x, plane.y, plane.z);
    // Negated so that t comes out positive for a plane ahead. With plane (0, 1, 0, -2), origin (0,
    // 5, 0) and direction (0, -1, 0), the denominator is 1, t is 5 - 2 = 3 and the hit lies at y =
    // 2.
    float denominator = -Dot(n, direction);
    if (denominator == 0.0f) {
        return false;
    }
    float t = (Dot(n, origin) + plane.w) / denominator;
    // Written as a negation so that a NaN t is rejected too.
    if (!(t >= 0.0f)) {
        return false;
    }
    hit = Along(origin, direction, t);
    return true;
}

bool IntersectRayPlaneMatrix(const Vector4& plane, const Vector3& origin, const Vector3& direction,
                             Vector3& hit) {
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) {
        return false;
    }
    Math3D::Matrix view;
    view.LookAlong(direction, origin);
    // The plane in view space, where the ray runs along +z from 0: a plane
    // carried by a point transform takes the inverse transposed, so its
    // coefficients are the plane dotted with the rows of the view's inverse.
    Math3D::Matrix toWorld = view.Inverse();
    const float* m = toWorld.m;
    // The plane's value changes by f for each unit of view depth, so a zero f means the ray runs
    // parallel to the plane.
    float f = plane.x * m[8] + plane.y * m[9] + plane.z * m[10] + plane.w * m[11];
    if (f == 0.0f || !std::isfinite(f)) {
        return false;
    }
    float t = -(plane.x * m[12] + plane.y * m[13] + plane.z * m[14] + plane.w * m[15]) / f;
    if (t == 0.0f) {
        hit = origin;
        return true;
    }
    // t is a view depth, while the hit needs a multiple of direction. The point one direction
    // ahead gives the depth of one such step: a depth of 6 with steps of 2 gives a factor of 3.
    Vector3 ahead;
    Math3D::TransformCoord(ahead, Along(origin, direction, 1.0f), view);
    if (std::fabs(ahead.z) < 0.00001f) {
        return false;
    }
    hit = Along(origin, direction, t / ahead.z);
    return true;
}

bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 r1 = Cross(Sub(p, a), Sub(b, a));
    Vector3 r2 = Cross(Sub(p, b), Sub(c, b));
    Vector3 r3 = Cross(Sub(p, c), Sub(a, c));
    // Either winding works, since the cross products are compared with one another and not with a
    // fixed normal. Zero products pass, so points on an edge count as inside.
    return Dot(r1, r2) >= 0.0f && Dot(r3, r1) >= 0.0f;
}

bool PointInTriangleXZ(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // The y part of the cross product uses only x and z, so the heights of all four points drop
    // out.
    float y1 = Cross(Sub(p, a), Sub(b, a)).y;
    float y2 = Cross(Sub(p, b), Sub(c, b)).y;
    float y3 = Cross(Sub(p, c), Sub(a, c)).y;
    if ((y1 < 0.0f && y2 > 0.0f) || (y1 > 0.0f && y2 < 0.0f)) {
        return false;
    }
    if ((y1 < 0.0f && y3 > 0.0f) || (y1 > 0.0f && y3 < 0.0f)) {
        return false;
    }
    return true;
}

bool PointInTriangleBounded(const Vector3 triangle[3], const Vector3& p) {
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        // Reads x, y and z as three consecutive floats, so Vector3 has to keep that layout.
        const float* first = &triangle[0].x;
        lo[k] = hi[k] = first[k];
        for (int i = 1; i < 3; ++i) {
            float v = (&triangle[i].x)[k];
            lo[k] = std::fmin(lo[k], v);
            hi[k] = std::fmax(hi[k], v);
        }
        // The fixed pad gives a flat triangle's box some thickness, and the proportional one is
        // taken from the padded width. An extent of 0 to 10 becomes -0.1 to 10.1, then -0.61 to
        // 10.61.
        lo[k] -= 0.1f;
        hi[k] += 0.1f;
        float widen = (hi[k] - lo[k]) * kMargin;
        lo[k] -= widen;
        hi[k] += widen;
        float v = (&p.x)[k];
        if (v < lo[k] || v > hi[k]) {
            return false;
        }
    }
    return PointInTriangle(p, triangle[0], triangle[1], triangle[2]);
}

bool IntersectSegmentTrianglePlane(const Vector3 triangle[3], const Vector3& start, const Vector3& end,
                                   Vector3& hit) {
    Vector4 plane = Plane::FromPoints(triangle[0], triangle[1], triangle[2]);
    Vector3 n(plane.x, plane.y, plane.z);
    float g = Dot(n, Sub(start, end));
    if (g == 0.0f) {
        return false;
    }
    // A fraction of the way from start to end: signed distances of 3 and -1 give g = 4 and t =
    // 0.75.
    float t = (Dot(n, start) + plane.w) / g;
    hit = Along(start, Sub(end, start), t);
    return t >= 0.0f && t <= 1.0f && PointInTriangleBounded(triangle, hit);
}

bool PointInTriangle2D(const Vector2 triangle[3], const Vector2& q) {
    float minX = triangle[0].x, maxX = triangle[0].x, minY = triangle[0].y, maxY = triangle[0].y;
    for (int i = 1; i < 3; ++i) {
        minX = std::fmin(minX, triangle[i].x);
        maxX = std::fmax(maxX, triangle[i].x);
        minY = std::fmin(minY, triangle[i].y);
        maxY = std::fmax(maxY, triangle[i].y);
    }
    float mx = kMargin * (maxX - minX);
    float my = kMargin * (maxY - minY);
    if (q.x < minX - mx || q.x > maxX + mx || q.y < minY - my || q.y > maxY + my) {
        return false;
    }
    return PointInTriangleXZ(Vector3(q.x, 0.0f, q.y), Vector3(triangle[0].x, 0.0f, triangle[0].y),
                             Vector3(triangle[1].x, 0.0f, triangle[1].y),
                             Vector3(triangle[2].x, 0.0f, triangle[2].y));
}

float PointLineDistance2D(float x1, float y1, float x2, float y2, float px, float py) {
    // The third point lifts the line along z into an upright plane, whose normal therefore has no
    // z part. For the line (0, 0) to (4, 0) and the point (1, 3) the normal is (0, -1, 0) and the
    // distance 3. The line has no ends here.
    Vector3 n = TriangleNormal(Vector3(x1, y1, 0.0f), Vector3(x2, y2, 0.0f), Vector3(x1, y1, 10.0f));
    return std::fabs(n.x * px + n.y * py - (n.x * x1 + n.y * y1));
}

}  // namespace Geometry
}  // namespace Tovra
