#pragma once
// The context's two pools of formatted vertex sets: by material file and mesh
// file, and by material object and mesh file.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class MaterialFile;
class VerticesFormatted;

class ResourceVerticesMaterialFilePool : public ResourcePoolFilePair<VerticesFormatted>,
                                         public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // (material Path, mesh Path): the set, or null when it could not be made.
    static ResourceLoaderSeam<VerticesFormatted, const Path&, const Path&> kind;

    VerticesFormatted* LoadResource(const Path& material, const Path& mesh) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

class ResourceVerticesMaterialPool : public ResourcePoolFileKey<VerticesFormatted, MaterialFile*>,
                                     public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // (mesh Path, material): the set, or null when it could not be made.
    static ResourceLoaderSeam<VerticesFormatted, const Path&, MaterialFile*> kind;

    VerticesFormatted* LoadResource(const Path& mesh, MaterialFile* const& material) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
