/*
 * Loads a model and keeps the animations, meshes and materials it names loaded through handles.
 * LoadFile reads the record, then AcquireResources resolves each listed text to a path and fills
 * the handle with the same index. The lookups go by these indices, so a text that is refused or
 * empty still takes up a slot. They answer null where an index or a resource is missing.
 */
#include "Object/Fbx/Base/FbxSceneRoot.h"

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Fbx {

namespace {

template <class Handle>
void Resize(DataCollection::InstanceArray<Handle*>& handles, int count) {
    // Surplus handles go from the end and new ones join there, so the others keep their index: 5
    // handles for 3 texts lose numbers 4 and 3.
    while (handles.GetCount() > count)
        handles.RemoveAt(handles.GetCount() - 1);
    while (handles.GetCount() < count)
        handles.Add(new Handle());
}

// Runs load(handle, path) for each listed text; a refused or empty text leaves its handle empty.
template <class Handle, class Load>
void Acquire(const SceneRoot& scene, const StringList& texts, DataCollection::InstanceArray<Handle*>& handles,
             Load load) {
    Resize(handles, texts.GetCount());
    for (int i = 0; i < texts.GetCount(); ++i) {
        FileIO::Path path;
        if (scene.ResolveListedPath(texts[i], path)) {
            load(*handles[i], path);
        } else {
            handles[i]->Release();
        }
    }
}

}  // namespace

SceneRoot::SceneRoot() {}

SceneRoot::~SceneRoot() {
    materials.Clear();
    meshes.Clear();
    animations.Clear();
    defaultAnimation.Release();
}

bool SceneRoot::LoadFile(const FileIO::Path& path) {
    const bool loaded = LoadFromPath(path);
    AcquireResources();
    return loaded;
}

bool SceneRoot::ResolveListedPath(const String& text, FileIO::Path& out) const {
    // Emptied first and filled last, so a refusal hands back an empty path. An empty text is no
    // refusal: it answers true with the path empty and logs nothing.
    out = FileIO::Path();
    if (!text.IsNotEmpty())
        return true;
    FileIO::Path path;
    if (text.GetText()[0] == '$') {
        path.SetText(text.GetText());
    } else {
        path.SetRelativeToPath(&GetOwnFolder(), text.GetText());
        // A path that stays tied to this scene root's folder would dangle in
        // a pool key that outlives it: outside the project it is kept whole.
        if (!path.ApplyBestAlias(BasicType::InternString("project")))
            path = FileIO::Path(path.GetFullPath().GetText());
    }
    // Tested on the resolved path, since a relative text shows where it leads only once it is
    // joined to the model's folder.
    if (!Resource::IsInsideRegisteredFolders(path)) {
        Debugger::Debugger::Instance()->LogFiltered(
            Debugger::LogResourceLoadError, "Fbx::SceneRoot  %s refused: outside the project's folders",
            text.GetText());
        return false;
    }
    out = path;
    return true;
}

void SceneRoot::AcquireResources() {
    Acquire(*this, animationPaths, animations,
            [](Resource::ResourceFbxAnimation& handle, const FileIO::Path& path) { handle.Create(path); });
    Acquire(*this, materialPaths, materials,
            [](Resource::ResourceMaterial& handle, const FileIO::Path& path) { handle.Load(path); });
    Acquire(*this, meshPaths, meshes,
            [](Resource::ResourceFbxMesh& handle, const FileIO::Path& path) { handle.Load(path); });
}

// An index that is neither kDefaultAnimation nor within the array, such as -1, gives null.
NodeAnimationStack* SceneRoot::FindNodeAnimation(int32_t nodeId, const char* nodeName,
                                                 int32_t animationIndex) const {
    const FbxAnimation* animation = nullptr;
    if (animationIndex == kDefaultAnimation) {
        animation = defaultAnimation.GetAnimation();
    } else if (animationIndex >= 0 && animationIndex < animations.GetCount()) {
        animation = animations[animationIndex]->GetAnimation();
    }
    if (!animation)
        return nullptr;
    // Names win over ids: when the animation has a name table, a name it lacks is not looked up by
    // id.
    if (animation->stacksByName)
        return animation->stacksByName->Find(nodeName);
    if (animation->stacksById)
        return animation->stacksById->Find(nodeId);
    return nullptr;
}

Resource::MaterialFile* SceneRoot::GetMaterial(int32_t index) const {
    if (index < 0 || index >= materials.GetCount())
        return nullptr;
    return materials[index]->GetMaterial();
}

}  // namespace Fbx
}  // namespace Tovra
