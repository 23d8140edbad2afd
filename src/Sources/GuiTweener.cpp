/*
 * Drives a tween's factor through time and turns it into the value a subclass applies. GuiUpdate
 * is the frame step: its first run only fixes the start time, later ones advance the factor, wrap
 * or reflect it by style, and pass it through Sample to ApplySample. A factor that leaves the
 * range in the play-once style goes to Finish instead, which applies the last sample, disables the
 * tween and runs its delegates. One pointer shared by all tweens names the tween whose delegates
 * are running.
 */
#include "Sources/GuiTweener.h"

#include <algorithm>
#include <cmath>

#include "Scene/World.h"
#include "Sources/GuiCachedTarget.h"
#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

namespace {

constexpr float kTweenHalfPi = 1.5707964f;
constexpr float kTweenTwoPi = 6.2831855f;

EGuiTweener* currentRunningTween = nullptr;

// The lower bound is 0.01, not 0, so even the first sample is slightly past the start value.
float ClampTweenFactor(float value) {
    return std::max(std::min(1.0f, value), 0.01f);
}

float TweenSign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Four parabolic arcs, each ending at 1 where the next begins.
float TweenBounce(float x) {
    // Example: 0.5 falls in the second arc, 0.5 - 0.545454 = -0.045454, giving about 0.0156 + 0.75
    // = 0.766.
    const float k = 7.5625f;
    if (x < 0.363636f) {
        return k * x * x;
    }
    if (x < 0.727272f) {
        x -= 0.545454f;
        return k * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return k * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return k * x * x + 0.984375f;
}

}  // namespace

float EaseTweenFactor(int16_t method, bool steeper, float factor) {
    float v = ClampTweenFactor(factor);
    switch (method) {
        case TweenEaseIn:
            // A factor of 0.5 gives 1 - sin(pi/4), about 0.293; steeper squares that to about
            // 0.086.
            v = 1.0f - static_cast<float>(std::sin(static_cast<double>(kTweenHalfPi * (1.0f - v))));
            if (steeper) {
                v = v * v;
            }
            break;
        case TweenEaseOut:
            v = static_cast<float>(std::sin(static_cast<double>(kTweenHalfPi * v)));
            if (steeper) {
                v = 1.0f - (1.0f - v) * (1.0f - v);
            }
            break;
        case TweenEaseInOut:
            v = v - static_cast<float>(std::sin(static_cast<double>(kTweenTwoPi * v))) / kTweenTwoPi;
            if (steeper) {
                // Rescales to [-1, 1] around the midpoint and squares the distance left to the
                // nearer end, so both halves steepen alike. A factor of 0.25 is eased to about
                // 0.091 and then to about 0.017.
                const float w = 2.0f * v - 1.0f;
                const float rest = 1.0f - std::fabs(w);
                v = 0.5f + 0.5f * TweenSign(w) * (1.0f - rest * rest);
            }
            break;
        case TweenBounceIn:
            v = TweenBounce(v);
            break;
        case TweenBounceOut:
            v = 1.0f - TweenBounce(1.0f - v);
            break;
        default:
            break;
    }
    return v;
}

EGuiTweener* EGuiTweener::GetCurrentTween() {
    return currentRunningTween;
}

void EGuiTweener::OnDisable() {
    started = false;
}

void EGuiTweener::Start() {
    GuiUpdate();
}

float EGuiTweener::RatePerSecond() {
    if (duration == 0.0f) {
        return 1000.0f;
    }
    // The rate is rebuilt only when duration has changed since the last call. Taking the old
    // rate's sign keeps a ping-pong tween that is running backwards on its way back.
    if (rateDuration != duration) {
        rateDuration = duration;
        rate = std::fabs(1.0f / duration) * TweenSign(rate);
    }
    return rate;
}

void EGuiTweener::Sample(float factorValue, bool finished) {
    ApplySample(EaseTweenFactor(method, steeper, factorValue), finished);
}

void EGuiTweener::Restart(float newDuration) {
    started = false;
    factor = 0.0f;
    duration = newDuration;
    // Recording the duration here stops RatePerSecond from replacing the rate set below: for a
    // duration of -2 it would otherwise return 0.5 instead of 1000.
    rateDuration = newDuration;
    rate = newDuration > 0.0f ? std::fabs(1.0f / newDuration) : 1000.0f;
    style = TweenOnce;
    SetEnabled(true);
}

void EGuiTweener::GuiUpdate() {
    Scene::World* world = EGuiGlobals::GetWorld();
    float delta = world != nullptr ? static_cast<float>(world->GetFrameTimer().GetFrameTime()) : 0.0f;
    const float now = world != nullptr ? static_cast<float>(world->GetFrameTimer().GetTime()) : 0.0f;
    if (!started) {
        started = true;
        startTime = now + delay;
        // The frame that fixes the start time must not count as played time.
        delta = 0.0f;
    }
    if (startTime > now) {
        return;
    }
    factor += duration == 0.0f ? 1.0f : RatePerSecond() * delta;
    if (style == TweenLoop) {
        if (factor > 1.0f) {
            // Carries the overshoot into the next round: 1.25 becomes 0.25.
            factor -= std::floor(factor);
        }
    } else if (style == TweenPingPong) {
        if (factor > 1.0f) {
            // Reflects the overshoot at the end and turns round: 1.25 becomes 0.75, and the
            // negated rate then counts down.
            factor = 1.0f - (factor - std::floor(factor));
            rate = -rate;
        } else if (factor < 0.0f) {
            factor = -factor;
            factor -= std::floor(factor);
            rate = -rate;
        }
    }
    // The duration test is needed because a zero duration adds exactly 1, which from a factor of 0
    // does not exceed 1.
    if (style == TweenOnce && (duration == 0.0f || factor > 1.0f || factor < 0.0f)) {
        Finish();
        return;
    }
    Sample(factor, false);
}

void EGuiTweener::Finish() {
    factor = ClampTweenFactor(factor);
    Sample(factor, true);
    // Disabling comes before the delegates, so a delegate that calls Restart leaves the tween
    // enabled.
    SetEnabled(false);
    // A tween never runs its delegates from inside its own delegates.
    if (currentRunningTween == this) {
        return;
    }
    EGuiTweener* previous = currentRunningTween;
    currentRunningTween = this;
    if (!finishDelegates.IsEmpty()) {
        // Each delegate runs once and is dropped. A delegate may destroy this tween: the run keeps
        // its own copy, and the watch tells whether the members may still be touched afterwards.
        GuiCachedTarget<EGuiTweener> self;
        self.Set(this);
        pendingDelegates = finishDelegates;
        // Cleared before the run, so delegates added while it is going on are kept for the next
        // finish.
        finishDelegates.Clear();
        GuiDelegateList running = pendingDelegates;
        ExecuteDelegates(running);
        if (self.Get() != nullptr) {
            pendingDelegates.Clear();
        }
    }
    currentRunningTween = previous;
}

}  // namespace Gui
}  // namespace Tovra
