#pragma once
// The context's texture and atlas pools, keyed by the image or atlas Path.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class Texture;
class Atlas;

class ResourceTexturePool : public ResourcePoolFile<Texture>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Makes and loads the texture; a failed load deletes it and answers null.
    static ResourceLoaderSeam<Texture, const Path&> kind;

    Texture* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

class ResourceAtlasPool : public ResourcePoolFile<Atlas>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Makes and loads the atlas; a failed load deletes it and answers null.
    static ResourceLoaderSeam<Atlas, const Path&> kind;

    Atlas* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
