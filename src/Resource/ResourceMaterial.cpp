/*
 * Holds one material, either borrowed from the context's material pool by Load or merely pointed
 * at by Attach. The pooled flag tells Release which: a pooled material goes back to its pool, an
 * attached one is just forgotten. The hooks in materialKind are optional and skipped when null.
 */
#include "Resource/ResourceMaterial.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceMaterialPool.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceMaterial::MaterialKind ResourceMaterial::materialKind;

ResourceMaterial::~ResourceMaterial() {
    Release();
}

MaterialFile* ResourceMaterial::Load(const Path& path) {
    Release();
    material =
        AcquireByPath<ResourceMaterialPool, MaterialFile>(*this, ContextImpl::MaterialPool, path, &key);
    // Release already cleared pooled, so a failed load leaves an empty handle.
    if (!material)
        return nullptr;
    pooled = true;
    if (materialKind.setFilePath)
        materialKind.setFilePath(material, path);
    return material;
}

MaterialFile* ResourceMaterial::Attach(MaterialFile* attached) {
    Release();
    material = attached;
    if (material && materialKind.onLoaded)
        materialKind.onLoaded(material);
    return material;
}

void ResourceMaterial::Release() {
    if (pooled) {
        // Without a material pool (the context destroyed it already) only clear.
        ReleaseToPool<ResourceMaterialPool>(*this, ContextImpl::MaterialPool, material, key);
    }
    pooled = false;
    material = nullptr;
    key = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
