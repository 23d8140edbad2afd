#pragma once
// A drawable piece of geometry: a raw mesh, a material and a GPU vertex buffer
// laid out for the vertex inputs of the material's shader program. Rigid meshes
// share their sets through the context's two vertex pools; the GUI and the
// particles keep sets of their own and rebuild them when their geometry changes.
#include "Resource/ResourceMaterial.h"
#include "Resource/ResourceRawMesh.h"
#include "foundation/Path.h"
#include "render/ContextObject.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Resource {

class MaterialFile;
class RawMesh;

class VerticesFormatted : public Context::ContextObject {
public:
    VerticesFormatted();
    ~VerticesFormatted() override;

    // Raw mesh and material from their pools, then Rebuild; the Paths are kept on success.
    bool LoadFiles(const Path& materialPath, const Path& meshPath);
    // Raw mesh from its pool, the material attached unpooled, then Rebuild.
    bool LoadWithMaterial(MaterialFile* materialObject, const Path& meshPath);
    // Lays the buffer out for the material's program on first use, writes the
    // mesh's streams into the attributes the program declares ("Position",
    // "Normal", "Tangent", "UV", "Diffuse") and uploads. A stream whose length
    // differs from the number of positions is written as zeros. False without
    // mesh, material or program.
    bool Rebuild();

    // The loaders of the two vertex pools, unless others are installed there.
    static void InstallLoaders();

    ResourceRawMesh mesh;
    ResourceMaterial material;
    Renderer::VertexBuffer buffer;
    Path materialPath;
    Path meshPath;

private:
    // Writes the mesh's vertices and indices into a buffer laid out for the material's program.
    static bool RebuildInto(const RawMesh& mesh, Renderer::VertexBufferImpl& impl);
};

}  // namespace Resource
}  // namespace Tovra
