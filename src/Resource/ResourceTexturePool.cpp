#include "Resource/ResourceTexturePool.h"

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<Texture, const Path&> ResourceTexturePool::kind;
ResourceLoaderSeam<Atlas, const Path&> ResourceAtlasPool::kind;

Context::ContextObject* ResourceTexturePool::Create() {
    return new ResourceTexturePool();
}

Texture* ResourceTexturePool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::TextureFileOpenError, path.GetRelative().GetText());
        return nullptr;
    }
    return kind.Load(path);
}

Context::ContextObject* ResourceAtlasPool::Create() {
    return new ResourceAtlasPool();
}

Atlas* ResourceAtlasPool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::TextureFileOpenError, path.GetRelative().GetText());
        return nullptr;
    }
    return kind.Load(path);
}

}  // namespace Resource
}  // namespace Tovra
