#pragma once
// The process-wide raw-mesh pool, keyed by a mesh file Path or a primitive text.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class RawMesh;

class ResourceRawMeshPool : public ResourcePoolFile<RawMesh>, public Context::ContextObject {
public:
    // Made on the first call, bound to the context current then; lives until exit.
    static ResourceRawMeshPool* Instance();
    // Builds the primitive or reads the mesh file; null when neither works.
    static ResourceLoaderSeam<RawMesh, const Path&> kind;

    ~ResourceRawMeshPool() override;
    RawMesh* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
