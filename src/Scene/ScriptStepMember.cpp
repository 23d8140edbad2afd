#include "Scene/ScriptStepMember.h"

#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Scene {

ScriptCallScope::ScriptCallScope() {
    DataCollection::ImmediateDelete = false;
}

ScriptCallScope::~ScriptCallScope() {
    DataCollection::ImmediateDelete = true;
}

bool ScriptStepMember::Update() {
    if (!created) {
        created = true;
        ScriptStepActor* actor = GetActor();
        if (actor == nullptr)
            return true;
        ScriptCallScope scope;
        if (actor->IsActive()) {
            const uint64_t id = GetOwnerContainerId();
            actor->OnCreate(static_cast<uint32_t>(id & 0xFFFFFFFFu), static_cast<uint32_t>(id >> 32));
        }
    }
    ScriptStepActor* actor = GetActor();
    if (actor != nullptr) {
        ScriptCallScope scope;
        if (actor->IsActive())
            actor->Update();
    }
    return true;
}

}  // namespace Scene
}  // namespace Tovra
