#pragma once
// Plays a keyframe animation (".cani") on the components of its own container:
// every frame the time advances by the World's frame time times the speed, loops
// are counted, and each layer writes its value at the new time.
#include <cstdint>
#include <memory>

#include "Object/Animation/PropertyAnimation.h"
#include "Scene/AnimatableComponent.h"
#include "foundation/CallbackList.h"

namespace Tovra {
namespace Time {
class SubTimer;
}
namespace Scene {
class World;
}
namespace Animation {

class Animation;
typedef DataCollection::CallbackList<Animation*> AnimationCallbackList;
// Observers of every animation's time changes (the curve editors).
AnimationCallbackList& AnimationCallbacks();

class Animation : public Scene::AnimatableComponent {
public:
    static constexpr int32_t kRecordVersion = 2;

    Animation();
    // Fires its removal list first, so that observers let go while it is whole.
    ~Animation() override;

    // The component record, then i32 version 2, both paths as alias texts, speed,
    // playing and time.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Advances, wraps or ends, and applies; false when nothing plays.
    bool Update() override;
    // The post-load step, posted by Load: resolves the event target, applies the saved
    // time and starts playing when IsStartPlay is set outside editor mode.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override;

    // With a path, makes it the active animation first; plays from 0 when the time
    // stands at the end, else from where it is.
    void Play(const FileIO::Path* path);
    void Play() { Play(nullptr); }
    void PlayResource(const char* aliasText);
    // Back to time 0 without applying: the targets keep their pose.
    void Stop();
    void Pause();
    bool IsPlaying() const;
    bool IsLoop() const;
    bool SetActiveAnimation(const FileIO::Path& path);
    bool SetIdleAnimation(const FileIO::Path& path);
    void SetTime(float time);
    void SetPlaySpeed(float speed);
    FileIO::Path GetActiveAnimation() const;
    FileIO::Path GetIdleAnimation() const;
    float GetAnimationLength() const;
    float GetTime() const;
    float GetPlaySpeed() const;

    // Every layer of the active animation onto its target in this container.
    void ApplyAtTime(float time);
    // "OnAnimationEnd" to the event target at once.
    void FireAnimationEnd();
    void ResetLoopCounter();
    // A new clock on the World's timer and the World's update list (when under a World);
    // time 0, not playing.
    bool Rebind();

    AnimationRoot* GetActiveRoot() const { return property.GetActiveRoot(); }
    int32_t GetLoopsLeft() const { return loopsLeft; }
    Time::SubTimer* GetClock() const { return clock.get(); }

    static bool NotifyAnimationCallbacks(Animation* animation);
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyAnimation property;

private:
    Scene::World* FindWorld() const;
    Component::ContainerComponent* FindTarget(int32_t kind) const;

    std::unique_ptr<Time::SubTimer> clock;
    // Plays still to run; -1 loops for ever.
    int32_t loopsLeft = 0;
    float storedTime = 0.0f;
};

}  // namespace Animation
}  // namespace Tovra
