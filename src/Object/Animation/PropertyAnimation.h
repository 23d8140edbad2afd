#pragma once
// The "Animation" group of an animation component: the file it plays, the idle file
// that follows it, speed, time, playing and start flags, and the script component
// that hears "OnAnimationEnd". Its change handlers drive the component.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Object/Animation/TypeAnimationFile.h"
#include "Component/EventTargetLink.h"
#include "Resource/ResourceAnimation.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Animation {

class Animation;
class AnimationRoot;

class PropertyAnimation : public Component::PropertyGroup {
public:
    explicit PropertyAnimation(Animation* animation);
    // Leaves the event target's removal list and its own values' change lists; the
    // handles give their animations back to the pool.
    ~PropertyAnimation() override;

    // After loading: loads both files, binds, plays when AnimationPlay was saved on and
    // applies the saved time; true.
    bool Apply() override;

    AnimationRoot* GetActiveRoot() const { return activeResource.GetAnimation(); }
    AnimationRoot* GetIdleRoot() const { return idleResource.GetAnimation(); }
    // The script component EventHandler names, or null.
    Component::ContainerComponent* GetEventTarget() const { return eventTarget.Get(); }

    // Stores the time and runs its change handler (wrap and apply); reads it back.
    void SetTimeThroughChangeList(float time);
    // The time rule of OnAnimationTimeChanged without an active root check.
    void WrapTimeToLength(AnimationRoot* root);

    static bool OnActiveAnimationChanged(void* group, Component::TypeBase* value);
    static bool OnIdleAnimationChanged(void* group, Component::TypeBase* value);
    static bool OnAnimationPlayChanged(void* group, Component::TypeBase* value);
    static bool OnAnimationTimeChanged(void* group, Component::TypeBase* value);
    static bool OnEventHandlerChanged(void* group, Component::TypeBase* value);

    Animation* animation;
    // The ActiveAnimation path the clock was last bound for.
    FileIO::Path lastBoundPath;
    TypeAnimationFile activeAnimation;
    TypeAnimationFile idleAnimation;
    Component::TypeFloat animationSpeed;
    Component::TypeBool animationPlay;
    Component::TypeFloat animationTime;
    Component::TypeComponent<Component::ComponentBase> eventHandler;
    Component::TypeBool isStartPlay;
    Resource::ResourceAnimation activeResource;
    Resource::ResourceAnimation idleResource;

private:
    Component::EventTargetLink eventTarget;
};

}  // namespace Animation
}  // namespace Tovra
