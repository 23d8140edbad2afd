#pragma once
// A loaded model: the stored scene root plus one resource handle per listed
// animation, mesh and material path, so that everything a model names stays
// loaded while the model is. Shared through the scene pool.
#include <cstdint>

#include "Object/Fbx/Base/FbxSceneRootRecord.h"
#include "Resource/ResourceFbxHandles.h"
#include "Resource/ResourceMaterial.h"

namespace Tovra {
namespace Resource {
class MaterialFile;
}
namespace Fbx {

class NodeAnimationStack;

class SceneRoot : public SceneRootRecord {
public:
    // The animation index that selects the default-animation handle.
    static constexpr int32_t kDefaultAnimation = -2;

    SceneRoot();
    ~SceneRoot() override;

    // Loads the file, then acquires what its lists name. Answers whether the
    // file was read whole; the handles are acquired either way.
    bool LoadFile(const FileIO::Path& path);
    // (Re)builds the three handle arrays from the path lists: animations, materials, meshes.
    void AcquireResources();
    // The path a list text names: "$alias/..." as written, any other text
    // relative to the model's folder. False, with the path left empty, when it
    // leads outside the engine's and the project's folders.
    bool ResolveListedPath(const String& text, FileIO::Path& out) const;

    NodeAnimationStack* FindNodeAnimation(int32_t nodeId, const char* nodeName, int32_t animationIndex) const;
    Resource::MaterialFile* GetMaterial(int32_t index) const;

    DataCollection::InstanceArray<Resource::ResourceFbxAnimation*> animations;
    Resource::ResourceFbxAnimation defaultAnimation;
    DataCollection::InstanceArray<Resource::ResourceFbxMesh*> meshes;
    DataCollection::InstanceArray<Resource::ResourceMaterial*> materials;
};

}  // namespace Fbx
}  // namespace Tovra
