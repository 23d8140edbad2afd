/*
 * Steps one animation of a value: Update moves elapsed on by speed times step, wraps or stops it
 * at duration and passes a fraction to Apply, which eases it, blends start with end and writes the
 * result through the value's SetFromAnimation. Value, start, end, easing and duration have to be
 * set before the first step. Join and Leave tie a target to one animator at a time.
 */
#include "Component/TypeValueAnimatorTarget.h"

#include "Component/EaseCurve.h"
#include "Component/TypeBase.h"
#include "Component/TypeValueAnimator.h"
#include "foundation/CreationOrder.h"
#include "foundation/Quaternion.h"

#include <cmath>

namespace Tovra {
namespace Component {

TypeValueAnimatorInterface::TypeValueAnimatorInterface(TypeBase* animatedValue)
    : value(animatedValue),
      channelMask(15),
      elapsed(0.0),
      start{0.0f, 0.0f, 0.0f, 0.0f},
      slerp(false),
      speed(1.0),
      active(true),
      loop(false),
      animator(nullptr),
      startNumber(0) {}

TypeValueAnimatorInterface::~TypeValueAnimatorInterface() {
    Leave();
}

bool TypeValueAnimatorInterface::Join(TypeValueAnimator* target) {
    // Joining the same animator again keeps the number and with it the turn. A change takes a new
    // number before Insert, as it is the target's place in the start order. Join(nullptr) only
    // leaves and answers false.
    if (animator != target) {
        Leave();
        startNumber = DataCollection::NextCreationNumber();
    }
    animator = target;
    return target != nullptr && target->Insert(this);
}

bool TypeValueAnimatorInterface::Leave() {
    return animator != nullptr && animator->Erase(this);
}

TypeValueAnimatorTarget::TypeValueAnimatorTarget(TypeBase* animatedValue)
    : TypeValueAnimatorInterface(animatedValue), easeType(-1), duration(0.0), end{0.0f, 0.0f, 0.0f, 0.0f} {}

void TypeValueAnimatorTarget::Apply(double fraction) {
    if (fraction > 1.0) {
        fraction = 1.0;
    }
    const double eased = EaseCurve(easeType, fraction);
    const float e = static_cast<float>(eased);
    float result[4];
    if (slerp) {
        Math3D::Quaternion blended;
        Math3D::Quaternion::Slerp(blended, Math3D::Quaternion(start[0], start[1], start[2], start[3]),
                                  Math3D::Quaternion(end[0], end[1], end[2], end[3]), e);
        result[0] = blended.x;
        result[1] = blended.y;
        result[2] = blended.z;
        result[3] = blended.w;
    } else {
        // With start 2, end 10 and e 0.25 a channel becomes 2 * 0.75 + 10 * 0.25 = 4.
        const float rest = static_cast<float>(1.0 - static_cast<double>(e));
        for (int i = 0; i < 4; ++i) {
            result[i] = start[i] * rest + end[i] * e;
        }
    }
    value->SetFromAnimation(result, channelMask);
}

bool TypeValueAnimatorTarget::Update(double step) {
    if (!active) {
        return false;
    }
    elapsed += speed * step;
    // A target without duration has nothing to blend: it applies the end value and finishes, also when
    // it loops (0 / 0 would write NaN, and a loop of no length would never end).
    if (!(duration > 0.0)) {
        elapsed = duration;
        Apply(1.0);
        return true;
    }
    bool finished = false;
    // Reaching duration exactly writes the end value but finishes only on a later step past it.
    // With duration 2, elapsed 2.25 loops to 0.25, a fraction of 0.125.
    if (elapsed > duration) {
        if (loop) {
            elapsed = std::fmod(elapsed, duration);
        } else {
            elapsed = duration;
            finished = true;
        }
    }
    Apply(elapsed / duration);
    return finished;
}

TypeValueAnimatorDelayTarget::TypeValueAnimatorDelayTarget(TypeBase* animatedValue)
    : TypeValueAnimatorTarget(animatedValue), delay(0.0) {}

bool TypeValueAnimatorDelayTarget::Update(double step) {
    if (!active) {
        return false;
    }
    elapsed += speed * step;
    bool finished = false;
    if (!(duration > 0.0)) {
        elapsed = duration;
        finished = true;
    } else if (elapsed > duration) {
        if (loop) {
            elapsed = std::fmod(elapsed, duration);
        } else {
            elapsed = duration;
            finished = true;
        }
    }
    // Elapsed includes the delay, so a loop waits again in each round. With delay 1 and duration
    // 3, elapsed 2.5 gives 1.5 / 2 = 0.75.
    const double sinceDelay = elapsed - delay;
    // Nothing is written during the delay; the value keeps its content.
    if (sinceDelay < 0.0) {
        return finished;
    }
    const double blendTime = duration - delay;
    // A blend of no length jumps to its end once the delay has passed.
    Apply(blendTime > 0.0 ? sinceDelay / blendTime : 1.0);
    return finished;
}

}  // namespace Component
}  // namespace Tovra
