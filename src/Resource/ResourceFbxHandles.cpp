/*
 * Lends scenes, VBO meshes, animations and meshes of imported models from the pools of the
 * handle's context. A handle holds one object with pointers to its pool keys, and gives it back on
 * Release, on destruction or when another is loaded. The single-Path handles go through
 * AcquireByPath and ReleaseToPool; the VBO mesh, keyed by two Paths and an index, talks to its
 * pool directly. Without a context or pool, loading yields null and releasing only clears the
 * handle.
 */
#include "Resource/ResourceFbxHandles.h"

#include "Resource/ResourceFbxPools.h"
#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceFbx::~ResourceFbx() {
    Release();
}

// Each Load acquires the new resource before it gives the old one back: loading the path it
// already holds keeps the pool's count above zero, so the file is not deleted and read again.
Fbx::SceneRoot* ResourceFbx::Load(const Path& path) {
    Fbx::SceneRoot* previous = scene;
    // Saved now because AcquireByPath nulls key before it looks anything up.
    const Path* previousKey = key;
    scene = AcquireByPath<ResourceFbxPool, Fbx::SceneRoot>(*this, ContextImpl::FbxPool, path, &key);
    // The locals are passed because ReleaseToPool nulls both arguments; scene and key already
    // describe the new resource.
    ReleaseToPool<ResourceFbxPool>(*this, ContextImpl::FbxPool, previous, previousKey);
    return scene;
}

void ResourceFbx::Release() {
    ReleaseToPool<ResourceFbxPool>(*this, ContextImpl::FbxPool, scene, key);
}

ResourceFbxVBOMesh::~ResourceFbxVBOMesh() {
    Release();
}

Fbx::FbxVBOMesh* ResourceFbxVBOMesh::Load(const Path& material, const Path& meshPath, int32_t index) {
    // Here the old mesh goes back before the new one is acquired, so a refused Path also leaves
    // nothing held.
    Release();
    if (material.GetRelative().GetLength() == 0 || meshPath.GetRelative().GetLength() == 0)
        return nullptr;
    if (auto* pool = PoolOfContext<ResourceFbxVBOMeshPool>(*this, ContextImpl::FbxVBOMeshPool))
        mesh = pool->Acquire(material, meshPath, index, &materialKey, &meshKey, &indexKey);
    return mesh;
}

void ResourceFbxVBOMesh::Release() {
    if (mesh) {
        if (auto* pool = PoolOfContext<ResourceFbxVBOMeshPool>(*this, ContextImpl::FbxVBOMeshPool))
            pool->Release(mesh);
    }
    // Cleared even when the pool is gone, so a second Release does nothing.
    mesh = nullptr;
    materialKey = nullptr;
    meshKey = nullptr;
    indexKey = nullptr;
}

ResourceFbxAnimation::~ResourceFbxAnimation() {
    Release();
}

Fbx::FbxAnimation* ResourceFbxAnimation::Load(const Path& path) {
    Fbx::FbxAnimation* previous = animation;
    const Path* previousKey = key;
    animation = AcquireByPath<ResourceFbxAnimationPool, Fbx::FbxAnimation>(
        *this, ContextImpl::FbxAnimationPool, path, &key);
    // When nothing was held before, previous is null and no pool is touched.
    ReleaseToPool<ResourceFbxAnimationPool>(*this, ContextImpl::FbxAnimationPool, previous, previousKey);
    return animation;
}

Fbx::FbxAnimation* ResourceFbxAnimation::Create(const Path& path) {
    Load(path);
    // An empty Path leaves the handle empty without a word.
    if (path.GetRelative().GetLength() > 0)
        LogPoolMessage(PoolMessage::FbxAnimationCreate, path.GetRelative().GetText());
    return animation;
}

void ResourceFbxAnimation::Release() {
    ReleaseToPool<ResourceFbxAnimationPool>(*this, ContextImpl::FbxAnimationPool, animation, key);
}

ResourceFbxMesh::~ResourceFbxMesh() {
    Release();
}

Fbx::Mesh* ResourceFbxMesh::Load(const Path& path) {
    Fbx::Mesh* previous = mesh;
    const Path* previousKey = key;
    mesh = AcquireByPath<ResourceFbxMeshPool, Fbx::Mesh>(*this, ContextImpl::FbxMeshPool, path, &key);
    ReleaseToPool<ResourceFbxMeshPool>(*this, ContextImpl::FbxMeshPool, previous, previousKey);
    return mesh;
}

void ResourceFbxMesh::Release() {
    ReleaseToPool<ResourceFbxMeshPool>(*this, ContextImpl::FbxMeshPool, mesh, key);
}

}  // namespace Resource
}  // namespace Tovra
