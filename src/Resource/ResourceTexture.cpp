#include "Resource/ResourceTexture.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceTexturePool.h"
#include "Resource/Texture/Base/Texture.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceAtlas::~ResourceAtlas() {
    Release();
}

bool ResourceAtlas::Load(const Path& path) {
    Release();
    atlas = AcquireByPath<ResourceAtlasPool, Atlas>(*this, ContextImpl::AtlasPool, path, &key);
    return atlas != nullptr;
}

void ResourceAtlas::Release() {
    ReleaseToPool<ResourceAtlasPool>(*this, ContextImpl::AtlasPool, atlas, key);
}

ResourceTexture::~ResourceTexture() {
    Release();
}

bool ResourceTexture::Load(const Path& path) {
    // Given its own file again (a value set before a holder's set-up and again at it), unchanged
    // since it was decoded, the texture stays: a large picture is not decoded twice.
    if (texture && key && ComparePoolPaths(*key, path) == 0 && texture->IsFileUnchanged())
        return true;
    Release();
    const String extension = path.GetExtension();
    if (extension.IsSameText("xml") || extension.IsSameText("fatlas"))
        return atlas.Load(path);
    texture = AcquireByPath<ResourceTexturePool, Texture>(*this, ContextImpl::TexturePool, path, &key);
    return texture != nullptr;
}

void ResourceTexture::Release() {
    ReleaseToPool<ResourceTexturePool>(*this, ContextImpl::TexturePool, texture, key);
    atlas.Release();
}

}  // namespace Resource
}  // namespace Tovra
