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
    // The loaders fail without a word: a misspelt or unreadable file is named
    // here (a pool with no loader installed stays quiet).
    Texture* loaded = kind.Load(path);
    if (!loaded && kind.IsInstalled())
        LogPoolMessage(PoolMessage::TextureFileOpenError, path.GetWindowsPath().GetText());
    return loaded;
}

Context::ContextObject* ResourceAtlasPool::Create() {
    return new ResourceAtlasPool();
}

Atlas* ResourceAtlasPool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::TextureFileOpenError, path.GetRelative().GetText());
        return nullptr;
    }
    // The loaders fail without a word: a misspelt or unreadable file is named
    // here (a pool with no loader installed stays quiet).
    Atlas* loaded = kind.Load(path);
    if (!loaded && kind.IsInstalled())
        LogPoolMessage(PoolMessage::TextureFileOpenError, path.GetWindowsPath().GetText());
    return loaded;
}

}  // namespace Resource
}  // namespace Tovra
