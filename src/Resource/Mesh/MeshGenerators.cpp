/*
 * Computes the vertices and triangles of the cube, cylinder, sphere and quad and writes them to
 * the arrays named by a MeshTargets. Each builder first sizes a stream with SetCount and then
 * fills it by index, so the counts given there must match the loops that follow. Positions and
 * indices are used without a check and must be set, while the other targets are skipped when null.
 * Vertices are repeated wherever one position needs several normals or texture coordinates. The
 * builders share no state, and the teapot simply forwards to the cylinder.
 */
#include "Resource/Mesh/MeshGenerators.h"

#include <algorithm>
#include <cmath>

#include "Geometry/BoundingBox.h"
#include "Resource/RawMesh.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Mesh {

using Geometry::BoundingBox;

namespace {

constexpr double kPi = 3.14159265358979323846;

void SetBounds(const MeshTargets& out, const Vector3& lo, const Vector3& hi) {
    if (!out.bounds)
        return;
    out.bounds->min = lo;
    out.bounds->max = hi;
}

void SetTriangleCount(const MeshTargets& out, int count) {
    if (out.triangleCount)
        *out.triangleCount = count;
}

// Rim point k of the 32-segment circle: the angle is formed in single precision
// and turned into radians in double precision.
void RimPoint(float radius, int k, float& x, float& z) {
    // One step is 1/32 of a turn: k = 8 gives 0.25, so x is about 0 and z about radius. k = 32 is
    // the full turn and lands on the angle-zero point to within rounding.
    const float turn = static_cast<float>(k) * 0.03125f;
    const float angle = static_cast<float>(static_cast<double>(turn) * 2.0 * kPi);
    x = radius * std::cos(angle);
    z = radius * std::sin(angle);
}

}  // namespace

// The result only points into the mesh, so it must not outlive it. The triangle total goes to the
// mesh's primitiveCount.
MeshTargets MeshTargets::Of(Resource::RawMesh& mesh) {
    MeshTargets out;
    out.positions = &mesh.positions;
    out.indices = &mesh.indices32;
    out.normals = &mesh.normals;
    out.uvs = &mesh.uvs;
    out.bounds = &mesh.bounds;
    out.triangleCount = &mesh.primitiveCount;
    return out;
}

// The box is centred on the origin. Its 8 corners become 24 vertices because the three faces
// meeting at a corner need different normals and texture coordinates.
void BuildCubeMesh(float width, float height, float depth, const MeshTargets& out) {
    const float x = width * 0.5f, y = height * 0.5f, z = depth * 0.5f;
    struct Face {
        Vector3 normal;
        Vector3 corners[4];
    };
    // Bottom, back, right, front, left, top.
    const Face faces[6] = {
        {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}},
        {{0, 0, -1}, {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}}},
        {{1, 0, 0}, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}}},
        {{0, 0, 1}, {{x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}}},
        {{-1, 0, 0}, {{-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}}},
        {{0, 1, 0}, {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}}},
    };
    // Matches the corner order of the faces table: on the four side faces corners 0 and 3 are the
    // lower ones and get v = 1, the upper ones v = 0.
    const Vector2 faceUvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    out.positions->SetCount(24);
    out.indices->SetCount(36);
    if (out.normals)
        out.normals->SetCount(24);
    if (out.uvs)
        out.uvs->SetCount(24);
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            const int v = f * 4 + c;
            (*out.positions)[v] = faces[f].corners[c];
            if (out.normals)
                (*out.normals)[v] = faces[f].normal;
            if (out.uvs)
                (*out.uvs)[v] = faceUvs[c];
        }
        const int first = f * 4;
        // Both triangles share the diagonal from corner 1 to corner 3. The back face (f = 1)
        // starts at vertex 4 and gives 4, 5, 7 and 5, 6, 7.
        const int triangles[6] = {first, first + 1, first + 3, first + 1, first + 2, first + 3};
        for (int i = 0; i < 6; ++i)
            (*out.indices)[f * 6 + i] = triangles[i];
    }
    SetBounds(out, Vector3(-x, -y, -z), Vector3(x, y, z));
    SetTriangleCount(out, 12);
}

void BuildCylinderMesh(float radius, float height, const MeshTargets& out) {
    constexpr int kSegments = 32;
    constexpr int kVertices = 2 * (kSegments + 1) + 4 * kSegments;  // 194
    const float half = height * 0.5f;
    // Slot 0 is neither filled nor read: rim points count from 1 so that k is also the vertex
    // offset behind the cap's centre.
    float rimX[kSegments + 1], rimZ[kSegments + 1];
    for (int k = 1; k <= kSegments; ++k)
        RimPoint(radius, k, rimX[k], rimZ[k]);
    out.positions->SetCount(kVertices);
    if (out.normals)
        out.normals->SetCount(kVertices);
    if (out.uvs)
        out.uvs->SetCount(kVertices);
    auto put = [&](int v, const Vector3& p, const Vector3& n, const Vector2& uv) {
        (*out.positions)[v] = p;
        if (out.normals)
            (*out.normals)[v] = n;
        if (out.uvs)
            (*out.uvs)[v] = uv;
    };
    // A zero radius leaves every rim point on the centre of its cap.
    auto capUv = [&](float x, float z) {
        // Without this case the division below would be 0 / 0 and put NaN into the stream.
        if (radius == 0.0f)
            return Vector2(0.5f, 0.5f);
        // Maps the cap's bounding square to 0 ... 1 with v running against z: for radius 2 the
        // point (2, 0) gives (1, 0.5).
        return Vector2((x + radius) / (2.0f * radius), 1.0f - (z + radius) / (2.0f * radius));
    };
    // Bottom cap 0..32, top cap 33..65: the centre, then the rim.
    for (int cap = 0; cap < 2; ++cap) {
        const int first = cap * (kSegments + 1);
        const float y = cap == 0 ? -half : half;
        const Vector3 normal(0, cap == 0 ? -1.0f : 1.0f, 0);
        put(first, Vector3(0, y, 0), normal, Vector2(0.5f, 0.5f));
        for (int k = 1; k <= kSegments; ++k)
            put(first + k, Vector3(rimX[k], y, rimZ[k]), normal, capUv(rimX[k], rimZ[k]));
    }
    // The side: one quad a segment, bottom j, top j, top j', bottom j'; u wraps
    // twice around the circumference.
    int c = 1;
    for (int q = 0; q < kSegments; ++q) {
        const int j = q + 1;
        // The last segment, q = 31, joins rim point 32 back to rim point 1.
        const int next = q + 2 > kSegments ? 1 : q + 2;
        const float u0 = static_cast<float>(c) / 16.0f;
        const float u1 = static_cast<float>(c + 1) / 16.0f;
        // The side has its own vertices after the 66 of the caps, four per quad and none shared,
        // so a rim point can carry u = 1 in one quad and u = 0 in the next.
        const int s = 2 * (kSegments + 1) + 4 * q;
        put(s, Vector3(rimX[j], -half, rimZ[j]), Vector3(rimX[j], 0, rimZ[j]), Vector2(u0, 1));
        put(s + 1, Vector3(rimX[j], half, rimZ[j]), Vector3(rimX[j], 0, rimZ[j]), Vector2(u0, 0));
        put(s + 2, Vector3(rimX[next], half, rimZ[next]), Vector3(rimX[next], 0, rimZ[next]), Vector2(u1, 0));
        put(s + 3, Vector3(rimX[next], -half, rimZ[next]), Vector3(rimX[next], 0, rimZ[next]),
            Vector2(u1, 1));
        // When a quad ends at u = 1 the next starts at 0. Starting from c = 1, this happens after
        // q = 14 and q = 30, which keeps u in step with the rim number: point 1 has 1/16 in both
        // the first and the last quad.
        c = u1 >= 1.0f ? 0 : c + 1;
    }
    // 32 triangles for each cap and 2 * 32 for the side.
    out.indices->SetCount(128 * 3);
    int at = 0;
    auto triangle = [&](int a, int b, int d) {
        (*out.indices)[at++] = a;
        (*out.indices)[at++] = b;
        (*out.indices)[at++] = d;
    };
    for (int k = 1; k < kSegments; ++k)
        triangle(0, k, k + 1);
    triangle(0, kSegments, 1);
    const int top = kSegments + 1;
    // The rim order is reversed against the bottom cap so that these triangles face up rather than
    // down.
    for (int k = 1; k < kSegments; ++k)
        triangle(top, top + 1 + k, top + k);
    triangle(top, top + 1, top + kSegments);
    for (int q = 0; q < kSegments; ++q) {
        const int s = 2 * (kSegments + 1) + 4 * q;
        triangle(s, s + 1, s + 3);
        triangle(s + 3, s + 1, s + 2);
    }
    SetBounds(out, Vector3(-radius, -half, -radius), Vector3(radius, half, radius));
    SetTriangleCount(out, 128);
}

void BuildTeapotMesh(float radius, float height, const FileIO::Path&, const MeshTargets& out) {
    BuildCylinderMesh(radius, height, out);
}

void BuildSphereMesh(float radius, int segments, int bands, bool rectangular, const MeshTargets& out) {
    const int a = std::min(std::max(segments, kSphereMinSegments), kSphereMaxDivisions);
    const int b = std::min(std::max(bands, kSphereMinBands), kSphereMaxDivisions);
    const double step = 2.0 * kPi / a;
    // One column more than there are segments: the last repeats the position of the first, to
    // within rounding, with u larger by 1, so the texture does not run backwards across the seam.
    // At the upper bounds this makes 257 * 257 = 66049 vertices, more than 16-bit indices can
    // address.
    const int row = a + 1;
    const int vertexCount = row * (b + 1);
    out.positions->SetCount(vertexCount);
    if (out.normals)
        out.normals->SetCount(vertexCount);
    if (out.uvs)
        out.uvs->SetCount(vertexCount);
    auto put = [&](int v, const Vector3& unit, const Vector2& uv) {
        (*out.positions)[v] = Vector3(unit.x * radius, unit.y * radius, unit.z * radius);
        if (out.normals)
            (*out.normals)[v] = unit;
        if (out.uvs)
            (*out.uvs)[v] = uv;
    };
    // A pole is a whole row of vertices at one position, differing only in u, so that each
    // triangle touching it has a u near its own segment.
    for (int k = 0; k <= a; ++k)
        put(k, Vector3(0, 1, 0), Vector2(static_cast<float>(k) / a, 0));
    for (int r = 1; r < b; ++r) {
        const double theta = r * kPi / b;
        // The turn is part of phi and so of u as well: with 4 segments a turned ring runs from
        // 0.125 to 1.125, past 1.
        const double offset = !rectangular && (r & 1) ? step * 0.5 : 0.0;
        for (int k = 0; k <= a; ++k) {
            const double phi = offset + k * step;
            const Vector3 unit(static_cast<float>(std::cos(phi) * std::sin(theta)),
                               static_cast<float>(std::cos(theta)),
                               static_cast<float>(std::sin(phi) * std::sin(theta)));
            put(r * row + k, unit, Vector2(static_cast<float>(phi / (2.0 * kPi)), static_cast<float>(r) / b));
        }
    }
    // Shifts u by half a segment when b is odd: for a = 4 and b = 3 the south row runs from 0.125
    // to 1.125, for an even b from 0 to 1.
    const float southOffset = (b & 1) ? 0.5f : 0.0f;
    for (int k = 0; k <= a; ++k)
        put(b * row + k, Vector3(0, -1, 0), Vector2((static_cast<float>(k) + southOffset) / a, 1));

    // One triangle per segment at the north pole and two in each of the other b - 1 bands: a = 4
    // and b = 2 give 12 + 24 = 36 indices, or 12 triangles.
    out.indices->SetCount(3 * a + 6 * a * (b - 1));
    int at = 0;
    auto triangle = [&](int p, int q, int s) {
        (*out.indices)[at++] = p;
        (*out.indices)[at++] = q;
        (*out.indices)[at++] = s;
    };
    for (int k = 0; k < a; ++k)
        triangle(k + 1, row + k + 1, row + k);
    for (int r = 1; r < b; ++r) {
        // Row r is the upper ring and row r + 1 the lower. In the last band the lower row is the
        // south pole, so the second triangle of each pair has no area, but it is still written and
        // counted.
        const int u = r * row, l = (r + 1) * row;
        for (int k = 0; k < a; ++k) {
            triangle(u + k, u + k + 1, l + k);
            triangle(u + k + 1, l + k + 1, l + k);
        }
    }
    SetBounds(out, Vector3(-radius, -radius, -radius), Vector3(radius, radius, radius));
    SetTriangleCount(out, out.indices->GetCount() / 3);
}

// A normals target is left untouched here, even when it is set.
void BuildQuadMesh(const MeshTargets& out) {
    const Vector3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    out.positions->SetCount(4);
    if (out.uvs)
        out.uvs->SetCount(4);
    for (int v = 0; v < 4; ++v) {
        (*out.positions)[v] = corners[v];
        if (out.uvs)
            (*out.uvs)[v] = uvs[v];
    }
    // Corners are listed so that the triangles face -z; both share the diagonal from corner 3 to
    // corner 1.
    const int indices[6] = {0, 3, 1, 1, 3, 2};
    out.indices->SetCount(6);
    for (int i = 0; i < 6; ++i)
        (*out.indices)[i] = indices[i];
    SetBounds(out, Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0));
    SetTriangleCount(out, 2);
}

}  // namespace Mesh
}  // namespace Tovra
