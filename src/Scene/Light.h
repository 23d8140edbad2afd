#pragma once
// A directional, point or spot light placed by the transform group of its container. Lights
// register with the World; the dynamic lighting gives every draw up to sixteen lights that reach it.
#include "Scene/DrawableComponent.h"
#include "Scene/LightRangeSource.h"
#include "Scene/PropertyLight.h"
#include "foundation/Membership.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {

class Light;
class World;
typedef DataCollection::Membership<Light> LightMembership;
typedef DataCollection::Member<Light> LightMember;

class Light : public DrawableComponent, public LightRangeSource {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kSlotIndex = 3;

    Light();
    // Gives the scene-light count back to the World, then leaves the light list.
    ~Light() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Applies the group, makes the gizmos and takes the effective range.
    void OnLoaded() override;
    // Joins the World's lights and counts as a scene light; false.
    bool OnAttached() override;
    bool SetActive(bool active) override;
    // The gizmo, in edit mode only.
    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // Outside edit mode Draw draws nothing, so the sky need not wait for it.
    bool DrawsBeforeBackground(Camera* camera) override;
    bool IsVisible() override;
    bool IsTransparent() override;
    // Empty for a directional light, else the cube of half size PickerSize.
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;
    bool CastsShadow() const override { return false; }
    // A light's constants come from the dynamic lighting.
    void ApplyShaderConstants(Renderer::ShaderProgram&) override {}

    int GetLightRange() const override { return light.lightRange.value; }
    Light* GetLight() override { return this; }

    // Whether the light reaches the target group: directional lights reach everything; point and
    // spot lights reach a group whose world box, grown by the effective range, holds the light.
    bool Affects(TransformGroup* target);

    int GetLightType() const { return light.lightType.value; }
    // The World of the light's scene, or null.
    World* FindWorld() const;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static void RegisterPointLightCreator();
    static void RegisterSpotLightCreator();
    static void RegisterDirectionalLightCreator();

    LightMember lightMember;
    PropertyLight light;
    float effectiveRangeCache = 0.0f;
    // Private containers of the gizmo models (spot, point); null until OnLoaded.
    Component::Container* gizmoContainer = nullptr;
    Component::Container* pointGizmoContainer = nullptr;

private:
    void CreateGizmos();
    static bool OnRangeChanged(void* light, Component::TypeBase* value);
};

// The fixed light of draws that need one whatever the scene holds: one white directional light
// shining along (-1, -1, -1).
class SystemLight : public Renderer::ShaderComponentLink {
public:
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;
};

}  // namespace Scene
}  // namespace Tovra
