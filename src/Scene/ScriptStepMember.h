#pragma once
// What the World needs of a script component: its per-frame step, with the actor calls made
// while the process-wide delete-immediately switch is off, so that whatever a script removes
// stays alive until its call has returned.
#include <cstdint>

namespace Tovra {
namespace Scene {

// Delete-immediately off for the life of the scope: owning arrays park what they drop until the
// script call has returned.
class ScriptCallScope {
public:
    ScriptCallScope();
    ~ScriptCallScope();
    ScriptCallScope(const ScriptCallScope&) = delete;
    ScriptCallScope& operator=(const ScriptCallScope&) = delete;
};

// The script actor as the step sees it.
class ScriptStepActor {
public:
    virtual ~ScriptStepActor() = default;
    virtual bool IsActive() = 0;
    // With the 64-bit id of the owner container split in halves (0 without a container).
    virtual void OnCreate(uint32_t idLow, uint32_t idHigh) = 0;
    virtual void Update() = 0;
    // How many script objects the actor has made: one made after OnCreate ran (the script was
    // loaded again) has not had its own OnCreate.
    virtual uint32_t ObjectsMade() const { return 0; }
};

// The base of the script component: the World steps every member once per frame.
class ScriptStepMember {
public:
    virtual ~ScriptStepMember() = default;

    // First step: RunCreate; every step: the actor's Update, but not after an OnCreate that switched
    // its own object off, deleted it or loaded the script again (the new object starts next frame). Actor
    // calls run with delete-immediately off. A parked member is skipped.
    virtual bool Update();
    // Sets the created flag, then calls OnCreate when an active actor exists (never later); false
    // without an actor. The first step runs it, or the first message when it comes before.
    bool RunCreate();
    // OnCreate has run for the actor's present script object.
    bool Started();

    // The actor of the moment; null while none is assigned.
    virtual ScriptStepActor* GetActor() = 0;
    // The 64-bit id of the owner container; 0 without one.
    virtual uint64_t GetOwnerContainerId() = 0;
    // The owner container was deleted during a script call and waits for the call's end: no step.
    virtual bool IsParked() { return false; }
    // In the World's script list: false once the member was switched off.
    virtual bool IsStepped() { return true; }
    // The number the member was made with (DataCollection::NextCreationNumber): the World steps its
    // scripts in this order.
    virtual uint64_t CreationNumber() const = 0;

    bool created = false;
    // The actor was told its object went off (OnDisable): the switch back on owes it OnEnable. Kept
    // here, beside the created flag, so that a script component keeps its size.
    bool offNoted = false;
    // The actor's ObjectsMade when OnCreate last ran.
    uint32_t createdObject = 0;
};

}  // namespace Scene
}  // namespace Tovra
