#pragma once
// Built-in shapes written straight into the streams of a raw mesh. Every
// generator overwrites the streams it is given; normals, texture coordinates
// and bounds may be left out. A triangle (a, b, c) is wound so that
// (b - a) x (c - a) points out of the solid (for the quad: towards -z).
#include <cstdint>

#include "foundation/Array.h"

namespace Tovra {
namespace Math3D {
class Vector2;
class Vector3;
}  // namespace Math3D
namespace Geometry {
class BoundingBox;
}
namespace FileIO {
class Path;
}
namespace Resource {
class RawMesh;
}
namespace Mesh {

using Math3D::Vector2;
using Math3D::Vector3;

struct MeshTargets {
    DataCollection::Array<Vector3>* positions = nullptr;
    DataCollection::Array<int32_t, int32_t>* indices = nullptr;
    DataCollection::Array<Vector3>* normals = nullptr;  // optional
    DataCollection::Array<Vector2>* uvs = nullptr;      // optional
    Geometry::BoundingBox* bounds = nullptr;            // optional
    int32_t* triangleCount = nullptr;

    // Positions, 32-bit indices, normals, texture coordinates, bounds and
    // primitive count of the mesh.
    static MeshTargets Of(Resource::RawMesh& mesh);
};

void BuildCubeMesh(float width, float height, float depth, const MeshTargets& out);
// 32 segments around the y axis, 194 vertices, 128 triangles.
void BuildCylinderMesh(float radius, float height, const MeshTargets& out);
// The teapot primitive has no geometry of its own: it is the cylinder; the
// model file is not read.
void BuildTeapotMesh(float radius, float height, const FileIO::Path& model, const MeshTargets& out);
// Bounds of the sphere's divisions: fewer divide by zero or give no solid,
// more only cost memory and time (the key text comes from scene files).
constexpr int kSphereMinSegments = 3;
constexpr int kSphereMinBands = 2;
constexpr int kSphereMaxDivisions = 256;

// A latitude-longitude sphere of (segments + 1) x (bands + 1) vertices, the
// divisions raised or lowered into their bounds first. Without rectangular the
// odd rings are turned by half a segment.
void BuildSphereMesh(float radius, int segments, int bands, bool rectangular, const MeshTargets& out);
// The unit quad of the xy plane, no normals.
void BuildQuadMesh(const MeshTargets& out);

}  // namespace Mesh
}  // namespace Tovra
