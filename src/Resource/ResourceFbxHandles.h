#pragma once
// Handles on pooled imported-model objects: scenes, VBO meshes, animations, meshes.
#include <cstdint>

#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Fbx {
class SceneRoot;
class FbxVBOMesh;
class FbxAnimation;
class Mesh;
}  // namespace Fbx
namespace Resource {

using FileIO::Path;

class ResourceFbx : public Context::ContextObject {
public:
    ResourceFbx() {}
    ~ResourceFbx() override;
    Fbx::SceneRoot* Load(const Path& path);
    void Release();
    Fbx::SceneRoot* GetScene() const { return scene; }
    const Path* GetKey() const { return key; }

private:
    Fbx::SceneRoot* scene = nullptr;
    const Path* key = nullptr;
};

class ResourceFbxVBOMesh : public Context::ContextObject {
public:
    ResourceFbxVBOMesh() {}
    ~ResourceFbxVBOMesh() override;
    // Null, holding nothing, when either Path is empty or the build failed.
    Fbx::FbxVBOMesh* Load(const Path& material, const Path& mesh, int32_t index);
    void Release();
    Fbx::FbxVBOMesh* GetMesh() const { return mesh; }
    const Path* GetMaterialKey() const { return materialKey; }
    const Path* GetMeshKey() const { return meshKey; }
    const int32_t* GetIndexKey() const { return indexKey; }

private:
    Fbx::FbxVBOMesh* mesh = nullptr;
    const Path* materialKey = nullptr;
    const Path* meshKey = nullptr;
    const int32_t* indexKey = nullptr;
};

class ResourceFbxAnimation : public Context::ContextObject {
public:
    ResourceFbxAnimation() {}
    ~ResourceFbxAnimation() override;
    Fbx::FbxAnimation* Load(const Path& path);
    // Load, then for a non-empty Path one log line with its relative text, whatever the outcome.
    Fbx::FbxAnimation* Create(const Path& path);
    void Release();
    Fbx::FbxAnimation* GetAnimation() const { return animation; }
    const Path* GetKey() const { return key; }

private:
    Fbx::FbxAnimation* animation = nullptr;
    const Path* key = nullptr;
};

class ResourceFbxMesh : public Context::ContextObject {
public:
    ResourceFbxMesh() {}
    ~ResourceFbxMesh() override;
    Fbx::Mesh* Load(const Path& path);
    void Release();
    Fbx::Mesh* GetMesh() const { return mesh; }
    const Path* GetKey() const { return key; }

private:
    Fbx::Mesh* mesh = nullptr;
    const Path* key = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
