/*
 * Holds the adjustable values of an animation component and turns their changes into calls on that
 * component. The constructor publishes the values as properties and puts static handlers into
 * their change lists; a handler gets its group back through the context pointer. Writing to a
 * value member directly runs no handler, which the handlers use to correct a value without calling
 * themselves again. The active resource supplies the root whose length limits the time, and the
 * component then applies the curves at that time.
 */
#include "Object/Animation/PropertyAnimation.h"

#include <cmath>

#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using Component::Property;

namespace {

// Shared by all groups: the first one constructed fills it and later ones point to it.
Component::PropertyDefault animationDefaults;

PropertyAnimation* GroupOf(void* context) {
    // The cast relies on every registration below passing this group itself as the context.
    return static_cast<PropertyAnimation*>(context);
}

}  // namespace

PropertyAnimation::PropertyAnimation(Animation* owningAnimation) : animation(owningAnimation) {
    name = EngineNames::Animation;
    key = -1;
    eventHandler.classFilter = EngineNames::ScriptComponent;
    // Start values are set before the handlers are registered at the end, so setting them cannot
    // reach the component.
    animationSpeed.value = 1.0f;
    animationTime.value = 0.0f;
    animationPlay.value = false;
    isStartPlay.value = false;
    AddProperty(new Property("EventHandler", "EventHandler", "", &eventHandler, 0, 0,
                             "애니메이션 종료 이벤트 실행 대상"));
    AddProperty(new Property("ActiveAnimation", "ActiveAnimation", "", &activeAnimation, 0, 0,
                             "애니메이션 파일 타입"));
    AddProperty(new Property("IdleAnimation", "IdleAnimation", "", &idleAnimation, 0, 0,
                             "애니메이션 파일 타입. ActiveAnimation 종료시 자동 실행되는 Animation"));
    AddProperty(new Property("AnimationSpeed", "AnimationSpeed", "frame/sec", &animationSpeed, 0, 0,
                             "애니메이션 속도"));
    AddProperty(
        new Property("AnimationTime", "AnimationTime", "", &animationTime, 0, 0, "애니메이션 진행 시간"));
    AddProperty(
        new Property("AnimationPlay", "AnimationPlay", "", &animationPlay, 0, 0, "애니메이션 재생 여부"));
    AddProperty(new Property("IsStartPlay", "IsStartPlay", "", &isStartPlay, 0, 0,
                             "Vistaleaf시작 시 애니메이션 재생 여부"));
    // Comes after the values are set and the properties added, so the defaults are built from a
    // complete group.
    if (animationDefaults.IsEmpty())
        BuildDefaults(animationDefaults);
    defaults = &animationDefaults;
    activeAnimation.changed.Add(this, &OnActiveAnimationChanged);
    idleAnimation.changed.Add(this, &OnIdleAnimationChanged);
    animationPlay.changed.Add(this, &OnAnimationPlayChanged);
    // Speed is entered with the context alone: no handler of this class has anything to do when it
    // changes.
    animationSpeed.changed.AddContext(this);
    animationTime.changed.Add(this, &OnAnimationTimeChanged);
    eventHandler.changed.Add(this, &OnEventHandlerChanged);
}

PropertyAnimation::~PropertyAnimation() {
    activeResource.Release();
    idleResource.Release();
    eventTarget.Detach();
    // The change lists hold this group's address as context, so each one has to drop it before the
    // group is gone.
    activeAnimation.changed.Remove(this);
    idleAnimation.changed.Remove(this);
    animationPlay.changed.Remove(this);
    animationSpeed.changed.Remove(this);
    animationTime.changed.Remove(this);
    eventHandler.changed.Remove(this);
}

bool PropertyAnimation::Apply() {
    // Runs the handler by hand, so a loaded scene takes the same path as a later change: load the
    // file, then bind the clock if the path is new.
    OnActiveAnimationChanged(this, &activeAnimation);
    idleResource.Load(idleAnimation.value);
    if (animationPlay.value)
        animation->Play(nullptr);
    else
        animationPlay.value = false;
    // Without an active root there is no length to wrap by, and the saved time stays as it was.
    if (AnimationRoot* root = GetActiveRoot()) {
        WrapTimeToLength(root);
        animation->ApplyAtTime(animationTime.value);
    }
    return true;
}

void PropertyAnimation::SetTimeThroughChangeList(float time) {
    // The value is stored first because the handler reads it from the group. It may be smaller
    // afterwards: 5.0 with a length of 2.0 ends as 1.0.
    animationTime.value = time;
    animationTime.changed.Invoke(&animationTime);
}

void PropertyAnimation::WrapTimeToLength(AnimationRoot* root) {
    float& time = animationTime.value;
    // A length of zero or less is caught first, as std::fmod by zero gives no usable number. A
    // time equal to the length stays, so 2.0 of 2.0 remains the end pose and does not jump to 0.
    if (root->length <= 0.0f)
        time = 0.0f;
    else if (time > root->length)
        time = std::fmod(time, root->length);
}

bool PropertyAnimation::OnActiveAnimationChanged(void* context, Component::TypeBase*) {
    PropertyAnimation* group = GroupOf(context);
    const FileIO::Path path = group->activeAnimation.value;
    group->activeResource.Load(path);
    // Setting the same path again loads the resource but leaves the clock alone.
    if (!path.Compare(group->lastBoundPath)) {
        // A new animation rebinds the clock; the time and playing carry over.
        const float time = group->animationTime.value;
        const bool playing = group->animationPlay.value;
        group->animation->Rebind();
        // Written straight into the values, so neither handler runs: Play is not called and the
        // time is not wrapped against the new length here.
        group->animationTime.value = time;
        group->animationPlay.value = playing;
    }
    group->lastBoundPath = path;
    return true;
}

bool PropertyAnimation::OnIdleAnimationChanged(void* context, Component::TypeBase*) {
    PropertyAnimation* group = GroupOf(context);
    group->idleResource.Load(group->idleAnimation.value);
    return true;
}

bool PropertyAnimation::OnAnimationPlayChanged(void* context, Component::TypeBase*) {
    PropertyAnimation* group = GroupOf(context);
    if (group->animationPlay.value)
        group->animation->Play(nullptr);
    else
        group->animationPlay.value = false;
    return true;
}

bool PropertyAnimation::OnAnimationTimeChanged(void* context, Component::TypeBase*) {
    PropertyAnimation* group = GroupOf(context);
    AnimationRoot* root = group->GetActiveRoot();
    // With no animation loaded the new time stays stored, unwrapped, and nothing is applied.
    if (!root)
        return false;
    // Beyond the length wraps; a negative time is applied as it is.
    group->WrapTimeToLength(root);
    group->animation->ApplyAtTime(group->animationTime.value);
    return true;
}

bool PropertyAnimation::OnEventHandlerChanged(void* context, Component::TypeBase*) {
    PropertyAnimation* group = GroupOf(context);
    // The id is looked up again on every change, and only as a script component, which matches the
    // class filter set in the constructor.
    return group->eventTarget.Resolve(group->eventHandler.id, EngineNames::ScriptComponent);
}

}  // namespace Animation
}  // namespace Tovra
