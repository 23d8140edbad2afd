#include "Resource/ResourceTexturePool.h"

#include "Resource/ResourcePoolMessages.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Resource {

namespace {

// A file the file layer or its reader refused (a FIFO, a picture bomb) is told about there
// already; any other failure once for the file, however often it is tried.
void LogOpenFailure(const Path& path) {
    const BasicType::String full = path.GetWindowsPath();
    if (!FileIO::Os::RefusalTold(full.GetText()) &&
        FileIO::Os::FirstRefusal(full.GetText(), PoolMessage::TextureFileOpenError.text))
        LogPoolMessage(PoolMessage::TextureFileOpenError, full.GetText());
}

}  // namespace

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
        LogOpenFailure(path);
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
        LogOpenFailure(path);
    return loaded;
}

}  // namespace Resource
}  // namespace Tovra
