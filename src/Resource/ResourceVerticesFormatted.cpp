#include "Resource/ResourceVerticesFormatted.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceVerticesPools.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceVerticesFormatted::~ResourceVerticesFormatted() {
    Release();
}

// Both loads take the new set before giving back the one held: asked for the set it holds again (a
// group applied once more), the handle keeps it, with whatever was set on its material since, instead
// of dropping the last reference and reading the files anew.
VerticesFormatted* ResourceVerticesFormatted::LoadFiles(const Path& material, const Path& mesh) {
    VerticesFormatted* taken = nullptr;
    const Path* takenMaterial = nullptr;
    const Path* takenMesh = nullptr;
    if (material.GetRelative().GetLength() > 0 && mesh.GetRelative().GetLength() > 0) {
        if (auto* pool =
                PoolOfContext<ResourceVerticesMaterialFilePool>(*this, ContextImpl::VerticesMaterialFilePool))
            taken = pool->Acquire(material, mesh, &takenMaterial, &takenMesh);
    }
    Release();
    vertices = taken;
    materialKey = takenMaterial;
    meshKey = takenMesh;
    pooled = vertices != nullptr;
    return vertices;
}

VerticesFormatted* ResourceVerticesFormatted::LoadWithMaterial(MaterialFile* material, const Path& mesh) {
    VerticesFormatted* taken = nullptr;
    const Path* takenMesh = nullptr;
    MaterialFile* const* takenMaterial = nullptr;
    if (mesh.GetRelative().GetLength() > 0) {
        if (auto* pool =
                PoolOfContext<ResourceVerticesMaterialPool>(*this, ContextImpl::VerticesMaterialPool))
            taken = pool->Acquire(mesh, material, &takenMesh, &takenMaterial);
    }
    Release();
    vertices = taken;
    meshKey = takenMesh;
    materialObjectKey = takenMaterial;
    pooled = vertices != nullptr;
    return vertices;
}

void ResourceVerticesFormatted::Hold(VerticesFormatted* set) {
    Release();
    vertices = set;
}

void ResourceVerticesFormatted::Release() {
    if (vertices && pooled) {
        // Offered to both pools; the one whose record holds the set takes it.
        auto* byFile =
            PoolOfContext<ResourceVerticesMaterialFilePool>(*this, ContextImpl::VerticesMaterialFilePool);
        auto* byObject =
            PoolOfContext<ResourceVerticesMaterialPool>(*this, ContextImpl::VerticesMaterialPool);
        if (!(byFile && byFile->Release(vertices)) && byObject)
            byObject->Release(vertices);
    }
    vertices = nullptr;
    pooled = false;
    materialKey = nullptr;
    meshKey = nullptr;
    materialObjectKey = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
