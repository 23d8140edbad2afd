/*
 * Builds a model's node tree as nested containers, poses it, and saves and loads the record its
 * components share. InstantiateNode and ApplyAnimation both recurse from parent to child, the
 * first creating components and links, the second following childLinks. A node reaches shared
 * playback state in two hops, through rootLink to the root and from there through modelLink to the
 * model component, whose activeIndex picks the animation. nodeId ties a component to its entry in
 * the model's node list, so it has to stay in step with that list.
 */
#include "Object/Fbx/FbxNodeBase.h"

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeBone.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;
using Component::ArchiveFields::ReadI32;
using Component::ArchiveFields::ReadU16;
using Component::ArchiveFields::ReadU64;
using Component::ArchiveFields::WriteI32;
using Component::ArchiveFields::WriteU16;
using Component::ArchiveFields::WriteU64;

namespace {

const InternString& NodeBaseName() {
    static const InternString name("FbxNodeBase");
    return name;
}

// More links than this in one record cannot come from a model and are refused.
constexpr int32_t kMaxLinksInRecord = 1 << 24;

template <class T>
void SetIfDifferent(T& stored, const T& value) {
    if (!(stored == value))
        stored = value;
}

}  // namespace

namespace LinkArrayRecord {

// A null entry still takes a slot, so positions survive a round trip: links A, null, B are written
// as count 3, then 1 and A, 0, 1 and B.
void Save(FileIO::Archive& ar, const ComponentLinkArray& links) {
    WriteU16(ar, 1);
    WriteI32(ar, links.GetCount());
    for (int i = 0; i < links.GetCount(); ++i) {
        const ComponentLink* link = links[i];
        WriteI32(ar, link ? 1 : 0);
        if (link)
            link->Save(ar);
    }
}

// The array is emptied first, so old links are gone even when the read fails, and a failure part
// way leaves the entries read so far.
bool Load(FileIO::Archive& ar, ComponentLinkArray& links) {
    links.Clear();
    uint16_t version = 0;
    if (!ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, 1, 60, "Object\\Fbx\\FbxNodeBase"))
        return false;
    // A version 0 record ends here, without a count, and gives an empty list.
    if (version == 0)
        return true;
    int32_t count = 0;
    // Checked before the loop, so a damaged count fails at once instead of adding millions of
    // entries.
    if (!ReadI32(ar, count) || count < 0 || count > kMaxLinksInRecord)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present = 0;
        if (!ReadI32(ar, present))
            return false;
        if (present != 1) {
            links.Add(nullptr);
            continue;
        }
        // Added before it is read, so a failed Load leaves the new link in the array instead of
        // leaking it.
        auto* link = new ComponentLink;
        links.Add(link);
        if (!link->Load(ar))
            return false;
    }
    return true;
}

}  // namespace LinkArrayRecord

// The group list gets the address of a member, which therefore stays valid exactly as long as this
// component.
FbxNodeBase::FbxNodeBase() {
    fileProperty.owner = this;
    propertyGroups.Add(&fileProperty);
}

FbxNodeBase::~FbxNodeBase() {
    childLinks.Clear();
}

InternString FbxNodeBase::ClassName() {
    return NodeBaseName();
}

InternString FbxNodeBase::GetClassName() const {
    return NodeBaseName();
}

bool FbxNodeBase::IsKindOfClass(InternString className) {
    return className == NodeBaseName() || DrawableComponent::IsKindOfClass(className);
}

bool FbxNodeBase::IsKindOf(InternString className) const {
    return className == NodeBaseName() || DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* FbxNodeBase::Create() {
    return new FbxNodeBase();
}

// The order is version, root link, child links, the component's own record, id, name, matrix.
// LoadBaseRecord reads in the same order, so a change here needs a matching one there and a higher
// kRecordVersion.
bool FbxNodeBase::SaveBaseRecord(FileIO::Archive& ar) {
    WriteU16(ar, kRecordVersion);
    rootLink.Save(ar);
    LinkArrayRecord::Save(ar, childLinks);
    if (!ComponentBase::Save(ar))
        return false;
    WriteI32(ar, nodeId);
    ar.WriteString(nodeName);
    Component::ArchiveFields::WriteBytes(ar, nodeMatrix.m, sizeof(nodeMatrix.m));
    return true;
}

// Each field is read only from the version that introduced it: links and id from 1, name from 2,
// matrix from 3. A version 2 record therefore leaves nodeMatrix as it was, and version 0 holds
// just the component's own record.
bool FbxNodeBase::LoadBaseRecord(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kRecordVersion, 130, "Object\\Fbx\\FbxNodeBase"))
        return false;
    if (version >= 1) {
        if (!rootLink.Load(ar) || !LinkArrayRecord::Load(ar, childLinks))
            return false;
    }
    if (!ComponentBase::Load(ar))
        return false;
    if (version >= 1 && !ReadI32(ar, nodeId))
        return false;
    if (version >= 2 && !ar.ReadString(nodeName))
        return false;
    if (version >= 3 && !Component::ArchiveFields::ReadBytes(ar, nodeMatrix.m, sizeof(nodeMatrix.m)))
        return false;
    return true;
}

bool FbxNodeBase::Save(FileIO::Archive& ar) {
    return SaveBaseRecord(ar);
}

bool FbxNodeBase::Load(FileIO::Archive& ar) {
    return LoadBaseRecord(ar);
}

// The id serves as an index into the model's node list. The initial -1, or an id past the end
// after the model changed, gives null, and callers must also expect a null entry.
const Node* FbxNodeBase::GetModelNode() const {
    SceneRoot* model = GetModel();
    if (!model || nodeId < 0 || nodeId >= model->nodeList.GetCount())
        return nullptr;
    return model->nodeList[nodeId];
}

Geometry::BoundingBox& FbxNodeBase::GetLocalBox(Geometry::BoundingBox& out) {
    const Node* node = GetModelNode();
    if (node)
        out = node->box;
    else
        out.Reset();
    return out;
}

// The link can point at a component of another kind, so the kind is tested before the cast.
FbxNodeRoot* FbxNodeBase::GetRoot() {
    Component::ComponentBase* target = rootLink.Get();
    if (!target || !target->IsKindOf(FbxNodeRoot::ClassName()))
        return nullptr;
    return static_cast<FbxNodeRoot*>(target);
}

Fbx* FbxNodeBase::GetModelComponent() {
    FbxNodeRoot* root = GetRoot();
    if (!root)
        return nullptr;
    Component::ComponentBase* target = root->modelLink.Get();
    if (!target || !target->IsKindOf(Fbx::ClassName()))
        return nullptr;
    return static_cast<Fbx*>(target);
}

bool FbxNodeBase::InEditorMode() const {
    Component::ContainerComponent* world = GetWorld();
    if (!world || !world->IsKindOf(InternString("World")))
        return true;
    return static_cast<Scene::World*>(world)->editMode;
}

bool FbxNodeBase::IsSelectedWithModel() {
    if (IsSelected())
        return true;
    Fbx* component = GetModelComponent();
    return component && component->IsSelected();
}

// The constant has unit length (0.7071 squared twice is about 1), so combining with it keeps a
// unit rotation at unit length. Multiply writes its product into the first argument.
Math3D::Quaternion FbxNodeBase::ConvertRotation(const Math3D::Quaternion& rotation) {
    static const Math3D::Quaternion kConversion(-0.70710683f, 0.0f, 0.0f, 0.70710683f);
    Math3D::Quaternion result;
    kConversion.Multiply(result, rotation);
    return result;
}

// This component acts as the parent: the new container goes under its owner, and the recursion
// then runs on the component just created. A missing node, a missing owner or a failed CreateChild
// skips that subtree, and the result is still true.
bool FbxNodeBase::InstantiateNode(FbxNodeRoot* root, const Node* node, int32_t axisCode) {
    if (!node || !owner)
        return true;
    SceneRoot* model = GetModel();
    Mesh* mesh = nullptr;
    // A mesh index outside the list, or an empty slot in it, leaves mesh null, and the node is
    // then built as a bone.
    if (model && node->meshIndex >= 0 && node->meshIndex < model->meshes.GetCount() &&
        model->meshes[node->meshIndex])
        mesh = model->meshes[node->meshIndex]->GetMesh();

    Component::Container* child = owner->CreateChild(InternString("Container"));
    if (!child)
        return true;
    auto* group = new Scene::TransformGroup();
    child->AddComponent(group);
    FbxNodeBase* created = nullptr;
    if (mesh) {
        auto* meshComponent = new FbxNodeMesh();
        child->AddComponent(meshComponent);
        group->transform.cullType.value = 1;
        // meshPaths runs parallel to meshes but may be shorter, hence its own bound. The property
        // is set only when the listed path resolves.
        if (model && node->meshIndex < model->meshPaths.GetCount()) {
            FileIO::Path meshPath;
            if (model->ResolveListedPath(model->meshPaths[node->meshIndex], meshPath))
                meshComponent->meshProperty.fbxMeshFile.value.Assign(meshPath);
        }
        created = meshComponent;
    } else {
        created = new FbxNodeBone();
        child->AddComponent(created);
        group->transform.cullType.value = 0;
    }

    auto* link = new ComponentLink;
    link->Set(created);
    childLinks.Add(link);
    // The root link and the model path are set before the recursion because the next level depends
    // on them: it finds its model through this new component's fileProperty, not through the
    // caller's.
    created->rootLink.Set(root);
    created->fileProperty.fbxFile.value.Assign(fileProperty.fbxFile.value);
    created->nodeName = node->name;
    created->nodeId = node->id;
    child->Rename(node->name.GetText() ? node->name.GetText() : "");

    Scene::PropertyTransform& transform = group->transform;
    SetIfDifferent(transform.position.value, node->translation);
    created->nodeMatrix = node->matrix2;
    SetIfDifferent(transform.scale.value, node->scaling);
    Math3D::Quaternion rotation = node->rotation;
    // Only a mesh with skin links in a model with the converted axis code is turned. Bones and
    // unskinned meshes keep the node's rotation as stored.
    if (mesh && mesh->GetSkinLinkCount() > 0 && axisCode == kAxisCodeConverted)
        rotation = ConvertRotation(node->rotation);
    SetIfDifferent(transform.rotation.value, rotation);
    // Local matrix first, then world, and both before the children are built, so a parent's
    // matrices are set before those of its children.
    transform.UpdateLocalMatrix();
    group->UpdateWorldMatrix();

    // Runs once links, path, name, id and transform are in place, but before this node has any
    // children.
    created->OnLoaded();
    // The root keeps a flat list beside the tree, with a link object of its own per node. Parents
    // come before their children: A with children B and D, where B has child C, is listed as A, B,
    // C, D.
    if (root) {
        auto* listed = new ComponentLink;
        listed->Set(created);
        root->nodeList.Add(listed);
    }
    for (int i = 0; i < node->children.GetCount(); ++i)
        created->InstantiateNode(root, node->children[i], axisCode);
    // The child was created under the name "Container" and renamed afterwards, so the parent's
    // name index is built again.
    owner->RebuildNameIndex();
    return true;
}

// Without a transform group, model or model component the walk stops here, and the children are
// not posed either. A node that merely has no animation stack keeps its transform, and the walk
// goes on to its children.
void FbxNodeBase::ApplyAnimation(float time) {
    Scene::TransformGroup* group = GetTransformGroup();
    SceneRoot* model = GetModel();
    Fbx* component = GetModelComponent();
    if (!group || !model || !component)
        return;
    NodeAnimationStack* stack = model->FindNodeAnimation(nodeId, nodeName.GetText() ? nodeName.GetText() : "",
                                                         component->activeIndex);
    if (stack) {
        Scene::PropertyTransform& transform = group->transform;
        Math3D::Vector3 translation;
        // Each channel stands alone: when an Evaluate call returns false, that part of the
        // transform keeps its present value.
        if (stack->EvaluateTranslation(time, translation))
            SetIfDifferent(transform.position.value, translation);
        Math3D::Quaternion rotation;
        if (stack->EvaluateRotation(time, rotation)) {
            if (meshNode && model->axisCode == kAxisCodeConverted)
                rotation = ConvertRotation(rotation);
            SetIfDifferent(transform.rotation.value, rotation);
        }
        Math3D::Vector3 scale;
        if (stack->EvaluateScale(time, scale))
            SetIfDifferent(transform.scale.value, scale);
        transform.UpdateLocalMatrix();
        group->UpdateWorldMatrix();
    }
    // Empty links and targets that are gone are skipped. The kind test also accepts subclasses
    // such as FbxNodeBone, since their IsKindOf falls back to the base class.
    for (int i = 0; i < childLinks.GetCount(); ++i) {
        ComponentLink* link = childLinks[i];
        Component::ComponentBase* target = link ? link->Get() : nullptr;
        if (target && target->IsKindOf(NodeBaseName()))
            static_cast<FbxNodeBase*>(target)->ApplyAnimation(time);
    }
}

}  // namespace Fbx
}  // namespace Tovra
