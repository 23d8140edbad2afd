#pragma once
// The "FbxFile" group: the model path and the handle on the shared model it names.
#include "Component/PropertyGroup.h"
#include "Object/Fbx/FbxValueTypes.h"
#include "Resource/ResourceFbxHandles.h"

namespace Tovra {
namespace Fbx {

class SceneRoot;

class PropertyFbxFile : public Component::PropertyGroup {
public:
    PropertyFbxFile();
    ~PropertyFbxFile() override;

    // Acquires the model of the path (none when the pool cannot load it).
    bool Apply() override;
    SceneRoot* GetModel() const { return resource.GetScene(); }

    TypeFbxFile fbxFile;
    Resource::ResourceFbx resource;

private:
    static bool OnPathChanged(void* context, Component::TypeBase* value);
};

}  // namespace Fbx
}  // namespace Tovra
