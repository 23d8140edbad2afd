/*
 * Connects a mesh's property group and drawer to the component system: saving and loading, class
 * tests, material access and drawing. OnLoaded applies the property groups, which acquires the
 * geometry that the drawing and box methods then use. Draw adds the transform group and this
 * component to the shader links, leaves the mesh itself to the drawer, and adds selection boxes
 * when the mesh is highlighted.
 */
#include "Object/RigidMesh.h"

#include "Component/ArchiveFields.h"
#include "Component/PropertyGroup.h"
#include "Resource/Material/MaterialFile.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "render/LineShapes.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::ArchiveFields::ReadU16;
using Component::ArchiveFields::WriteU16;

namespace {

const InternString& RigidMeshTypeName() {
    static const InternString name("RigidMesh");
    return name;
}

}  // namespace

// The mesh group is added here, before a derived constructor adds its own, so OnLoaded applies it
// first. The back pointer lets the group notify this mesh when a path changes.
RigidMesh::RigidMesh() {
    meshProperty.owner = this;
    meshProperty.rigidMesh = this;
    meshProperty.key = -1;
    shown = true;
    propertyGroups.Add(&meshProperty);
}

RigidMesh::~RigidMesh() {}

InternString RigidMesh::GetClassName() const {
    return RigidMeshTypeName();
}

bool RigidMesh::IsKindOfClass(InternString className) {
    return className == RigidMeshTypeName() || DrawableComponent::IsKindOfClass(className);
}

bool RigidMesh::IsKindOf(InternString className) const {
    return className == RigidMeshTypeName() || DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* RigidMesh::Create() {
    return new RigidMesh();
}

// Load reads these parts in the same order, so a change here needs a new record version and a
// matching branch there.
bool RigidMesh::Save(FileIO::Archive& ar) {
    WriteU16(ar, kRecordVersion);
    if (!ComponentBase::Save(ar))
        return false;
    meshProperty.drawer.SaveDefaultMaterial(ar);
    return true;
}

bool RigidMesh::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kRecordVersion, 189, "Object\\RigidMesh\\RigidMesh"))
        return false;
    if (!ComponentBase::Load(ar))
        return false;
    // A version 1 record ends after the component part, so the load succeeds without reading a
    // material.
    return version < 2 || meshProperty.drawer.LoadDefaultMaterial(ar);
}

// The result is never the shared default. When the geometry draws with it, or there is no
// geometry, GetDefaultMaterial makes a material for this mesh alone and moves geometry off the
// shared one.
Resource::PropertyMaterial* RigidMesh::GetMaterialProperty() {
    // Whoever asks may change the material: a mesh drawing with the shared default gets its own.
    Resource::MaterialFile* file = meshProperty.drawer.GetGeometryMaterial();
    if (file && !meshProperty.drawer.IsSharedDefault(file))
        return &file->material;
    return &meshProperty.drawer.GetDefaultMaterial().material;
}

// Merely asking for the groups can therefore give the mesh its own material.
bool RigidMesh::CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) {
    groups.Add(GetMaterialProperty());
    return true;
}

void RigidMesh::OnLoaded() {
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
}

bool RigidMesh::IsTransparent() {
    return meshProperty.drawer.IsTransparent();
}

bool RigidMesh::DrawsBeforeBackground(Camera* camera) {
    return !IsHighlighted(camera) && meshProperty.drawer.DrawsBeforeBackground();
}

Geometry::BoundingBox& RigidMesh::GetLocalBox(Geometry::BoundingBox& out) {
    meshProperty.localBox.CopyTo(out);
    return out;
}

// A null camera does not count as a shadow camera. A selected mesh with no World above it is
// highlighted; otherwise the World's edit mode decides.
bool RigidMesh::IsHighlighted(Camera* camera) {
    if (!IsSelected() || (camera && camera->isShadowCamera))
        return false;
    Component::ContainerComponent* world = GetWorld();
    if (!world || !world->IsKindOf(InternString("World")))
        return true;
    return static_cast<World*>(world)->editMode;
}

// Returns false without a transform group, else what the drawer returns.
bool RigidMesh::Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    TransformGroup* group = GetDrawGroup(camera);
    if (!group)
        return false;
    // The additions go into a local set built on the caller's links, for this draw only.
    Renderer::ShaderComponentLinkSet child(links);
    child.Add(group);
    child.Add(this);
    const bool result = meshProperty.drawer.Draw(camera, &child, IsHighlighted(camera));
    if (IsHighlighted(camera)) {
        Geometry::BoundingBox world, local;
        group->GetWorldBox(world);
        GetLocalBox(local);
        // The world box comes from the transform group; the local box is the mesh's own and is
        // passed with the group's world matrix.
        Renderer::LineShapes::DrawSelectionBoxes(world, local, group->worldMatrix, &child);
    }
    return result;
}

}  // namespace Scene
}  // namespace Tovra
