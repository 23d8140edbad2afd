/*
 * Loads the mesh and the optional own material of a mesh node from two path properties.
 * ResolveMeshPath turns the mesh path into a loadable one, and a bare path resolves only once node
 * is set and has a model. Apply loads or releases both handles, while an edit of the mesh path
 * reloads the mesh alone.
 */
#include "Object/Fbx/PropertyFbxNodeMesh.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

namespace {
Component::PropertyDefault nodeMeshDefaults;
}

PropertyFbxNodeMesh::PropertyFbxNodeMesh() {
    name = BasicType::InternString("FbxNodeMesh");
    key = -1;
    AddProperty(new Component::Property("FbxMeshFile", "", "", &fbxMeshFile, 0, 0, "FbxMeshFile"));
    AddProperty(new Component::Property("IndependentMaterial", "", "", &independentMaterial, 0, 0,
                                        "IndependentMaterial"));
    if (nodeMeshDefaults.IsEmpty())
        BuildDefaults(nodeMeshDefaults);
    defaults = &nodeMeshDefaults;
    fbxMeshFile.changed.Add(this, &OnMeshPathChanged);
}

PropertyFbxNodeMesh::~PropertyFbxNodeMesh() {
    // The listener carries this object as its context, so it has to go before the object does.
    fbxMeshFile.changed.Remove(this);
    materialResource.Release();
    meshResource.Release();
}

bool PropertyFbxNodeMesh::ResolveMeshPath(FileIO::Path& out) const {
    const BasicType::String aliased = fbxMeshFile.value.ToAliasText();
    // An aliased path, or one resolved whole already (outside every registered folder), stays.
    if (aliased.GetLength() > 0 && (aliased.GetText()[0] == '$' || aliased.GetText()[0] == '/')) {
        // A scene file names it: nothing outside the project's and the engine's folders is read.
        if (!Resource::IsInsideRegisteredFolders(fbxMeshFile.value))
            return false;
        out.Assign(fbxMeshFile.value);
        return true;
    }
    // From here on a failure leaves an empty path in out, not what the caller passed in.
    out = FileIO::Path();
    const BasicType::String& relative = fbxMeshFile.value.GetRelative();
    if (relative.GetLength() == 0)
        return false;
    SceneRoot* model = node ? node->GetModel() : nullptr;
    // Without a model file the text has no folder to be found in.
    if (!model)
        return false;
    return model->ResolveListedPath(relative, out);
}

bool PropertyFbxNodeMesh::Apply() {
    // A path that does not resolve releases the mesh, so the node does not keep the one of an
    // earlier path.
    FileIO::Path meshPath;
    if (ResolveMeshPath(meshPath))
        meshResource.Load(meshPath);
    else
        meshResource.Release();
    // An empty path means no own material; the handle is then released only if it holds one.
    if (independentMaterial.value.GetRelative().GetLength() > 0)
        materialResource.Load(independentMaterial.value);
    else if (materialResource.GetMaterial())
        materialResource.Release();
    return true;
}

bool PropertyFbxNodeMesh::OnMeshPathChanged(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxNodeMesh*>(context);
    FileIO::Path meshPath;
    if (group->ResolveMeshPath(meshPath))
        group->meshResource.Load(meshPath);
    else
        group->meshResource.Release();
    return true;
}

}  // namespace Fbx
}  // namespace Tovra
