#pragma once
// Gives a scene object behaviour: the component loads the script its "Script" value names, joins
// the World's script list, and passes the frame step, enabling, disabling, removal and named
// events on to the script's actor. The actor's fields show as an extra property group.
#include <cstdint>

#include "Component/ContainerComponent.h"
#include "Scene/ScriptStepMember.h"
#include "foundation/Membership.h"
#include "script/PropertyScript.h"

namespace Tovra {
namespace Scene {
class World;
}
namespace Script {

class ScriptInterfaceActor;

class ScriptComponent : public Component::ContainerComponent, public Scene::ScriptStepMember {
public:
    static constexpr int kRecordVersion = 1;
    // The engine's event block: {int value; float a[4]; float b[4]}.
    static constexpr int32_t kEventBlockLength = 36;

    ScriptComponent();
    ~ScriptComponent() override;

    // u16 version 1, then the component record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool NotifyChanged() override;
    bool CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) override;
    void OnLoaded() override;
    bool SetActive(bool active) override;
    // OnDestroy, OnEnable and OnDisable reach only a script that has had its OnCreate.
    bool OnRemoved() override;
    void OnEnable() override;
    void OnDisable() override;
    // False without an owner. The fields' component ids followed their load as they were read.
    bool AfterLoad(uint64_t idOffset) override;
    // Every message to the script comes here: one that arrives before its first step runs its
    // OnCreate first.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override;

    Scene::ScriptStepActor* GetActor() override;
    uint64_t GetOwnerContainerId() override;
    bool IsParked() override;
    bool IsStepped() override;
    uint64_t CreationNumber() const override { return ContainerComponent::CreationNumber(); }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    ScriptInterfaceActor* GetScriptActor() const;
    // The World of the component's scene, or null.
    Scene::World* FindWorld() const;
    // Joins the World's script list when the value has an actor and its object and every object
    // above it are on, else leaves it.
    void FollowActor(Scene::World* world);

    DataCollection::Member<Scene::ScriptStepMember> scriptMember;
    PropertyScript script;

private:
    static bool OnScriptChanged(void* context, Component::TypeBase* value);
};

}  // namespace Script
}  // namespace Tovra
