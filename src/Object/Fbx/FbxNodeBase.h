#pragma once
// The shared part of the components a model's node tree is built from: which
// model and node it stands for, its links to the tree's root and to its child
// nodes, and the two walks of the tree (instantiation and posing).
#include <cstdint>

#include "Component/Linkable.h"
#include "Object/Fbx/PropertyFbxFile.h"
#include "Scene/DrawableComponent.h"
#include "foundation/InstanceArray.h"
#include "foundation/Matrix.h"
#include "foundation/String.h"

namespace Tovra {
namespace Fbx {

class Node;
class FbxNodeRoot;
class Fbx;

using ComponentLink = Component::Link<Component::ComponentBase>;
using ComponentLinkArray = DataCollection::InstanceArray<ComponentLink*>;

// The link-array record: u16 version 1, i32 count, then per element an i32
// presence flag and, when present, the u64 id.
namespace LinkArrayRecord {
void Save(FileIO::Archive& ar, const ComponentLinkArray& links);
bool Load(FileIO::Archive& ar, ComponentLinkArray& links);
}  // namespace LinkArrayRecord

class FbxNodeBase : public Scene::DrawableComponent {
public:
    static constexpr int kRecordVersion = 3;
    // The model's own rotation convention that skinned meshes convert from.
    static constexpr int32_t kAxisCodeConverted = 2;
    static constexpr int32_t kAxisCodeMirrored = 4;

    FbxNodeBase();
    ~FbxNodeBase() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The box stored with the model node; empty without one.
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;

    // Builds the subtree of node under this component; always true.
    bool InstantiateNode(FbxNodeRoot* root, const Node* node, int32_t axisCode);
    // Poses this node from the model component's active animation at time, then its children.
    void ApplyAnimation(float time);

    SceneRoot* GetModel() const { return fileProperty.GetModel(); }
    FbxNodeRoot* GetRoot();
    // The model component of the tree, through the root's model link.
    Fbx* GetModelComponent();
    // The model node this component stands for, from the model's node list.
    const Node* GetModelNode() const;

    static BasicType::InternString ClassName();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    // The fixed quaternion a converted rotation is combined with.
    static Math3D::Quaternion ConvertRotation(const Math3D::Quaternion& rotation);

    bool meshNode = false;
    ComponentLink rootLink;
    ComponentLinkArray childLinks;
    PropertyFbxFile fileProperty;
    int32_t nodeId = -1;
    BasicType::String nodeName;
    Math3D::Matrix nodeMatrix;

protected:
    // The World's edit switch; on when the node stands under no World.
    bool InEditorMode() const;
    // Selected, or the model component of the tree is.
    bool IsSelectedWithModel();

    // The record without the leading version, shared with the subclasses' Save.
    bool SaveBaseRecord(FileIO::Archive& ar);
    bool LoadBaseRecord(FileIO::Archive& ar);
};

}  // namespace Fbx
}  // namespace Tovra
