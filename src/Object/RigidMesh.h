#pragma once
// One mesh with one material at the place of its container's transform group.
// The base of the generated primitive shapes.
#include "Object/PropertyRigidMesh.h"
#include "Scene/DrawableComponent.h"

namespace Tovra {
namespace Resource {
class PropertyMaterial;
}
namespace Scene {

class RigidMesh : public DrawableComponent {
public:
    static constexpr int kRecordVersion = 2;

    RigidMesh();
    ~RigidMesh() override;

    // Version 2: the component record, then the default material's record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The material the geometry uses, else the default material.
    bool CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) override;
    // Applies every own group in order, which acquires the geometry.
    void OnLoaded() override;
    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    bool IsTransparent() override;
    // Not while highlighted: the selection boxes blend.
    bool DrawsBeforeBackground(Camera* camera) override;
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;

    Resource::PropertyMaterial* GetMaterialProperty();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyRigidMesh meshProperty;

private:
    // Selected, the World's edit switch on (or no World) and not a shadow pass.
    bool IsHighlighted(Camera* camera);
};

}  // namespace Scene
}  // namespace Tovra
