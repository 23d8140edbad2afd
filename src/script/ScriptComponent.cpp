#include "script/ScriptComponent.h"

#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/RemovedTree.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptFlags.h"
#include "script/ScriptInterfaceActor.h"

namespace Tovra {
namespace Script {

using BasicType::InternString;

ScriptComponent::ScriptComponent() : scriptMember(this) {
    script.owner = this;
    script.key = -1;
    AddPropertyGroup(&script);
    script.script.changed.Add(this, &ScriptComponent::OnScriptChanged);
}

ScriptComponent::~ScriptComponent() {
    scriptMember.Leave();
}

InternString ScriptComponent::ClassName() {
    static const InternString name("ScriptComponent");
    return name;
}

bool ScriptComponent::IsKindOfClass(InternString className) {
    return className == ClassName() || ContainerComponent::IsKindOfClass(className);
}

bool ScriptComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString ScriptComponent::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* ScriptComponent::Create() {
    return new ScriptComponent;
}

ScriptInterfaceActor* ScriptComponent::GetScriptActor() const {
    return script.script.GetActor();
}

Scene::ScriptStepActor* ScriptComponent::GetActor() {
    return GetScriptActor();
}

uint64_t ScriptComponent::GetOwnerContainerId() {
    return owner != nullptr ? owner->GetId() : 0;
}

bool ScriptComponent::IsParked() {
    return owner != nullptr && Component::IsInRemovedTree(owner);
}

bool ScriptComponent::IsStepped() {
    return scriptMember.membership != nullptr;
}

Scene::World* ScriptComponent::FindWorld() const {
    return dynamic_cast<Scene::World*>(GetWorld());
}

void ScriptComponent::FollowActor(Scene::World* world) {
    // A script whose object, or an object above it, is off waits for all of them to be on.
    if (GetScriptActor() != nullptr && owner != nullptr && owner->IsEnabledInTree()) {
        scriptMember.Join(&world->scriptMembers);
    } else {
        scriptMember.Leave();
    }
}

bool ScriptComponent::OnScriptChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<ScriptComponent*>(context);
    Scene::World* world = self->FindWorld();
    if (world == nullptr) {
        return false;
    }
    self->FollowActor(world);
    self->script.script.runtimeWorld = !world->editMode;
    return true;
}

bool ScriptComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool ScriptComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version)) {
        return false;
    }
    if (!ar.CheckVersion(version, kRecordVersion, 172, "Resource/Script/ScriptComponent")) {
        return false;
    }
    if (version >= 1) {
        return ComponentBase::Load(ar);
    }
    return true;
}

bool ScriptComponent::NotifyChanged() {
    Component::ComponentChangedCallbacks.Invoke(this);
    if (script.script.LoadScript()) {
        return true;
    }
    ScriptInterfaceActor* actor = GetScriptActor();
    if (actor != nullptr && actor->fieldData) {
        // The values and name lists stay until the fields are rebuilt.
        actor->fieldData->group.RemoveAllProperties();
        return true;
    }
    return false;
}

bool ScriptComponent::CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) {
    ScriptInterfaceActor* actor = GetScriptActor();
    if (actor != nullptr && actor->fieldData) {
        groups.Add(&actor->fieldData->group);
    }
    return true;
}

void ScriptComponent::OnLoaded() {
    Scene::World* world = FindWorld();
    if (world != nullptr) {
        script.script.runtimeWorld = !world->editMode;
    }
    ComponentBase::OnLoaded();
    if (script.script.runtimeWorld) {
        LibraryFieldScanOnly = false;
    }
    script.script.LoadScript();
    ScriptInterfaceActor* actor = GetScriptActor();
    if (actor != nullptr) {
        Scene::ScriptCallScope scope;
        if (actor->IsActive()) {
            actor->WriteFields();
        }
    }
    if (world != nullptr) {
        FollowActor(world);
    }
}

// One OnDisable as the object goes off, one OnEnable as it comes back: a script that had not
// started then (or was switched off twice) hears neither.
bool ScriptComponent::SetActive(bool active) {
    if (!active) {
        if (!offNoted && Started()) {
            offNoted = true;
            OnDisable();
        }
        scriptMember.Leave();
        return true;
    }
    if (offNoted) {
        offNoted = false;
        OnEnable();
    }
    Scene::World* world = FindWorld();
    if (owner != nullptr && !owner->IsEnabledInTree()) {
        scriptMember.Leave();
    } else if (world != nullptr) {
        scriptMember.Join(&world->scriptMembers);
    }
    return true;
}

bool ScriptComponent::OnRemoved() {
    ContainerComponent::OnRemoved();
    ScriptInterfaceActor* actor = GetScriptActor();
    // A script that never had its OnCreate has nothing to end.
    if (actor != nullptr && Started() && Component::HeldEndDepth == 0) {
        Scene::ScriptCallScope scope;
        if (actor->IsActive()) {
            actor->OnDestroy();
        }
    }
    return true;
}

void ScriptComponent::OnEnable() {
    ScriptInterfaceActor* actor = GetScriptActor();
    if (actor != nullptr && Started()) {
        Scene::ScriptCallScope scope;
        if (actor->IsActive()) {
            actor->OnEnable();
        }
    }
}

void ScriptComponent::OnDisable() {
    ScriptInterfaceActor* actor = GetScriptActor();
    if (actor != nullptr && Started()) {
        Scene::ScriptCallScope scope;
        if (actor->IsActive()) {
            actor->OnDisable();
        }
    }
}

// The component fields' ids were read with the rest of the load: a field naming an object of the
// same load names that object, in a copy too.
bool ScriptComponent::AfterLoad(uint64_t) {
    return owner != nullptr;
}

int32_t ScriptComponent::OnMessage(const char* name, const uint8_t* data, int32_t length) {
    if (GetScriptActor() == nullptr || data == nullptr || length != kEventBlockLength) {
        return 0;
    }
    int32_t value = 0;
    float a[4];
    float b[4];
    std::memcpy(&value, data, 4);
    std::memcpy(a, data + 4, 16);
    std::memcpy(b, data + 20, 16);
    // Deleted before it started, or by the OnCreate this message ran: no OnMessage. An OnCreate that
    // loaded the script again put a new object in place, which gets its own OnCreate first; one
    // that loads it again there too keeps the message from every object without an OnCreate.
    for (int creates = 0; !Started(); ++creates) {
        if (creates == 2 || IsParked() || (RunCreate() && IsParked())) {
            return 0;
        }
    }
    script.script.DeliverMessage(name != nullptr ? name : "", value, a, b);
    return 0;
}

}  // namespace Script
}  // namespace Tovra
