#pragma once
// The "Animation Files" group: per animation of the model its file and clip
// settings, rebuilt from the model whenever the model component changes.
// Edits are written back into the model's ".ffbx".
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Object/Fbx/FbxValueTypes.h"

namespace Tovra {
namespace Fbx {

class SceneRoot;

class PropertyFbxAnimationList : public Component::PropertyGroup {
public:
    PropertyFbxAnimationList();
    ~PropertyFbxAnimationList() override;

    // Four properties per animation: "Animation File %02d", "Use Clip", "Clip Begin", "Clip End".
    bool Rebuild(SceneRoot* model);

    SceneRoot* model = nullptr;

private:
    void DeleteValues();
    static bool OnFileEdited(void* context, Component::TypeBase* value);
    static bool OnUseClipEdited(void* context, Component::TypeBase* value);
    static bool OnClipBeginEdited(void* context, Component::TypeBase* value);
    static bool OnClipEndEdited(void* context, Component::TypeBase* value);

    std::vector<std::unique_ptr<TypeAnimationFile>> files;
    std::vector<std::unique_ptr<Component::TypeBase>> clipValues;
};

}  // namespace Fbx
}  // namespace Tovra
