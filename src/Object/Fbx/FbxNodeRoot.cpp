/*
 * Stores and loads the record of a model tree's root, and mirrors the root's transform group for
 * models of one axis code. Save and Load must keep the same order: version, model link, node list,
 * then the base record. OnLoaded does its work on the model and the group, and GetListedNode gives
 * checked access to the list.
 */
#include "Object/Fbx/FbxNodeRoot.h"

#include "Component/ArchiveFields.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;

FbxNodeRoot::FbxNodeRoot() {
    rootLink.Set(this);
}

FbxNodeRoot::~FbxNodeRoot() {
    nodeList.Clear();
}

InternString FbxNodeRoot::ClassName() {
    static const InternString name("FbxNodeRoot");
    return name;
}

InternString FbxNodeRoot::GetClassName() const {
    return ClassName();
}

bool FbxNodeRoot::IsKindOfClass(InternString className) {
    return className == ClassName() || FbxNodeBase::IsKindOfClass(className);
}

bool FbxNodeRoot::IsKindOf(InternString className) const {
    return className == ClassName() || FbxNodeBase::IsKindOf(className);
}

Component::ComponentBase* FbxNodeRoot::Create() {
    return new FbxNodeRoot();
}

bool FbxNodeRoot::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRootRecordVersion);
    modelLink.Save(ar);
    LinkArrayRecord::Save(ar, nodeList);
    return SaveBaseRecord(ar);
}

bool FbxNodeRoot::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kRootRecordVersion, 52, "Object\\Fbx\\FbxNodeRoot"))
        return false;
    // A version below 1 has neither link nor list, so reading goes straight on to the base record.
    if (version >= 1) {
        if (!modelLink.Load(ar) || !LinkArrayRecord::Load(ar, nodeList))
            return false;
    }
    return LoadBaseRecord(ar);
}

void FbxNodeRoot::OnLoaded() {
    // Property groups are applied before the checks below, so this happens even without a model or
    // group.
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    SceneRoot* model = GetModel();
    Scene::TransformGroup* group = GetTransformGroup();
    if (!model || !group || model->axisCode != kAxisCodeMirrored)
        return;
    group->transform.extraLocalEnabled = true;
    group->transform.extraLocalMatrix.Edit().SetIdentity();
    // Identity with m[10] = -1 flips only z: the point (1, 2, 3) becomes (1, 2, -3).
    group->transform.extraLocalMatrix.Edit().m[10] = -1.0f;
    group->transform.UpdateLocalMatrix();
    group->UpdateWorldMatrix();
}

FbxNodeBase* FbxNodeRoot::GetListedNode(int index) {
    if (index < 0 || index >= nodeList.GetCount() || !nodeList[index])
        return nullptr;
    Component::ComponentBase* target = nodeList[index]->Get();
    // The links hold plain components, so this class check is what makes the static_cast below
    // valid.
    if (!target || !target->IsKindOf(InternString("FbxNodeBase")))
        return nullptr;
    return static_cast<FbxNodeBase*>(target);
}

}  // namespace Fbx
}  // namespace Tovra
