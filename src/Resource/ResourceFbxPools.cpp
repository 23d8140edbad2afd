/*
 * Supplies the four pools of imported-model objects with their load step. Each LoadResource first
 * refuses keys without relative text, logging a Windows path, and passes the rest to the loader
 * installed in that pool's static kind. The result is null both for a refused key and while no
 * loader is installed. Scene keys alone are rewritten on the way, by FileToLoad.
 */
#include "Resource/ResourceFbxPools.h"

#include <cstring>

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<Fbx::SceneRoot, const Path&> ResourceFbxPool::kind;
ResourceLoaderSeam<Fbx::FbxVBOMesh, const Path&, const Path&, int32_t> ResourceFbxVBOMeshPool::kind;
ResourceLoaderSeam<Fbx::FbxAnimation, const Path&> ResourceFbxAnimationPool::kind;
ResourceLoaderSeam<Fbx::Mesh, const Path&> ResourceFbxMeshPool::kind;

namespace {

// True means the key was refused and the message already logged, so callers just return null.
bool HasNoRelativeText(const Path& path, const ResourcePoolMessage& message) {
    if (path.GetRelative().GetLength() > 0)
        return false;
    LogPoolMessage(message, path.GetWindowsPath().GetText());
    return true;
}

}  // namespace

Context::ContextObject* ResourceFbxPool::Create() {
    return new ResourceFbxPool();
}

// For a file name "<2>car.fbx" the text after '>' is joined to the folder, giving car.fbx; without
// a '>', as in "<car.fbx", only the '<' is dropped.
Path ResourceFbxPool::FileToLoad(const Path& key) {
    const String name = key.GetFileName();
    const char* text = name.GetText();
    if (text[0] != '<')
        return key;
    const char* close = std::strchr(text, '>');
    return key.GetFolder().ConcatText(close ? close + 1 : text + 1);
}

Fbx::SceneRoot* ResourceFbxPool::LoadResource(const Path& path) {
    if (HasNoRelativeText(path, PoolMessage::FbxSceneError))
        return nullptr;
    // Only the loader gets the stripped path; the key itself keeps its tag.
    return kind.Load(FileToLoad(path));
}

Context::ContextObject* ResourceFbxVBOMeshPool::Create() {
    return new ResourceFbxVBOMeshPool();
}

Fbx::FbxVBOMesh* ResourceFbxVBOMeshPool::LoadResource(const Path& material, const Path& mesh,
                                                      const int32_t& index) {
    // Checked first, so two empty Paths log one message.
    if (mesh.GetRelative().GetLength() == 0) {
        // Only the material Path is printed, as for an empty material Path.
        LogPoolMessage(PoolMessage::FbxVBOMeshError, material.GetWindowsPath().GetText());
        return nullptr;
    }
    if (HasNoRelativeText(material, PoolMessage::FbxVBOMeshError))
        return nullptr;
    return kind.Load(material, mesh, index);
}

Context::ContextObject* ResourceFbxAnimationPool::Create() {
    return new ResourceFbxAnimationPool();
}

Fbx::FbxAnimation* ResourceFbxAnimationPool::LoadResource(const Path& path) {
    if (HasNoRelativeText(path, PoolMessage::FbxAnimationError))
        return nullptr;
    return kind.Load(path);
}

Context::ContextObject* ResourceFbxMeshPool::Create() {
    return new ResourceFbxMeshPool();
}

Fbx::Mesh* ResourceFbxMeshPool::LoadResource(const Path& path) {
    if (HasNoRelativeText(path, PoolMessage::FbxMeshError))
        return nullptr;
    return kind.Load(path);
}

}  // namespace Resource
}  // namespace Tovra
