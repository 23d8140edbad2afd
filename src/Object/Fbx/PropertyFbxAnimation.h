#pragma once
// The "FbxAnimation" group: which animation plays, how fast, how often, and
// which script component hears of its end.
#include <cstdint>

#include "Component/EventTargetLink.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "Object/Fbx/FbxValueTypes.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Fbx {

class Fbx;

class PropertyFbxAnimation : public Component::PropertyGroup {
public:
    PropertyFbxAnimation();
    ~PropertyFbxAnimation() override;

    // AnimationLoopTime, or -1 (endless) when it is below 1.
    int32_t LoopCountFromSettings() const;
    Component::ContainerComponent* GetEventTarget() const { return eventTarget.Get(); }
    // Runs the event handler's change list, which resolves the target.
    void ResolveEventTarget();

    Fbx* model = nullptr;
    Component::TypeString activeAnimation;
    Component::TypeString idleAnimation;
    Component::TypeFloat animationSpeed;
    Component::TypeInt animationLoopTime;
    Component::TypeFloat animationTime;
    Component::TypeBool animationPlay;
    Component::TypeBool isStartPlay;
    Component::TypeComponent<Script::ScriptComponent> eventHandler;
    Component::EventTargetLink eventTarget;
    int32_t loopCounter = 0;

private:
    static bool OnTimeChanged(void* context, Component::TypeBase* value);
    static bool OnEventHandlerChanged(void* context, Component::TypeBase* value);
    static bool OnActiveAnimationChanged(void* context, Component::TypeBase* value);
    static bool OnPlayChanged(void* context, Component::TypeBase* value);
    static bool OnLoopTimeChanged(void* context, Component::TypeBase* value);
};

}  // namespace Fbx
}  // namespace Tovra
