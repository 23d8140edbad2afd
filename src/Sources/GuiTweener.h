#pragma once
// The base of the GUI tweens: once per World update it moves a factor from 0 towards 1 by the
// elapsed World time, shapes it with an easing curve and hands it to the subclass, which blends
// its start and end values by it and writes the result into its target. A tween plays once
// (then applies its end value, disables itself and runs its finish delegates), loops, or plays
// back and forth.
#include <cstdint>

#include "Component/Container.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDelegate.h"

namespace Tovra {
namespace Gui {

enum TweenMethod : int16_t {
    TweenLinear = 0,
    TweenEaseIn = 1,
    TweenEaseOut = 2,
    TweenEaseInOut = 3,
    TweenBounceIn = 4,
    TweenBounceOut = 5,
};

enum TweenStyle : int16_t { TweenOnce = 0, TweenLoop = 1, TweenPingPong = 2 };

// The eased value of a factor, which is first clamped to [0.01, 1].
float EaseTweenFactor(int16_t method, bool steeper, float factor);

class EGuiTweener : public EGuiBaseObject {
public:
    // Clears started, so enabling again fixes a new start time.
    void OnDisable() override;
    // The first enabled update runs the frame step twice: this call only fixes the start time.
    void Start() override;
    // The frame step.
    void GuiUpdate() override;

    // Blends the start and end values by the eased value and applies the result.
    virtual void ApplySample(float value, bool finished) = 0;
    // Start (end) value := the target's current value.
    virtual void CaptureStartValue() {}
    virtual void CaptureEndValue() {}

    // 1000 for a duration of exactly 0; else the rate for the duration, keeping the direction.
    float RatePerSecond();
    // Eases the factor and applies it.
    void Sample(float factorValue, bool finished);
    // Plays once over the duration from the start: the rate is 1000 for a duration of 0 or less.
    void Restart(float newDuration);

    // The object's tween of class T, added by class name when it has none, restarted; null when
    // none can be had.
    template <class T>
    static T* Begin(Component::Container* object, float newDuration) {
        if (object == nullptr) {
            return nullptr;
        }
        T* tween = GetComponent<T>(object);
        if (tween == nullptr) {
            tween = dynamic_cast<T*>(object->CreateComponent(T::ClassName()));
        }
        if (tween != nullptr) {
            tween->Restart(newDuration);
        }
        return tween;
    }

    // The tween whose finish delegates are running; null otherwise.
    static EGuiTweener* GetCurrentTween();

    int16_t method = TweenLinear;
    int16_t style = TweenPingPong;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeper = false;
    GuiDelegateList finishDelegates;
    bool started = false;
    float startTime = 0.0f;
    float rateDuration = 0.0f;
    float rate = 1000.0f;
    float factor = 0.0f;
    GuiDelegateList pendingDelegates;

protected:
    // The base object's OnDisable, for a tween that keeps started when disabled.
    void DisableKeepingStart() { EGuiBaseObject::OnDisable(); }

private:
    void Finish();
};

}  // namespace Gui
}  // namespace Tovra
