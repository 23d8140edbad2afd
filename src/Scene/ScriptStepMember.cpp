#include "Scene/ScriptStepMember.h"

#include "Scene/ScriptAddedSetUp.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Scene {

namespace {
// Open scopes: a script call made inside another (a message sent from Update) nests a scope, and
// only the outermost one may switch deletion back on.
int scriptCallDepth = 0;
}  // namespace

ScriptCallScope::ScriptCallScope() {
    ++scriptCallDepth;
    DataCollection::ImmediateDelete = false;
}

ScriptCallScope::~ScriptCallScope() {
    // The outermost call has given what it added its values: set those up, still inside the call,
    // so that what their set-up drops is parked as the script's own drops are.
    if (scriptCallDepth == 1 && ScriptAddedSetUp::HasPending())
        ScriptAddedSetUp::RunPending();
    if (--scriptCallDepth == 0)
        DataCollection::ImmediateDelete = true;
}

bool ScriptStepMember::RunCreate() {
    created = true;
    ScriptStepActor* actor = GetActor();
    if (actor == nullptr)
        return false;
    createdObject = actor->ObjectsMade();
    ScriptCallScope scope;
    if (actor->IsActive()) {
        const uint64_t id = GetOwnerContainerId();
        actor->OnCreate(static_cast<uint32_t>(id & 0xFFFFFFFFu), static_cast<uint32_t>(id >> 32));
    }
    return true;
}

bool ScriptStepMember::Started() {
    const ScriptStepActor* actor = GetActor();
    return created && (actor == nullptr || actor->ObjectsMade() == createdObject);
}

bool ScriptStepMember::Update() {
    if (IsParked())
        return true;
    if (!Started()) {
        const bool stepped = IsStepped();
        if (!RunCreate())
            return true;
        // Switched off or deleted by its own OnCreate: it does not run again in this frame. Given
        // another script there: the new object starts next frame, as a script given its file does.
        if (IsParked() || (stepped && !IsStepped()) || !Started())
            return true;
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
