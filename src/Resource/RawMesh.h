#pragma once
// The engine's CPU-side triangle mesh: separate streams per vertex attribute,
// triangle indices and a bounding box. Generated primitives and STL files become
// raw meshes; formatted vertex sets interleave them for the GPU.
#include <cstdint>

#include "Geometry/BoundingBox.h"
#include "foundation/Array.h"
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

class RawMesh : public Context::ContextObject {
public:
    RawMesh();
    ~RawMesh() override;

    // Tangents from the second texture coordinate of each triangle corner,
    // averaged across vertices that duplicate one another. False when the mesh
    // has no positions or no triangles; true at once when every vertex already
    // has its tangent.
    bool RebuildTangentSpace();

    // The number of triangle indices in force: the 32-bit ones when there are any.
    int GetIndexCount() const {
        return indices32.GetCount() > 0 ? indices32.GetCount() : indices16.GetCount();
    }
    int GetIndex(int i) const { return indices32.GetCount() > 0 ? indices32[i] : indices16[i]; }

    DataCollection::Array<Vector3> positions;
    DataCollection::Array<Vector3> normals;
    DataCollection::Array<Vector3> tangents;
    DataCollection::Array<Vector2> uvs;
    DataCollection::Array<uint16_t, uint16_t> indices16;
    DataCollection::Array<int32_t, int32_t> indices32;
    DataCollection::Array<Color> colours;
    Geometry::BoundingBox bounds;
    int32_t primitiveCount = 0;
    int32_t topology = 2;  // a triangle list
};

}  // namespace Resource
}  // namespace Tovra
