#pragma once
// The "FbxNodeMesh" group: the mesh file of a mesh node, its optional own
// material, and the handles holding both.
#include "Component/PropertyGroup.h"
#include "Object/Fbx/FbxValueTypes.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/ResourceFbxHandles.h"
#include "Resource/ResourceMaterial.h"

namespace Tovra {
namespace Fbx {

class FbxNodeMesh;
class Mesh;

class PropertyFbxNodeMesh : public Component::PropertyGroup {
public:
    PropertyFbxNodeMesh();
    ~PropertyFbxNodeMesh() override;

    // Loads the mesh and the independent material the paths name.
    bool Apply() override;
    Mesh* GetMesh() const { return meshResource.GetMesh(); }
    // The mesh path to load: an aliased text as it is, a bare one next to the model file.
    bool ResolveMeshPath(FileIO::Path& out) const;

    FbxNodeMesh* node = nullptr;
    TypeFbxMesh fbxMeshFile;
    Resource::TypeMaterialFile independentMaterial;
    Resource::ResourceFbxMesh meshResource;
    Resource::ResourceMaterial materialResource;

private:
    static bool OnMeshPathChanged(void* context, Component::TypeBase* value);
};

}  // namespace Fbx
}  // namespace Tovra
