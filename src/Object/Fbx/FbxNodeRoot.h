#pragma once
// The root of a model's node tree: stands for the model's root node, links
// back to the model component and lists every node component of the tree.
#include "Object/Fbx/FbxNodeBase.h"

namespace Tovra {
namespace Fbx {

class FbxNodeRoot : public FbxNodeBase {
public:
    static constexpr int kRootRecordVersion = 1;

    FbxNodeRoot();
    ~FbxNodeRoot() override;

    // u16 version 1, model link, node list, then the node record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Acquires the model; a model of axis code 4 mirrors the root's group in z.
    void OnLoaded() override;

    // The component the node list holds at index, or null.
    FbxNodeBase* GetListedNode(int index);

    static BasicType::InternString ClassName();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    ComponentLink modelLink;
    // The root itself first, then every node component, parents before children.
    ComponentLinkArray nodeList;
};

}  // namespace Fbx
}  // namespace Tovra
