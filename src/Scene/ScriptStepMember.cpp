#include "Scene/ScriptStepMember.h"

#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Scene {

namespace {

// Owning arrays queue what they drop while the switch is off; it is on again after each call.
class DeferDeletes {
public:
    DeferDeletes() { DataCollection::ImmediateDelete = false; }
    ~DeferDeletes() { DataCollection::ImmediateDelete = true; }
};

}  // namespace

bool ScriptStepMember::Update() {
    if (!created) {
        created = true;
        ScriptStepActor* actor = GetActor();
        if (actor == nullptr)
            return true;
        DeferDeletes defer;
        if (actor->IsActive()) {
            const uint64_t id = GetOwnerContainerId();
            actor->OnCreate(static_cast<uint32_t>(id & 0xFFFFFFFFu), static_cast<uint32_t>(id >> 32));
        }
    }
    ScriptStepActor* actor = GetActor();
    if (actor != nullptr) {
        DeferDeletes defer;
        if (actor->IsActive())
            actor->Update();
    }
    return true;
}

}  // namespace Scene
}  // namespace Tovra
