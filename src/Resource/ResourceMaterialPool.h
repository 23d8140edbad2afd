#pragma once
// The context's material pool: one MaterialFile per material Path.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class MaterialFile;

class ResourceMaterialPool : public ResourcePoolFile<MaterialFile>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Makes the material, reads it from the Path and runs its post-load step; a
    // missing or unreadable file still gives a material with default values.
    static ResourceLoaderSeam<MaterialFile, const Path&> kind;

    MaterialFile* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
