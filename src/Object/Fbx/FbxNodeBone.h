#pragma once
// The node component of a model node without a mesh (a bone or a pivot). It
// draws only while the model is edited: the line from its parent and its box.
#include "Object/Fbx/FbxNodeBase.h"

namespace Tovra {
namespace Fbx {

class FbxNodeBone : public FbxNodeBase {
public:
    static constexpr int kBoneRecordVersion = 1;

    FbxNodeBone();
    ~FbxNodeBone() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Update() override { return true; }
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // Only while the bone or the tree's root is selected.
    bool IsVisible() override;
    bool IsCullable() override;

    static BasicType::InternString ClassName();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    // What the last Draw drew, for the editor's checks.
    bool drewLine = false;
    bool drewBox = false;
};

}  // namespace Fbx
}  // namespace Tovra
