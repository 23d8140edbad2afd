/*
 * Turns frame time into a position on the active animation and writes the pose at that position to
 * the components of the owning container. Rebind supplies the clock and joins the World's update
 * list; Update then advances the time, deals with its ends and calls ApplyAtTime, which looks up a
 * target for each layer. Play, SetTime and SetActiveAnimation change the time outside that cycle
 * and apply it at once. Loading takes two steps: Load stores the time, and OnMessage applies it
 * when the posted message arrives. The loop counter is filled by ResetLoopCounter and counted down
 * in Update.
 */
#include "Object/Animation/Animation.h"

#include <cmath>

#include "Component/Container.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Base/InterfaceAnimationLayer.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/SubTimer.h"

namespace Tovra {
namespace Animation {

using BasicType::InternString;
using Component::ContainerComponent;

namespace {

constexpr const char* kAnimationSource = "Object/Animation/Animation";

}  // namespace

AnimationCallbackList& AnimationCallbacks() {
    // A function-local static is built on the first call, so code that registers during start-up
    // finds a constructed list.
    static AnimationCallbackList callbacks;
    return callbacks;
}

Animation::Animation() : property(this) {
    property.owner = this;
    AddPropertyGroup(&property);
}

Animation::~Animation() {
    destroyedCallbacks.Invoke(this);
    // Told once: the observers above have let go.
    destroyedCallbacks.Clear();
    clock.reset();
    updateMember.Leave();
}

bool Animation::Save(FileIO::Archive& ar) {
    if (!ComponentBase::Save(ar))
        return false;
    ar.WriteInt32(kRecordVersion);
    ar.WriteString(property.activeAnimation.value.ToAliasText());
    ar.WriteString(property.idleAnimation.value.ToAliasText());
    ar.WriteFloat(property.animationSpeed.value);
    ar.WriteUInt8(property.animationPlay.value ? 1 : 0);
    ar.WriteFloat(property.animationTime.value);
    return true;
}

bool Animation::Load(FileIO::Archive& ar) {
    if (!ComponentBase::Load(ar))
        return false;
    int32_t version = 0;
    if (!ar.ReadInt32(version) || !ar.CheckVersion(version, kRecordVersion, __LINE__, kAnimationSource))
        return false;
    if (version >= 1) {
        // The group carries these values already.
        BasicType::String active;
        BasicType::String idle;
        float speed = 0.0f;
        uint8_t playing = 0;
        // The four values are read to move the archive on to the time behind them, then dropped.
        if (!ar.ReadString(active) || !ar.ReadString(idle) || !ar.ReadFloat(speed) || !ar.ReadUInt8(playing))
            return false;
        // Posting before the time is read works because delivery waits for the next frame, when
        // storedTime is already filled.
        Component::MessageDelivery::Instance().PostNextFrame(this, "", nullptr, 0);
    }
    // A version 1 record has no time, so storedTime keeps the value it had, 0 on a new object.
    if (version >= 2 && !ar.ReadFloat(storedTime))
        return false;
    return true;
}

bool Animation::IsKindOfClass(InternString className) {
    return className == EngineNames::Animation || Scene::AnimatableComponent::IsKindOfClass(className);
}

bool Animation::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Animation::GetClassName() const {
    return EngineNames::Animation;
}

Component::ComponentBase* Animation::Create() {
    return new Animation;
}

bool Animation::NotifyAnimationCallbacks(Animation* animation) {
    return AnimationCallbacks().Invoke(animation);
}

Scene::World* Animation::FindWorld() const {
    // The cast gives null when there is no world or it is of another class, and the callers test
    // for that.
    return dynamic_cast<Scene::World*>(GetWorld());
}

bool Animation::Update() {
    AnimationRoot* root = GetActiveRoot();
    // The negated comparison refuses a NaN length as well as zero, so the fmod calls below have a
    // positive divisor.
    if (!clock || !root || !(root->length > 0.0f) || !property.animationPlay.value)
        return false;
    // A reference, so each assignment to time below writes the property itself.
    float& time = property.animationTime.value;
    // The sum is formed in double and rounded to float once, when it is stored.
    time = static_cast<float>(time + double(property.animationSpeed.value) * clock->GetFrameTime());
    // Observers are told before wrapping, so with a length of 2 they may see 2.1 or -0.1.
    NotifyAnimationCallbacks(this);
    const float length = root->length;
    // With a length of 2, a time of -0.5 becomes 2 - 0.5 = 1.5. The forward test is strict, so a
    // time exactly at the end is applied as it is and the end is handled on a later frame.
    if (time < 0.0f) {
        // Backwards wraps from the end and never counts a loop.
        time = length - std::fmod(-time, length);
    } else if (time > length) {
        if (root->loopCount == 0) {
            time = std::fmod(time, length);
        } else {
            // The count includes the play now ending. A loop count of 3 goes to 2 and 1, wrapping
            // both times, and the third end brings it to 0 and leaves the loop.
            if (loopsLeft > 0)
                --loopsLeft;
            if (loopsLeft > 0) {
                time = std::fmod(time, length);
            } else if (property.GetIdleRoot()) {
                // The idle animation takes over from 0; time and playing carry over the rebind.
                property.activeAnimation.value = property.idleAnimation.value;
                property.activeAnimation.changed.Invoke(&property.activeAnimation);
                // Takes its count from the active root, so it has to follow the switch to the idle
                // animation.
                ResetLoopCounter();
                time = 0.0f;
                ApplyAtTime(time);
                return true;
            } else {
                // Cleared before the event goes out: clearing it afterwards would undo a Play
                // called by the handler. The time then rests at the length, which Play recognises
                // as the end and restarts from 0.
                property.animationPlay.value = false;
                FireAnimationEnd();
                // The handler may have played again: the last pose still goes out now.
                property.animationTime.value = length;
                ApplyAtTime(length);
                return true;
            }
        }
    }
    ApplyAtTime(time);
    return true;
}

// Picks the component that a layer of this kind writes to, or null when the container has none or
// the kind is unknown. Owner is used unchecked, so the caller tests it first, as ApplyAtTime does.
ContainerComponent* Animation::FindTarget(int32_t kind) const {
    const Component::Container* container = owner;
    switch (kind) {
        case AnimationLayerKind::Position:
        case AnimationLayerKind::Rotation:
        case AnimationLayerKind::Scale:
        case AnimationLayerKind::EulerRotation:
        case AnimationLayerKind::GroupTexture:
            return container->FindComponent(EngineNames::TransformGroup, 0);
        case AnimationLayerKind::CubeTexture:
            return container->FindComponent(EngineNames::Cube, 0);
        case AnimationLayerKind::Texture: {
            // The order is the priority: a container with both a GUI texture and a camera gives
            // the GUI texture. The search by kind for a rigid mesh is the last resort.
            const InternString names[] = {EngineNames::EGuiTexture, EngineNames::FbxNodeMesh,
                                          EngineNames::Camera};
            for (const InternString& name : names) {
                if (ContainerComponent* found = container->FindComponent(name, 0))
                    return found;
            }
            return container->FindComponentOfKind(EngineNames::RigidMesh);
        }
        case AnimationLayerKind::Tint:
        case AnimationLayerKind::Alpha: {
            const InternString names[] = {EngineNames::FbxNodeMesh, EngineNames::Light};
            for (const InternString& name : names) {
                if (ContainerComponent* found = container->FindComponent(name, 0))
                    return found;
            }
            // Widgets are searched by kind and not by exact class, after the two named classes
            // have failed.
            if (ContainerComponent* found = container->FindComponentOfKind(EngineNames::EGuiWidget))
                return found;
            return container->FindComponentOfKind(EngineNames::RigidMesh);
        }
        case AnimationLayerKind::UVOffset:
        case AnimationLayerKind::UVScale:
            if (ContainerComponent* found = container->FindComponent(EngineNames::FbxNodeMesh, 0))
                return found;
            return container->FindComponentOfKind(EngineNames::RigidMesh);
        default:
            return nullptr;
    }
}

void Animation::ApplyAtTime(float time) {
    AnimationRoot* root = GetActiveRoot();
    if (!root || !owner)
        return;
    for (InterfaceAnimationLayer* layer : root->layers) {
        // The cast turns a negative kind into a huge number, so one comparison rejects both ends
        // of the range: -1 becomes 4294967295.
        if (!layer || static_cast<uint32_t>(layer->GetKind()) > AnimationLayerKind::Last)
            continue;
        if (ContainerComponent* target = FindTarget(layer->GetKind()))
            layer->Apply(time, target);
    }
}

void Animation::FireAnimationEnd() {
    ContainerComponent* target = property.GetEventTarget();
    if (!target)
        return;
    const Component::EventArguments zeros{};
    Component::MessageDelivery::Instance().Send(target, "OnAnimationEnd", &zeros);
}

void Animation::ResetLoopCounter() {
    // Without an active root the old count stays.
    if (AnimationRoot* root = GetActiveRoot())
        loopsLeft = root->loopCount == 0 ? -1 : root->loopCount;
}

bool Animation::Rebind() {
    // Without a World the clock and the list membership stay as they are, but the time, the
    // playing flag and the loop counter are still reset. A caller that wants playback to go on
    // sets the flag after this call.
    if (Scene::World* world = FindWorld()) {
        if (GetActiveRoot()) {
            // Below an object that is off it waits for the switch that turns them all on.
            if (owner == nullptr || owner->IsEnabledInTree())
                updateMember.Join(world->GetUpdateMembers());
            clock.reset(new Time::SubTimer(&world->frameTimer));
        } else {
            clock.reset();
            updateMember.Leave();
        }
    }
    property.animationTime.value = 0.0f;
    property.animationPlay.value = false;
    ResetLoopCounter();
    return true;
}

// Name and data are ignored, so any message delivered here runs the whole post-load step.
int32_t Animation::OnMessage(const char*, const uint8_t*, int32_t) {
    property.eventHandler.changed.Invoke(&property.eventHandler);
    if (GetActiveRoot()) {
        property.SetTimeThroughChangeList(storedTime);
        NotifyAnimationCallbacks(this);
        ApplyAtTime(property.animationTime.value);
    }
    Scene::World* world = FindWorld();
    // Plays from the restored time, or from 0 when that time is the animation's end.
    if (world && !world->editMode && property.isStartPlay.value)
        Play(nullptr);
    return 0;
}

void Animation::Play(const FileIO::Path* path) {
    if (path)
        SetActiveAnimation(*path);
    AnimationRoot* root = GetActiveRoot();
    if (!root) {
        property.animationPlay.value = false;
        return;
    }
    property.animationPlay.value = true;
    // Refreshed first, because the end test below and the wrapping in Update both rely on the
    // length.
    root->RecomputeLength();
    float time = property.animationTime.value;
    // An exact comparison is enough after a finished run, since Update stores the length itself as
    // the final time.
    if (time == root->length)
        time = 0.0f;
    property.SetTimeThroughChangeList(time);
    NotifyAnimationCallbacks(this);
    ApplyAtTime(property.animationTime.value);
    // Each Play grants the full number of loops again, also when it resumes after Pause.
    ResetLoopCounter();
}

void Animation::PlayResource(const char* aliasText) {
    FileIO::Path path;
    // Null becomes an empty text, so this call does not turn into Play(nullptr), which would keep
    // the current animation.
    path.SetText(aliasText ? aliasText : "");
    Play(&path);
}

void Animation::Stop() {
    property.animationTime.value = 0.0f;
    property.animationPlay.value = false;
}

void Animation::Pause() {
    property.animationPlay.value = false;
}

bool Animation::IsPlaying() const {
    return property.animationPlay.value && GetActiveRoot();
}

bool Animation::IsLoop() const {
    AnimationRoot* root = GetActiveRoot();
    return root && root->loopCount == 0;
}

// The new path stays assigned even when it yields no root and the result is false. On success the
// time restarts at 0 and that pose is applied, whether or not the animation is playing.
bool Animation::SetActiveAnimation(const FileIO::Path& path) {
    property.activeAnimation.Assign(path);
    property.activeAnimation.changed.Invoke(&property.activeAnimation);
    if (!GetActiveRoot())
        return false;
    property.SetTimeThroughChangeList(0.0f);
    NotifyAnimationCallbacks(this);
    ApplyAtTime(property.animationTime.value);
    return true;
}

bool Animation::SetIdleAnimation(const FileIO::Path& path) {
    property.idleAnimation.Assign(path);
    property.idleAnimation.changed.Invoke(&property.idleAnimation);
    return property.GetIdleRoot() != nullptr;
}

void Animation::SetTime(float time) {
    if (!GetActiveRoot())
        return;
    // The time is not limited to the length here; while playing, the next Update wraps or ends it.
    property.SetTimeThroughChangeList(time);
    NotifyAnimationCallbacks(this);
    ApplyAtTime(property.animationTime.value);
}

void Animation::SetPlaySpeed(float speed) {
    property.animationSpeed.value = speed;
    property.animationSpeed.changed.Invoke(&property.animationSpeed);
}

FileIO::Path Animation::GetActiveAnimation() const {
    return property.activeAnimation.value;
}

FileIO::Path Animation::GetIdleAnimation() const {
    return property.idleAnimation.value;
}

float Animation::GetAnimationLength() const {
    AnimationRoot* root = GetActiveRoot();
    return root ? root->length : 0.0f;
}

float Animation::GetTime() const {
    // Reports 0 without an active root, even if the property still holds another time.
    return GetActiveRoot() ? property.animationTime.value : 0.0f;
}

float Animation::GetPlaySpeed() const {
    return property.animationSpeed.value;
}

}  // namespace Animation
}  // namespace Tovra
