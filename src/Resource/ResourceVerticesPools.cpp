/*
 * Loads formatted vertex sets for two pools, one keyed by material file and mesh file, the other
 * by mesh file and material object. Both refuse an empty first path, have the loaders installed,
 * call their seam and log a null result before passing it on.
 */
#include "Resource/ResourceVerticesPools.h"

#include "Resource/ResourcePoolMessages.h"
#include "Resource/VerticesFormatted.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<VerticesFormatted, const Path&, const Path&> ResourceVerticesMaterialFilePool::kind;
ResourceLoaderSeam<VerticesFormatted, const Path&, MaterialFile*> ResourceVerticesMaterialPool::kind;

Context::ContextObject* ResourceVerticesMaterialFilePool::Create() {
    return new ResourceVerticesMaterialFilePool();
}

VerticesFormatted* ResourceVerticesMaterialFilePool::LoadResource(const Path& material, const Path& mesh) {
    // Only the material text is checked here; an empty mesh text goes on to the loader, and a null
    // from it is logged with both names.
    if (material.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::VerticesError, material.GetRelative().GetText());
        return nullptr;
    }
    // The built-in loaders, unless others were installed first.
    VerticesFormatted::InstallLoaders();
    VerticesFormatted* vertices = kind.Load(material, mesh);
    if (!vertices)
        LogPoolMessage(PoolMessage::VerticesCreateErrorPair, material.GetRelative().GetText(),
                       mesh.GetRelative().GetText());
    return vertices;
}

Context::ContextObject* ResourceVerticesMaterialPool::Create() {
    return new ResourceVerticesMaterialPool();
}

// The key order is reversed from the file pool: mesh first, then the material pointer, which
// reaches the loader unchecked.
VerticesFormatted* ResourceVerticesMaterialPool::LoadResource(const Path& mesh,
                                                              MaterialFile* const& material) {
    if (mesh.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::VerticesError, mesh.GetRelative().GetText());
        return nullptr;
    }
    VerticesFormatted::InstallLoaders();
    VerticesFormatted* vertices = kind.Load(mesh, material);
    if (!vertices)
        LogPoolMessage(PoolMessage::VerticesCreateError, mesh.GetRelative().GetText());
    return vertices;
}

}  // namespace Resource
}  // namespace Tovra
