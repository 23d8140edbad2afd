#pragma once
// The context's pools of imported-model objects: scenes, VBO meshes,
// animations and meshes. The objects belong to the model importer, which
// installs their loaders.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Fbx {
class SceneRoot;
class FbxVBOMesh;
class FbxAnimation;
class Mesh;
}  // namespace Fbx
namespace Resource {

class ResourceFbxPool : public ResourcePoolFile<Fbx::SceneRoot>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Loads the scene from the given file; the scene root is kept even when its load failed.
    static ResourceLoaderSeam<Fbx::SceneRoot, const Path&> kind;

    Fbx::SceneRoot* LoadResource(const Path& path) override;
    // The file a key loads: a leading "<tag>" of the file name only tells two
    // scene roots of one file apart.
    static Path FileToLoad(const Path& key);

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

class ResourceFbxVBOMeshPool : public ResourcePoolFilePairKey<Fbx::FbxVBOMesh>,
                               public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // (material Path, mesh Path, index): the built mesh, or null when building failed.
    static ResourceLoaderSeam<Fbx::FbxVBOMesh, const Path&, const Path&, int32_t> kind;

    Fbx::FbxVBOMesh* LoadResource(const Path& material, const Path& mesh, const int32_t& index) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

class ResourceFbxAnimationPool : public ResourcePoolFile<Fbx::FbxAnimation>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Kept whatever its load answered.
    static ResourceLoaderSeam<Fbx::FbxAnimation, const Path&> kind;

    Fbx::FbxAnimation* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

class ResourceFbxMeshPool : public ResourcePoolFile<Fbx::Mesh>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Kept whatever its load answered.
    static ResourceLoaderSeam<Fbx::Mesh, const Path&> kind;

    Fbx::Mesh* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
