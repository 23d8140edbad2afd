#pragma once
// The drawable form of one vertex buffer of an imported mesh for one
// material: interleaved vertices in the layout of the material's program, the
// index buffer and the box of the positions.
#include <cstdint>

#include "Geometry/BoundingBox.h"
#include "foundation/Array.h"
#include "Resource/ResourceFbxHandles.h"
#include "Resource/ResourceMaterial.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Renderer {
class ShaderProgram;
}
namespace Fbx {

class Mesh;

class FbxVBOMesh : public Context::ContextDeviceObject {
public:
    // The named inputs a build fills, in this order.
    enum Input {
        InputPosition,
        InputNormal,
        InputUV,
        InputUV2,
        InputUV3,
        InputUV4,
        InputTangent,
        InputDiffuse,
        InputEdgeNormal,
        InputWeight,
        InputPaletteIndex,
        InputCount
    };
    // From this many vertices on, indices are uploaded 32 bits wide.
    static constexpr int kWideIndexVertexCount = 32767;

    FbxVBOMesh();
    ~FbxVBOMesh() override;

    // Loads the material and the mesh, then builds buffer index of the mesh.
    bool Create(const FileIO::Path& materialPath, const FileIO::Path& meshPath, int32_t index);
    // False without material, mesh, program, or with an index past the mesh's buffers.
    bool Build();
    bool BindAttributes(Renderer::ShaderProgram* program, int vertexCount);
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;

    // The layout index of an input, -1 when the program lacks it.
    int32_t GetInputIndex(Input input) const { return inputs[input]; }
    Renderer::VertexBuffer& GetVertexBuffer() { return vertexBuffer; }
    const Geometry::BoundingBox& GetBounds() const { return bounds; }
    Resource::MaterialFile* GetMaterial() const { return material.GetMaterial(); }
    Mesh* GetMesh() const { return mesh.GetMesh(); }
    int32_t GetBufferIndex() const { return bufferIndex; }
    // Whether the buffer holds uploaded vertices.
    bool IsBuilt() const;

    // The triangles whose indices all name vertices of the buffer, 32 bits wide
    // from kWideIndexVertexCount vertices on, else 16 bits.
    static bool UploadIndices(Renderer::VertexBufferImpl& impl,
                              const DataCollection::Array<int32_t, const int32_t&>& indices, int vertexCount);

    // Loader of the context's pool: the built mesh, or null.
    static FbxVBOMesh* Load(const FileIO::Path& materialPath, const FileIO::Path& meshPath, int32_t index);
    static void InstallLoader();

private:
    Renderer::VertexBuffer vertexBuffer;
    Geometry::BoundingBox bounds;
    int32_t inputs[InputCount];
    Resource::ResourceMaterial material;
    Resource::ResourceFbxMesh mesh;
    int32_t bufferIndex = -1;
};

}  // namespace Fbx
}  // namespace Tovra
