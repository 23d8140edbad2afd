/*
 * Derives the planes and world corners of a view volume from a view-projection matrix and tests
 * boxes against them. Update must run before any test and skips its work while the matrix stays
 * the same. TestBoundingBox starts with the plane tests, then compares extents along the world
 * axes, and finally tries the edges of the volume against the box and those of the box against the
 * planes. The tests read a box's min and max directly, so these must already be in world space.
 */
#include "Geometry/Frustum.h"

#include <cmath>
#include <cstring>

#include "Geometry/BoundingBox.h"

namespace Tovra {
namespace Geometry {

using Math3D::Vector3;
using Math3D::Vector4;

// Four edges around the near face, the four that join near to far, and four around the far face,
// partly interleaved by index. The corner arrays here and in BoxCorners must keep this numbering.
const int Frustum::kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                    {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

namespace {

// Corners of the visible range after projection: x and y run from -1 to 1, z from 0 at the near
// face to 1 at the far one.
const float kDeviceCorners[8][3] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0},
                                    {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};

// With a normalized plane this is the signed distance, positive on the inner side of the volume.
float Distance(const Vector4& p, const Vector3& v) {
    return p.x * v.x + p.y * v.y + p.z * v.z + p.w;
}

// The eight corners in the order of the edge table.
void BoxCorners(const BoundingBox& box, Vector3 out[8]) {
    const Vector3& lo = box.min;
    const Vector3& hi = box.max;
    out[0] = Vector3(lo.x, lo.y, lo.z);
    out[1] = Vector3(lo.x, hi.y, lo.z);
    out[2] = Vector3(hi.x, hi.y, lo.z);
    out[3] = Vector3(hi.x, lo.y, lo.z);
    out[4] = Vector3(lo.x, lo.y, hi.z);
    out[5] = Vector3(lo.x, hi.y, hi.z);
    out[6] = Vector3(hi.x, hi.y, hi.z);
    out[7] = Vector3(hi.x, lo.y, hi.z);
}

Vector4 Normalized(float a, float b, float c, float d) {
    float length = std::sqrt(a * a + b * b + c * c);
    // A plane without a direction cannot be normalized; this avoids dividing by zero.
    if (length == 0.0f) {
        return Vector4();
    }
    return Vector4(a / length, b / length, c / length, d / length);
}

}  // namespace

void Frustum::Update(const Math3D::Matrix& vp, const Math3D::Matrix& inverse) {
    // Only vp is compared, byte by byte, so inverse must always be the inverse of the vp passed
    // with it.
    if (valid && std::memcmp(vp.m, viewProjection.m, sizeof vp.m) == 0) {
        return;
    }
    ++updateCount;
    valid = true;
    viewProjection = vp;
    for (int i = 0; i < 8; ++i) {
        Math3D::TransformCoord(
            corners[i], Vector3(kDeviceCorners[i][0], kDeviceCorners[i][1], kDeviceCorners[i][2]), inverse);
    }
    const float* m = vp.m;
    // Vectors are rows, so each projected component is the point's product with one column, found
    // at every fourth element.
    auto column = [m](int j, int r) { return m[4 * r + j]; };
    float c[4][4];
    for (int j = 0; j < 4; ++j) {
        for (int r = 0; r < 4; ++r) {
            c[j][r] = column(j, r);
        }
    }
    // A visible point has -w <= x <= w, so w + x >= 0 makes the left plane from columns 3 and 0,
    // and w - x the right one. For an identity matrix Left is (1, 0, 0, 1), which gives 0 at x =
    // -1.
    planes[Left] = Normalized(c[3][0] + c[0][0], c[3][1] + c[0][1], c[3][2] + c[0][2], c[3][3] + c[0][3]);
    planes[Right] = Normalized(c[3][0] - c[0][0], c[3][1] - c[0][1], c[3][2] - c[0][2], c[3][3] - c[0][3]);
    planes[Top] = Normalized(c[3][0] - c[1][0], c[3][1] - c[1][1], c[3][2] - c[1][2], c[3][3] - c[1][3]);
    planes[Bottom] = Normalized(c[3][0] + c[1][0], c[3][1] + c[1][1], c[3][2] + c[1][2], c[3][3] + c[1][3]);
    // Depth starts at 0 and not at -w, so the near plane is column 2 alone.
    planes[Near] = Normalized(c[2][0], c[2][1], c[2][2], c[2][3]);
    planes[Far] = Normalized(c[3][0] - c[2][0], c[3][1] - c[2][1], c[3][2] - c[2][2], c[3][3] - c[2][3]);
}

bool Frustum::TestBox(const BoundingBox& box) const {
    Vector3 points[8];
    BoxCorners(box, points);
    // True here means the box is out of view: all its corners lie behind or on a single plane.
    // False does not prove it visible.
    for (int p = 0; p < PlaneCount(); ++p) {
        bool allOutside = true;
        for (const Vector3& v : points) {
            if (Distance(planes[p], v) > 0.0f) {
                allOutside = false;
                break;
            }
        }
        if (allOutside) {
            return true;
        }
    }
    return false;
}

bool Frustum::TestBoxInside(const BoundingBox& box) const {
    Vector3 points[8];
    BoxCorners(box, points);
    for (int p = 0; p < PlaneCount(); ++p) {
        bool allInside = true;
        for (const Vector3& v : points) {
            if (Distance(planes[p], v) < 0.0f) {
                allInside = false;
                break;
            }
        }
        if (allInside) {
            return true;
        }
    }
    return false;
}

bool Frustum::TestBoundingBox(const BoundingBox& box) const {
    if (TestBox(box)) {
        return false;
    }
    if (TestBoxInside(box)) {
        return true;
    }
    const float* lo = &box.min.x;
    const float* hi = &box.max.x;
    // Catches boxes that no single plane rejects. If the box starts at x = 5 and no corner of the
    // volume is beyond 5, they are apart; merely touching counts as apart too.
    for (int k = 0; k < 3; ++k) {
        bool allBelowMin = true, allAboveMax = true;
        for (const Vector3& c : corners) {
            float v = (&c.x)[k];
            allBelowMin = allBelowMin && lo[k] >= v;
            allAboveMax = allAboveMax && hi[k] <= v;
        }
        if (allBelowMin || allAboveMax) {
            return false;
        }
    }
    Vector3 point;
    // An edge of the volume that passes through the box proves that they meet, even where no box
    // corner is in view.
    for (const auto& edge : kEdges) {
        if (box.IntersectSegmentAligned(corners[edge[0]], corners[edge[1]], point)) {
            return true;
        }
    }
    Vector3 points[8];
    BoxCorners(box, points);
    for (const auto& edge : kEdges) {
        for (int p = 0; p < PlaneCount(); ++p) {
            // Zero or negative when the ends of a box edge lie on opposite sides of the plane or
            // one lies on it: distances 2 and -3 give -6.
            if (Distance(planes[p], points[edge[0]]) * Distance(planes[p], points[edge[1]]) <= 0.0f) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Geometry
}  // namespace Tovra
