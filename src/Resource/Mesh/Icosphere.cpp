/*
 * Builds a sphere by splitting the 20 triangles of an icosahedron level by level, working
 * throughout on unit-length vertices; the radius is applied only when the result is copied to the
 * output streams. Each pass reads the faces and edges of one level and produces those of the next,
 * while the vertex list is shared by all levels and only grows, so vertex indices stay valid.
 * Edges go through an EdgeList so that two neighbouring faces find the same midpoint. Positions
 * and indices must be given; the other targets are skipped when null.
 */
#include "Resource/Mesh/Icosphere.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Mesh {

using Geometry::IcosahedraEdge;
using Geometry::IcosahedraFace;

namespace {

constexpr double kIcospherePi = 3.14159265358979323846;

Vector3 Normalised(const Vector3& v) {
    Vector3 n = v;
    n.Normalize();
    return n;
}

// The edges of one level and the way to find an edge by its two vertices.
// Only the edges of the level being split are ever looked up, so each level
// keeps its own list.
class EdgeList {
public:
    // Returns the index of the edge between a and b, adding it on first sight. The stored
    // direction is that of the first caller: Register(5, 11) and then Register(11, 5) give one
    // edge with first = 5 and second = 11.
    int Register(int a, int b) {
        const uint64_t key = Key(a, b);
        auto found = lookup.find(key);
        if (found != lookup.end())
            return found->second;
        IcosahedraEdge edge;
        edge.first = a;
        edge.second = b;
        edges.push_back(edge);
        const int index = static_cast<int>(edges.size()) - 1;
        lookup.emplace(key, index);
        return index;
    }
    int Find(int a, int b) const {
        auto found = lookup.find(Key(a, b));
        return found == lookup.end() ? -1 : found->second;
    }
    void Reserve(size_t count) {
        edges.reserve(count);
        lookup.reserve(count);
    }
    std::vector<IcosahedraEdge> edges;

private:
    // The smaller index goes into the upper 32 bits, so (5, 11) and (11, 5) share a key. Vertex
    // indices are not negative, so the unsigned casts lose nothing.
    static uint64_t Key(int a, int b) {
        const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
        const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
        return (static_cast<uint64_t>(lo) << 32) | hi;
    }
    std::unordered_map<uint64_t, int> lookup;
};

// Keeps the order a, b, c, which is the winding. The edges are stored as ab, bc, ca, and the split
// relies on that order; with null edges they stay -1.
IcosahedraFace MakeFace(int a, int b, int c, EdgeList* edges) {
    IcosahedraFace face;
    face.vertices[0] = a;
    face.vertices[1] = b;
    face.vertices[2] = c;
    if (edges) {
        face.edges[0] = edges->Register(a, b);
        face.edges[1] = edges->Register(b, c);
        face.edges[2] = edges->Register(c, a);
    }
    return face;
}

}  // namespace

void BuildIcosphereMesh(float radius, int levels, const MeshTargets& out) {
    levels = std::min(std::max(levels, 0), kIcosphereMaxLevel);
    // The golden ratio, about 1.618, makes all edges of the icosahedron equally long.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> vertices = {
        {-1, 0, t},  {1, 0, t},  {-1, 0, -t}, {1, 0, -t}, {0, t, -1},  {0, t, 1},
        {0, -t, -1}, {0, -t, 1}, {t, -1, 0},  {t, 1, 0},  {-t, -1, 0}, {-t, 1, 0},
    };
    for (Vector3& v : vertices)
        v = Normalised(v);
    // Splitting adds one vertex per edge: level 1 has 12 corners + 30 midpoints = 42 = 10 * 4 + 2.
    vertices.reserve(size_t(10) * (size_t(1) << (2 * levels)) + 2);
    static const int kFaces[20][3] = {{5, 11, 0}, {1, 5, 0},  {7, 1, 0},   {10, 7, 0}, {11, 10, 0},
                                      {9, 5, 1},  {4, 11, 5}, {2, 10, 11}, {6, 7, 10}, {8, 1, 7},
                                      {4, 9, 3},  {2, 4, 3},  {6, 2, 3},   {8, 6, 3},  {9, 8, 3},
                                      {5, 9, 4},  {11, 4, 2}, {10, 2, 6},  {7, 6, 8},  {1, 8, 9}};
    EdgeList edges;
    std::vector<IcosahedraFace> faces;
    for (const auto& f : kFaces)
        faces.push_back(MakeFace(f[0], f[1], f[2], &edges));

    for (int level = 0; level < levels; ++level) {
        // The last level's edges are never split, so they are not registered.
        const bool last = level + 1 == levels;
        // F faces lead to 6F edges: two halves for each of the 1.5F old edges and three inner
        // edges per face. From 20 faces that is 60 + 60 = 120.
        EdgeList next;
        if (!last)
            next.Reserve(faces.size() * 6);
        std::vector<IcosahedraFace> children;
        children.reserve(faces.size() * 4);
        for (IcosahedraFace& face : faces) {
            if (face.subdivided)
                continue;
            const int a = face.vertices[0], b = face.vertices[1], c = face.vertices[2];
            // Midpoints in the order bc, ab, ca; an edge is split once and its
            // midpoint shared with the neighbouring face.
            auto split = [&](int edgeIndex) {
                // The reference stays valid because new edges are added to next, not to the list
                // being split.
                IcosahedraEdge& edge = edges.edges[size_t(edgeIndex)];
                if (edge.midpoint < 0) {
                    Vector3 sum = vertices[size_t(edge.first)];
                    sum.AddAssign(vertices[size_t(edge.second)]);
                    vertices.push_back(Normalised(sum));
                    edge.midpoint = static_cast<int>(vertices.size()) - 1;
                }
                return edge.midpoint;
            };
            const int mbc = split(face.edges[1]);
            const int mab = split(face.edges[0]);
            const int mca = split(face.edges[2]);
            face.subdivided = true;
            EdgeList* registry = last ? nullptr : &next;
            // Three corner triangles and the middle one, each listed in the parent's turning
            // direction so that the winding still points outwards.
            children.push_back(MakeFace(mca, mbc, c, registry));
            children.push_back(MakeFace(mab, b, mbc, registry));
            children.push_back(MakeFace(mca, a, mab, registry));
            children.push_back(MakeFace(mab, mbc, mca, registry));
            if (!last) {
                for (int e : face.edges) {
                    IcosahedraEdge& edge = edges.edges[size_t(e)];
                    // Both halves are sides of the corner children, so this lookup has to follow
                    // the MakeFace calls that register them.
                    edge.firstHalf = next.Find(edge.first, edge.midpoint);
                    edge.secondHalf = next.Find(edge.midpoint, edge.second);
                }
            }
        }
        // Faces and edges are replaced together, since a face's edge indices refer to the list of
        // its own level.
        faces.swap(children);
        edges = std::move(next);
    }

    const int vertexCount = static_cast<int>(vertices.size());
    out.positions->SetCount(vertexCount);
    if (out.normals)
        out.normals->SetCount(vertexCount);
    if (out.uvs)
        out.uvs->SetCount(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const Vector3& unit = vertices[size_t(i)];
        (*out.positions)[i] = Vector3(unit.x * radius, unit.y * radius, unit.z * radius);
        if (out.normals)
            (*out.normals)[i] = unit;
        if (out.uvs) {
            // The angle around the y axis as a fraction of a turn, moved into 0 ... 1: the unit
            // point (0, 0, -1) gives -0.25 and ends up at 0.75.
            double u = std::atan2(static_cast<double>(unit.z), static_cast<double>(unit.x)) / (2.0 * kIcospherePi);
            if (u < 0.0)
                u += 1.0;
            // Rounding may leave y slightly outside -1 ... 1, where acos gives NaN. The result is
            // 0 at the top and 1 at the bottom.
            const double y = std::min(1.0, std::max(-1.0, static_cast<double>(unit.y)));
            (*out.uvs)[i] = Vector2(static_cast<float>(u), static_cast<float>(std::acos(y) / kIcospherePi));
        }
    }
    out.indices->SetCount(static_cast<int>(faces.size()) * 3);
    int at = 0;
    for (const IcosahedraFace& face : faces) {
        for (int v : face.vertices)
            (*out.indices)[at++] = v;
    }
    if (out.bounds) {
        // The box of the full sphere, not of the vertices: at level 0 no vertex coordinate exceeds
        // about 0.85 * radius.
        out.bounds->min = Vector3(-radius, -radius, -radius);
        out.bounds->max = Vector3(radius, radius, radius);
    }
    if (out.triangleCount)
        *out.triangleCount = static_cast<int>(faces.size());
}

}  // namespace Mesh
}  // namespace Tovra
