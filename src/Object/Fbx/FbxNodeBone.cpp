/*
 * The component for a model node without a mesh, which shows up only as an editing aid. Selection
 * drives it: IsVisible and IsCullable decide from the selection of the node and the tree's root,
 * and Draw adds a line to the parent node, a bounding box, or both. drewLine and drewBox record
 * what the latest Draw put out. Its saved record is a version of its own in front of the shared
 * node record.
 */
#include "Object/Fbx/FbxNodeBone.h"

#include "Component/ArchiveFields.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "render/LineDrawer.h"
#include "render/LineShapes.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;

FbxNodeBone::FbxNodeBone() {}

FbxNodeBone::~FbxNodeBone() {}

InternString FbxNodeBone::ClassName() {
    static const InternString name("FbxNodeBone");
    return name;
}

InternString FbxNodeBone::GetClassName() const {
    return ClassName();
}

bool FbxNodeBone::IsKindOfClass(InternString className) {
    return className == ClassName() || FbxNodeBase::IsKindOfClass(className);
}

bool FbxNodeBone::IsKindOf(InternString className) const {
    return className == ClassName() || FbxNodeBase::IsKindOf(className);
}

Component::ComponentBase* FbxNodeBone::Create() {
    return new FbxNodeBone();
}

bool FbxNodeBone::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kBoneRecordVersion);
    return SaveBaseRecord(ar);
}

// Two versions stand in a row, the bone's and then the one LoadBaseRecord reads. The bone has no
// fields of its own, so its version is only checked.
bool FbxNodeBone::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kBoneRecordVersion, 47, "Object\\Fbx\\FbxNodeBone"))
        return false;
    return LoadBaseRecord(ar);
}

bool FbxNodeBone::IsVisible() {
    if (!GetTransformGroup())
        return false;
    FbxNodeRoot* root = GetRoot();
    return IsSelected() || (root && root->IsSelected());
}

// InstantiateNode gives bones cull type 0, so they are not cullable unless that value is changed.
// A selected node or root also turns culling off, whatever the type.
bool FbxNodeBone::IsCullable() {
    Scene::TransformGroup* group = GetTransformGroup();
    if (!group || group->transform.cullType.value == 0 || IsSelected())
        return false;
    FbxNodeRoot* root = GetRoot();
    return !(root && root->IsSelected());
}

bool FbxNodeBone::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    // Cleared before the first return, so a call that draws nothing does not leave the flags of an
    // earlier one.
    drewLine = false;
    drewBox = false;
    Scene::TransformGroup* group = GetTransformGroup();
    if (!group)
        return false;
    Scene::TransformGroup* parent = group->GetParentTransformGroup();
    FbxNodeRoot* root = GetRoot();
    Fbx* component = GetModelComponent();
    const bool rootSelected = root && root->IsSelected();
    if (parent && root && component && (IsSelected() || rootSelected)) {
        // This component is added to a local set, so the caller's links are not the ones being
        // extended.
        Renderer::ShaderComponentLinkSet child(links);
        child.Add(this);
        Renderer::LineDrawer3D drawer(&child);
        drawer.SetStartColor(1, 0, 0, 1);
        drawer.SetEndColor(1, 1, 0, 1);
        // Elements 12 to 14 of a world matrix hold its position, so the line runs from the
        // parent's origin, in red, to this node's, in yellow.
        const float* from = parent->worldMatrix.m;
        const float* to = group->worldMatrix.m;
        drawer.MoveTo(Math3D::Vector3(from[12], from[13], from[14]));
        drawer.LineTo(to[12], to[13], to[14]);
        drewLine = true;
    }
    const bool modelSelected = component && component->IsSelected();
    // The box follows the model component's selection, while the line above follows the root's. A
    // null camera counts as an ordinary one, and shadow cameras are left out so the box casts no
    // shadow.
    if ((modelSelected || IsSelected()) && InEditorMode() && !(camera && camera->isShadowCamera)) {
        Geometry::BoundingBox box;
        group->GetSumBox(box);
        if (box.IsValid()) {
            Renderer::ShaderComponentLinkSet child(links);
            Renderer::LineShapes::DrawBoundingBox(box, &child, Math3D::Color(0, 1, 1, 1));
            drewBox = true;
        }
    }
    return true;
}

}  // namespace Fbx
}  // namespace Tovra
