#pragma once
// The subdivided icosahedron: each level splits every triangle into four, the
// new vertices pushed out onto the sphere.
#include <cstdint>

#include "Resource/Mesh/MeshGenerators.h"

namespace Tovra {
namespace Geometry {

// An edge of the mesh being subdivided, registered once for both directions.
struct IcosahedraEdge {
    int32_t first = -1;
    int32_t second = -1;
    int32_t firstHalf = -1;   // the edge from first to the midpoint, once split
    int32_t secondHalf = -1;  // the edge from the midpoint to second, once split
    int32_t midpoint = -1;    // the vertex made when the edge is split
};

struct IcosahedraFace {
    int32_t edges[3] = {-1, -1, -1};
    int32_t vertices[3] = {-1, -1, -1};
    bool subdivided = false;
};

}  // namespace Geometry

namespace Mesh {

// Levels beyond this make millions of triangles from one short key text.
constexpr int kIcosphereMaxLevel = 8;

// 20 * 4^levels triangles and 10 * 4^levels + 2 vertices, with levels held to
// 0 ... kIcosphereMaxLevel.
void BuildIcosphereMesh(float radius, int levels, const MeshTargets& out);

}  // namespace Mesh
}  // namespace Tovra
