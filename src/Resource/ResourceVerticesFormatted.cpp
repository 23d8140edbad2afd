#include "Resource/ResourceVerticesFormatted.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceVerticesPools.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceVerticesFormatted::~ResourceVerticesFormatted() {
    Release();
}

VerticesFormatted* ResourceVerticesFormatted::LoadFiles(const Path& material, const Path& mesh) {
    Release();
    if (material.GetRelative().GetLength() == 0 || mesh.GetRelative().GetLength() == 0)
        return nullptr;
    if (auto* pool =
            PoolOfContext<ResourceVerticesMaterialFilePool>(*this, ContextImpl::VerticesMaterialFilePool))
        vertices = pool->Acquire(material, mesh, &materialKey, &meshKey);
    pooled = vertices != nullptr;
    return vertices;
}

VerticesFormatted* ResourceVerticesFormatted::LoadWithMaterial(MaterialFile* material, const Path& mesh) {
    Release();
    if (mesh.GetRelative().GetLength() == 0)
        return nullptr;
    if (auto* pool = PoolOfContext<ResourceVerticesMaterialPool>(*this, ContextImpl::VerticesMaterialPool))
        vertices = pool->Acquire(mesh, material, &meshKey, &materialObjectKey);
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
