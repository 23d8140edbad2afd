/*
 * Holds at most one mesh reference, taken from the shared pool and given back on reload or
 * destruction.
 */
#include "Resource/ResourceRawMesh.h"

#include "Resource/ResourceRawMeshPool.h"

namespace Tovra {
namespace Resource {

ResourceRawMesh::~ResourceRawMesh() {
    Release();
}

RawMesh* ResourceRawMesh::Load(const Path& path) {
    // If this was the last user, loading the same path again rebuilds the mesh.
    Release();
    if (path.GetRelative().GetLength() == 0)
        return nullptr;
    mesh = ResourceRawMeshPool::Instance()->Acquire(path);
    return mesh;
}

void ResourceRawMesh::Release() {
    if (mesh)
        ResourceRawMeshPool::Instance()->Release(mesh);
    mesh = nullptr;
    key = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
