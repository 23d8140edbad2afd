#pragma once
// The converted geometry of one imported mesh (".fmesh"): one vertex buffer per
// material group, the per-node matrices the mesh node skins with, and records
// carried from load to save.
#include <cstdint>

#include "Geometry/BoundingBox.h"
#include "Object/Fbx/Base/FbxGeometry.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "foundation/ArchiveTarget.h"

namespace Tovra {
namespace Fbx {

class MaterialMapping {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    int32_t first = 0;
    int32_t second = 0;
};

class Mesh : public FileIO::ArchiveTarget {
public:
    static constexpr int32_t kVersion = 2;

    Mesh();
    ~Mesh() override;

    // Writes version 2 with every field.
    bool Save(FileIO::Archive& ar) override;
    // False at a newer version or at the first damaged inner record; what was read before it stays.
    bool Load(FileIO::Archive& ar) override;
    int GetSkinLinkCount() const { return skinLinks.GetCount(); }

    DataCollection::InstanceArray<MaterialMapping*> materialMappings;
    DataCollection::InstanceArray<GeometrySkinLink*> skinLinks;
    DataCollection::Array<Math3D::Matrix, const Math3D::Matrix&> nodeMatrices1;
    DataCollection::Array<Math3D::Matrix, const Math3D::Matrix&> nodeMatrices2;
    DataCollection::InstanceArray<MeshVertexBuffer*> vertexBuffers;
    DataCollection::Array<int32_t, const int32_t&> materialIndices;
    Geometry::BoundingBox box;
    DataCollection::InstanceArray<EdgeVisiblity*> edgeVisibility;
    DataCollection::InstanceArray<PolygonGroupElement*> polygonGroups;
    float storedVector[4] = {0, 0, 0, 1};
};

}  // namespace Fbx
}  // namespace Tovra
