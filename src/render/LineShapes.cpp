/*
 * Builds gizmo outlines from pen moves and lines. The circles, frustum and cone work out their
 * points in local space, put them through the caller's matrix and draw on the caller's drawer,
 * whose pen and colours they leave changed. The box functions narrow down to DrawBox, which makes
 * its own drawer on the link set.
 */
#include "render/LineShapes.h"

#include <algorithm>
#include <cmath>

#include "Geometry/BoundingBox.h"
#include "foundation/Color.h"
#include "foundation/Vector3.h"
#include "render/LineDrawer.h"

namespace Tovra {
namespace Renderer {

using Math3D::Color;
using Math3D::Matrix;
using Math3D::Vector3;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// One base point every 2 degrees; it also sizes DrawSpotCone's stack arrays.
constexpr int kConeSteps = 180;

Vector3 Apply(const Matrix& matrix, const Vector3& point) {
    Vector3 result;
    Math3D::TransformCoord(result, point, matrix);
    return result;
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Normalized(Vector3 v) {
    v.Normalize();
    return v;
}

enum class Plane { YZ, XZ, XY };

void DrawCircle(Plane plane, const Matrix& matrix, int segmentCount, float radius, const Color& colour,
                LineDrawer& drawer) {
    if (segmentCount < 0)
        return;
    drawer.SetColor(colour);
    // The inclusive bound closes the ring: 4 segments visit 0, 90, 180, 270 and 360 degrees, one
    // move and four lines.
    for (int i = 0; i <= segmentCount; ++i) {
        // A count of 0 would divide by zero; it only moves the pen and draws no line.
        const float angle = segmentCount == 0 ? 0.0f : float(i) * kTwoPi / float(segmentCount);
        const float c = radius * std::cos(angle);
        const float s = radius * std::sin(angle);
        Vector3 local;
        switch (plane) {
            case Plane::YZ:
                local = Vector3(0.0f, c, s);
                break;
            case Plane::XZ:
                local = Vector3(c, 0.0f, s);
                break;
            case Plane::XY:
                local = Vector3(c, s, 0.0f);
                break;
        }
        const Vector3 point = Apply(matrix, local);
        if (i == 0)
            drawer.MoveTo(point);
        else
            drawer.LineTo(point);
    }
}

}  // namespace

void LineShapes::DrawCircleYZ(const Matrix& matrix, int segmentCount, float radius, const Color& colour,
                              LineDrawer& drawer) {
    DrawCircle(Plane::YZ, matrix, segmentCount, radius, colour, drawer);
}

void LineShapes::DrawCircleXZ(const Matrix& matrix, int segmentCount, float radius, const Color& colour,
                              LineDrawer& drawer) {
    DrawCircle(Plane::XZ, matrix, segmentCount, radius, colour, drawer);
}

void LineShapes::DrawCircleXY(const Matrix& matrix, int segmentCount, float radius, const Color& colour,
                              LineDrawer& drawer) {
    DrawCircle(Plane::XY, matrix, segmentCount, radius, colour, drawer);
}

void LineShapes::DrawFrustum(const Matrix& matrix, LineDrawer& drawer, float nearDepth, float farDepth,
                             float widthFactor, float aspect, float halfHeightPerDepth, const Color& colour1,
                             const Color& colour2) {
    Vector3 nearCorners[4];
    Vector3 farCorners[4];
    const float depths[2] = {nearDepth, farDepth};
    Vector3* corners[2] = {nearCorners, farCorners};
    for (int which = 0; which < 2; ++which) {
        const float d = depths[which];
        const float h = d * halfHeightPerDepth;
        // At depth 2 with halfHeightPerDepth 0.5, widthFactor 1 and aspect 1.5, h is 1 and w is
        // 1.5.
        const float w = h * widthFactor * aspect;
        // The corners run round the rectangle, so neighbours in the array share an edge and the %
        // 4 below closes it from 3 to 0.
        const Vector3 local[4] = {Vector3(-w, h, d), Vector3(w, h, d), Vector3(w, -h, d), Vector3(-w, -h, d)};
        for (int i = 0; i < 4; ++i)
            corners[which][i] = Apply(matrix, local[i]);
    }
    const Vector3 origin = Apply(matrix, Vector3());

    drawer.SetColor(colour2);
    for (int i = 0; i < 4; ++i) {
        drawer.MoveTo(origin);
        drawer.LineTo(nearCorners[i]);
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // The fade at the end of the previous turn left two different end colours, so each
        // rectangle edge sets a single colour again.
        drawer.SetColor(colour1);
        drawer.MoveTo(nearCorners[i]);
        drawer.LineTo(nearCorners[j]);
        drawer.SetColor(colour2);
        drawer.MoveTo(farCorners[i]);
        drawer.LineTo(farCorners[j]);
        drawer.SetStartColor(colour1.r, colour1.g, colour1.b, colour1.a);
        drawer.SetEndColor(colour2.r, colour2.g, colour2.b, colour2.a);
        drawer.MoveTo(nearCorners[i]);
        drawer.LineTo(farCorners[i]);
    }
}

void LineShapes::DrawSpotCone(const Matrix& cone, const Matrix& camera, float range, const Vector3& eye,
                              float angle, const Color& colourA, const Color& colourB, const Color& colourC,
                              LineDrawer& drawer) {
    const Vector3 apex = Apply(cone, Vector3());
    const Vector3 baseCentre = Apply(cone, Vector3(0.0f, 0.0f, range));
    const Vector3 cameraApex = Apply(camera, apex);
    const Vector3 cameraBase = Apply(camera, baseCentre);
    // angle is the full opening, hence the half. The cap at 90 degrees keeps the radius to about
    // range at most and tan far from its pole: 60 degrees and range 10 give about 5.77.
    const float radius = std::tan(std::min(angle, 1.5707964f) / 2.0f) * range;

    Vector3 base[kConeSteps];
    float side[kConeSteps];
    float distance[kConeSteps];
    const Vector3 axis = Normalized(Minus(cameraApex, cameraBase));
    bool anyBehind = false;
    for (int k = 0; k < kConeSteps; ++k) {
        const float a = float(k) * kTwoPi / float(kConeSteps);
        base[k] = Apply(cone, Vector3(radius * std::cos(a), radius * std::sin(a), range));
        const Vector3 cameraPoint = Apply(camera, base[k]);
        const Vector3 toApex = Minus(cameraApex, cameraPoint);
        // The cosine between the axis, which points from base to apex, and the direction from this
        // base point to the apex, both after the camera matrix. A negative value marks the whole
        // cone degenerate.
        side[k] = Dot(axis, Normalized(toApex));
        distance[k] = Dot(toApex, toApex);
        if (side[k] < 0.0f)
            anyBehind = true;
    }

    // The silhouette points are where the side term has its local minima.
    int slots[2] = {-1, -1};
    int found = 0;
    for (int k = 0; k < kConeSteps && found < 2; ++k) {
        const int previous = (k + kConeSteps - 1) % kConeSteps;
        const int next = (k + 1) % kConeSteps;
        // Equal neighbours pass, so a flat stretch counts as minima too; the loop stops at the
        // second one found.
        if (side[k] > side[previous] || side[k] > side[next])
            continue;
        // Distance decides which end the arc starts from. With minima at 40 and 130, slot 0 gets
        // 40 if the distance is not falling there; otherwise 40 goes to slot 1 and 130 is tried
        // for slot 0. If neither qualifies, slot 0 stays -1 and slot 1 keeps the later one.
        if (slots[0] < 0 && distance[k] >= distance[previous])
            slots[0] = k;
        else
            slots[1] = k;
        ++found;
    }
    const bool degenerate = found != 2 || anyBehind;

    drawer.SetColor(colourC);
    // Positive when the eye is on the apex side of the base plane. With the apex at z 0 and the
    // base at z 10, an eye at z 4 gives 60, and one at z 12 gives -20 and gets the whole circle.
    const bool facing = Dot(Minus(baseCentre, eye), Minus(baseCentre, apex)) > 0.0f;
    if (facing && !degenerate && slots[0] >= 0 && slots[1] >= 0) {
        drawer.MoveTo(base[slots[0]]);
        // Walks upwards with wrap-around, so slots 170 and 10 give 20 lines through 179 and 0. The
        // slots come from different steps, so they never coincide.
        for (int k = slots[0]; k != slots[1];) {
            k = (k + 1) % kConeSteps;
            drawer.LineTo(base[k]);
        }
    } else {
        drawer.MoveTo(base[0]);
        for (int k = 1; k <= kConeSteps; ++k)
            drawer.LineTo(base[k % kConeSteps]);
        if (degenerate)
            return;
    }
    for (int slot : slots) {
        // Two minima may have shared slot 1, which leaves one side line to draw.
        if (slot < 0)
            continue;
        drawer.SetStartColor(colourA.r, colourA.g, colourA.b, colourA.a);
        drawer.SetEndColor(colourB.r, colourB.g, colourB.b, colourB.a);
        drawer.MoveTo(apex);
        drawer.LineTo(base[slot]);
    }
}

void LineShapes::DrawBox(const Vector3 corners[8], ShaderComponentLinkSet* links, const Matrix& matrix,
                         const Color& colour) {
    // Each pair differs in one bit of the corner index, such as 1 and 3, so this table depends on
    // the GetCorners numbering.
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 4}, {1, 5},
                                      {2, 6}, {3, 7}, {4, 5}, {5, 7}, {7, 6}, {6, 4}};
    LineDrawer3D drawer(links);
    drawer.SetColor(colour);
    const bool identity = matrix.IsIdentity();
    for (const auto& edge : kEdges) {
        const Vector3& from = corners[edge[0]];
        const Vector3& to = corners[edge[1]];
        drawer.MoveTo(identity ? from : Apply(matrix, from));
        drawer.LineTo(identity ? to : Apply(matrix, to));
    }
}

void LineShapes::DrawBoundingBox(const Geometry::BoundingBox& box, ShaderComponentLinkSet* links,
                                 const Color& colour) {
    // The default matrix has to be the identity for the corners to stay where they are.
    DrawBoundingBoxTransformed(box, links, Matrix(), colour);
}

void LineShapes::DrawBoundingBoxTransformed(const Geometry::BoundingBox& box, ShaderComponentLinkSet* links,
                                            const Matrix& matrix, const Color& colour) {
    // Written as a negated test so that NaN extents are refused too; DrawBox itself makes no such
    // check.
    if (!(box.max.x > box.min.x && box.max.y > box.min.y && box.max.z > box.min.z))
        return;
    Vector3 corners[8];
    box.GetCorners(corners);
    DrawBox(corners, links, matrix, colour);
}

void LineShapes::DrawSelectionBoxes(const Geometry::BoundingBox& worldBox, const Geometry::BoundingBox& localBox,
                                    const Matrix& localToWorld, ShaderComponentLinkSet* links) {
    // Each box has its own extent test and drawer, so a flat world box does not stop the local
    // one.
    DrawBoundingBox(worldBox, links, Color(0, 1, 0, 1));
    DrawBoundingBoxTransformed(localBox, links, localToWorld, Color(1, 1, 0, 1));
}

}  // namespace Renderer
}  // namespace Tovra
