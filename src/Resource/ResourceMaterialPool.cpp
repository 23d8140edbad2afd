/*
 * Makes the material pool and loads a material by Path through the installed loader; empty
 * relative text is refused with a message showing the full path.
 */
#include "Resource/ResourceMaterialPool.h"

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<MaterialFile, const Path&> ResourceMaterialPool::kind;

Context::ContextObject* ResourceMaterialPool::Create() {
    return new ResourceMaterialPool();
}

MaterialFile* ResourceMaterialPool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::MaterialFileError, path.GetFullPath().GetText());
        return nullptr;
    }
    // Null while no loader is installed.
    return kind.Load(path);
}

}  // namespace Resource
}  // namespace Tovra
