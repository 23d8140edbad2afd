/*
 * Holds the animation settings of a model and carries edits over to it. The constructor sets the
 * values, lists them as properties, takes the shared defaults and subscribes the change handlers
 * last. Each handler receives the group as its context: some act on the model, which may still be
 * null, while others refill the loop counter or resolve the event target.
 */
#include "Object/Fbx/PropertyFbxAnimation.h"

#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/Fbx/Fbx.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;
using Component::Property;

namespace {

// Shared by all groups of this class; the first one constructed fills it.
Component::PropertyDefault fbxAnimationDefaults;

const InternString& FbxAnimationScriptClass() {
    static const InternString name("ScriptComponent");
    return name;
}

}  // namespace

PropertyFbxAnimation::PropertyFbxAnimation() : eventHandler(Component::TypeComponentBase::kTypeId) {
    name = InternString("FbxAnimation");
    key = -1;
    animationSpeed.value = 1.0f;
    animationLoopTime.value = 0;
    animationTime.value = 0.0f;
    animationPlay.value = true;
    isStartPlay.value = false;
    eventHandler.classFilter = FbxAnimationScriptClass();
    AddProperty(new Property("EventHandler", "EventHandler", "", &eventHandler, 0, 0,
                             "애니메이션 종료 이벤트 실행 대상"));
    AddProperty(new Property("ActiveAnimation", "ActiveAnimation", "", &activeAnimation, 0, 0,
                             "애니메이션 이름으로 선택가능"));
    AddProperty(new Property("IdleAnimation", "IdleAnimation", "", &idleAnimation, 0, 0,
                             "애니메이션 이름으로 선택가능 ActiveAnimation 종료시 자동 실행되는 Animation"));
    AddProperty(new Property("AnimationSpeed", "AnimationSpeed", "frame/sec", &animationSpeed, 0, 0,
                             "애니메이션 속도"));
    AddProperty(new Property("AnimationTime", "AnimationTime", "", &animationTime, 0, 0, "애니메이션 시간"));
    AddProperty(new Property("AnimationLoopTime", "AnimationLoopTime", "", &animationLoopTime, 0, 0,
                             "애니메이션 횟수 , 0 이면 무한"));
    AddProperty(
        new Property("AnimationPlay", "AnimationPlay", "", &animationPlay, 0, 0, "애니메이션 재생 여부"));
    AddProperty(new Property("IsStartPlay", "IsStartPlay", "", &isStartPlay, 0, 0,
                             "Vistaleaf시작 시 애니메이션 재생 여부"));
    // Must come after the values are set and the properties added, so that the defaults describe a
    // fresh group.
    if (fbxAnimationDefaults.IsEmpty())
        BuildDefaults(fbxAnimationDefaults);
    defaults = &fbxAnimationDefaults;
    // Subscribing last keeps the assignments above from reaching the handlers. Each Add here needs
    // its Remove in the destructor.
    animationTime.changed.Add(this, &OnTimeChanged);
    eventHandler.changed.Add(this, &OnEventHandlerChanged);
    activeAnimation.changed.Add(this, &OnActiveAnimationChanged);
    animationPlay.changed.Add(this, &OnPlayChanged);
    animationLoopTime.changed.Add(this, &OnLoopTimeChanged);
}

PropertyFbxAnimation::~PropertyFbxAnimation() {
    // The change lists hold this group as a bare pointer, so it is taken out of them before it
    // goes away.
    eventTarget.Detach();
    animationTime.changed.Remove(this);
    eventHandler.changed.Remove(this);
    activeAnimation.changed.Remove(this);
    animationPlay.changed.Remove(this);
    animationLoopTime.changed.Remove(this);
}

int32_t PropertyFbxAnimation::LoopCountFromSettings() const {
    // A setting of 3 gives 3, while 0 and negative values give -1.
    return animationLoopTime.value < 1 ? -1 : animationLoopTime.value;
}

void PropertyFbxAnimation::ResolveEventTarget() {
    // Runs the same path as an edit by the user, so other subscribers on the list are called as
    // well.
    eventHandler.changed.Invoke(&eventHandler);
}

bool PropertyFbxAnimation::OnTimeChanged(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxAnimation*>(context);
    if (group->model)
        group->model->SeekAnimation(group->animationTime.value);
    return true;
}

bool PropertyFbxAnimation::OnEventHandlerChanged(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxAnimation*>(context);
    // Passes on the result of the lookup, unlike the other handlers, which return true.
    return group->eventTarget.Resolve(group->eventHandler.id, FbxAnimationScriptClass());
}

bool PropertyFbxAnimation::OnActiveAnimationChanged(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxAnimation*>(context);
    // A newly chosen animation starts with the full number of loops; this handler does not touch
    // the model.
    group->loopCounter = group->LoopCountFromSettings();
    return true;
}

bool PropertyFbxAnimation::OnPlayChanged(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxAnimation*>(context);
    // Only playing and paused are set here. Without a model the value is kept but has no effect
    // yet.
    if (group->model)
        group->model->playState = group->animationPlay.value ? Fbx::kPlaying : Fbx::kPaused;
    return true;
}

// A new loop count also sets the play state again, so a model that had left the playing state
// returns to it while AnimationPlay is on. The counter is then refilled.
bool PropertyFbxAnimation::OnLoopTimeChanged(void* context, Component::TypeBase* value) {
    OnPlayChanged(context, value);
    return OnActiveAnimationChanged(context, value);
}

}  // namespace Fbx
}  // namespace Tovra
