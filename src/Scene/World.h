#pragma once
// The component that makes a loaded scene live: the scene clock and value animator, the lists
// through which components register for update, script steps, rendering and lighting, the fog
// settings, a private default light and the dynamic-lighting provider the cameras fill per draw.
// It sits in slot 1 of the scene root container.
#include <cstdint>
#include <memory>

#include "Component/ContainerComponent.h"
#include "Scene/CameraSortedArrayRenderOrdered.h"
#include "Scene/Light.h"
#include "Scene/PropertyFog.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/WorldMembershipHost.h"
#include "foundation/FrameTimer.h"
#include "foundation/Membership.h"

namespace Tovra {
namespace Component {
class Container;
class TypeValueAnimator;
}  // namespace Component
namespace Renderer {
class RenderWindow;
}
namespace Scene {

class Camera;
class DynamicLighting;
class TransformGroup;

typedef DataCollection::Membership<ScriptStepMember> ScriptMembership;
typedef DataCollection::Member<ScriptStepMember> ScriptMember;

class World : public Component::ContainerComponent, public WorldMembershipHost {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kSlotIndex = 1;

    World();
    // Clears the scene first.
    ~World() override;

    // How many Worlds this process has made: a new one may sit at a deleted one's address, so
    // code that must notice a replaced World compares this count, never the address alone.
    static uint64_t ConstructionCount();

    // u16 version 1, then the component record with the "Fog" group.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    Component::TypeValueAnimator* GetValueAnimator() override;
    // Clears the scene: taken out of the root (a scene switch), its objects end with it, before
    // the root's own scripts that follow it.
    bool OnRemoved() override;

    // Advances the clock, the value animator and every update member; true.
    virtual bool Update();
    // One script step of every script member; true.
    virtual bool StepScripts();
    // FollowPlacement of every update member, once the scripts have moved things; true.
    bool FollowPlacements();

    AnimatableMembership* GetUpdateMembers() override { return &updateMembers; }
    TransformGroupMembership* GetBillboardGroups() override { return &billboardGroups; }

    // Renders one camera into the window; index is the camera's place among those rendered
    // this frame (the first clears depth and colour whatever its own settings say).
    bool RenderCamera(Renderer::RenderWindow* window, int index, Camera* camera);
    // Turns every billboard group towards the camera; true.
    bool UpdateBillboards(Camera* camera);
    // The camera of the lowest RenderOrder as the cameras hold it now, or null.
    Camera* GetDefaultCamera();
    // A Global directional light casting the shadow map, else any Global directional light, else
    // the default light when it is directional; null otherwise.
    Light* FindMainDirectionalLight();
    // Fills the dynamic lighting with the lights that reach the group; true when any does.
    bool CollectDrawLights(TransformGroup* target);
    int AddSceneLight();
    int RemoveSceneLight();
    // Releases the loaded scene, the default light and the dynamic lighting; true.
    bool ClearScene();

    // The default light's component, or null once the scene was cleared.
    Light* GetDefaultLight() const;
    DynamicLighting* GetDynamicLighting() const { return dynamicLighting.get(); }
    Time::FrameTimer& GetFrameTimer() { return frameTimer; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    Time::FrameTimer frameTimer;
    std::unique_ptr<Component::TypeValueAnimator> valueAnimator;
    PropertyFog fog;
    // Private: outside the scene tree, so neither drawn nor saved.
    Component::Container* defaultLightContainer = nullptr;
    AnimatableMembership updateMembers;
    ScriptMembership scriptMembers;
    CameraMembership cameras;
    CameraRenderOrderedMembership renderOrderedCameras;
    LightMembership lights;
    TransformGroupMembership billboardGroups;
    // Kept between frames so that the passes over the lists reuse their buffers.
    DataCollection::MembershipPass<AnimatableComponent> updatePass;
    DataCollection::MembershipPass<ScriptStepMember> scriptPass;
    std::unique_ptr<DynamicLighting> dynamicLighting;
    float savedDefaultLightIntensity = 0.0f;
    int32_t sceneLightCount = 0;
    // Gizmos and edit switches of this scene, copied from the process-wide editor flag.
    bool editMode = false;
};

// The process-wide editor flag that new Worlds copy; the application clears it at start-up.
extern bool EditorMode;

}  // namespace Scene
}  // namespace Tovra
