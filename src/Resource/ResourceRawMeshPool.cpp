#include "Resource/ResourceRawMeshPool.h"

#include "Resource/Mesh/RawMeshLoader.h"
#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<RawMesh, const Path&> ResourceRawMeshPool::kind;

ResourceRawMeshPool* ResourceRawMeshPool::Instance() {
    static ResourceRawMeshPool pool;
    return &pool;
}

ResourceRawMeshPool::~ResourceRawMeshPool() {
    // The pool outlives every context at exit; it is registered with none of them.
    context = nullptr;
}

RawMesh* ResourceRawMeshPool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::RawMeshError, path.GetRelative().GetText());
        return nullptr;
    }
    // The built-in loader, unless another one was installed first.
    RawMeshLoader::Install();
    return kind.Load(path);
}

}  // namespace Resource
}  // namespace Tovra
