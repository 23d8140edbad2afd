/*
 * Loads the geometry for a rigid mesh's material and mesh paths and keeps its bounding box. The
 * owner calls Apply when it loads, and a change of either path calls it through OnPathChanged,
 * which then notifies the owning mesh.
 */
#include "Object/PropertyRigidMesh.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/RigidMesh.h"
#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "foundation/InternString.h"

#include <iterator>

namespace Tovra {
namespace Scene {

namespace {
Component::PropertyDefault rigidMeshDefaults;
const char* kAllFiles = "All Files (*.*)|*.*||";
}  // namespace

PropertyRigidMesh::PropertyRigidMesh() {
    name = BasicType::InternString("RigidMesh");
    key = -1;
    material.fileFilter = kAllFiles;
    mesh.fileFilter = kAllFiles;
    if (rigidMeshDefaults.IsEmpty())
        BuildDefaults(rigidMeshDefaults);
    defaults = &rigidMeshDefaults;
    // Both paths share one observer, since a change of either reloads the geometry from both.
    material.changed.Add(this, &OnPathChanged);
    mesh.changed.Add(this, &OnPathChanged);
}

PropertyRigidMesh::~PropertyRigidMesh() {}

int PropertyRigidMesh::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"Material", &material, 0, "Material 경로"},
        {"Mesh", &mesh, 0, "Mesh 경로"},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// An empty material path selects the drawer's default material, which may be shared with other
// meshes.
bool PropertyRigidMesh::Apply() {
    if (material.value.GetRelative().GetLength() > 0)
        drawer.vertices.LoadFiles(material.value, mesh.value);
    else
        drawer.vertices.LoadWithMaterial(drawer.GetDrawingDefaultMaterial(), mesh.value);
    // The reset keeps the box of an earlier mesh from surviving when the new paths give no mesh.
    localBox.Reset();
    Resource::VerticesFormatted* set = drawer.vertices.GetVertices();
    if (set && set->mesh.GetMesh())
        localBox = set->mesh.GetMesh()->bounds;
    return true;
}

bool PropertyRigidMesh::OnPathChanged(void* context, Component::TypeBase*) {
    PropertyRigidMesh* group = static_cast<PropertyRigidMesh*>(context);
    group->Apply();
    // The pointer is null until the owning mesh sets it.
    if (group->rigidMesh)
        group->rigidMesh->NotifyChanged();
    return true;
}

}  // namespace Scene
}  // namespace Tovra
