/*
 * Drives the running animations of values from a timer. The Add methods create a target; Start
 * then fills it from the present channels of the value, joins it to this animator and hands it to
 * the value. Update passes the elapsed time to the targets and has a finished one removed through
 * its value. Targets can leave during a step, so membership is checked again before a target is
 * touched.
 */
#include "Component/TypeValueAnimator.h"

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Component/TypeValueAnimatorTarget.h"
#include "foundation/Timer.h"

#include <vector>

namespace Tovra {
namespace Component {

// Starting from the present time of the timer keeps the first step short: with the timer at 100
// now and at 100.02 on the first Update, the step is 0.02 and not 100.02.
TypeValueAnimator::TypeValueAnimator(Time::Timer* timer)
    : clock(timer), lastTime(timer != nullptr ? timer->GetTime() : 0.0) {}

TypeValueAnimator::~TypeValueAnimator() {
    for (int i = 0; i < targets.GetCount(); ++i) {
        // The targets are not deleted here; clearing the pointer keeps those that remain from
        // reaching back to an animator that is gone.
        targets[i]->animator = nullptr;
    }
}

bool TypeValueAnimator::Insert(TypeValueAnimatorInterface* target) {
    if (Contains(target)) {
        return false;
    }
    // startNumber accompanies the pointer in the lookups of Erase and Contains too, so it must not
    // be changed from outside while the target is a member.
    targets.Add(target, target->startNumber);
    return true;
}

bool TypeValueAnimator::Erase(TypeValueAnimatorInterface* target) {
    const int index = targets.IndexOf(target, target->startNumber);
    // A target that is not a member is no error, so a second Erase of the same target just answers
    // false.
    if (index < 0) {
        return false;
    }
    targets.RemoveAt(index);
    return true;
}

bool TypeValueAnimator::Contains(const TypeValueAnimatorInterface* target) const {
    // The collection holds non-const pointers, so the cast is needed for the lookup; nothing is
    // written through it here.
    TypeValueAnimatorInterface* member = const_cast<TypeValueAnimatorInterface*>(target);
    return targets.IndexOf(member, member->startNumber) >= 0;
}

void TypeValueAnimator::Start(TypeValueAnimatorTarget* target, TypeBase* value, int easeType, double duration,
                              const float end[4]) {
    target->easeType = easeType;
    target->duration = duration;
    // The start is read at this call, for delayed targets too, so it is the value before the wait
    // and not after it.
    value->GetAsAnimation(target->start);
    for (int i = 0; i < 4; ++i) {
        // The end is copied, so the caller's array may go away once the call returns.
        target->end[i] = end[i];
    }
    target->Join(this);
    value->AddAnimationTarget(target);
}

TypeValueAnimatorTarget* TypeValueAnimator::AddTarget(TypeBase* value, float duration, const float end[4],
                                                      int easeType, int channelMask) {
    if (value == nullptr) {
        return nullptr;
    }
    TypeValueAnimatorTarget* target = new TypeValueAnimatorTarget(value);
    target->channelMask = channelMask;
    Start(target, value, easeType, duration, end);
    // The pointer is good only while the animation runs, because a finished target is deleted
    // during Update.
    return target;
}

TypeValueAnimatorTarget* TypeValueAnimator::AddSlerpTarget(TypeBase* value, float duration,
                                                           const float end[4], int easeType) {
    if (value == nullptr) {
        return nullptr;
    }
    TypeValueAnimatorTarget* target = new TypeValueAnimatorTarget(value);
    // No channel mask is taken for a slerp, which needs all four components of a rotation
    // together.
    target->slerp = true;
    Start(target, value, easeType, duration, end);
    return target;
}

TypeValueAnimatorDelayTarget* TypeValueAnimator::AddDelayedTarget(TypeBase* value, float delay,
                                                                  float duration, const float end[4],
                                                                  int easeType, int channelMask) {
    if (value == nullptr) {
        return nullptr;
    }
    TypeValueAnimatorDelayTarget* target = new TypeValueAnimatorDelayTarget(value);
    target->channelMask = channelMask;
    target->delay = delay;
    // The duration given to the target includes the wait: a delay of 0.5 and a duration of 2 give
    // 2.5.
    Start(target, value, easeType, delay + duration, end);
    return target;
}

TypeValueAnimatorDelayTarget* TypeValueAnimator::AddDelayedSlerpTarget(TypeBase* value, float delay,
                                                                       float duration, const float end[4],
                                                                       int easeType) {
    if (value == nullptr) {
        return nullptr;
    }
    TypeValueAnimatorDelayTarget* target = new TypeValueAnimatorDelayTarget(value);
    target->slerp = true;
    target->delay = delay;
    Start(target, value, easeType, delay + duration, end);
    return target;
}

bool TypeValueAnimator::Update() {
    // Without a timer the step is 0, so targets are still updated but no time passes for them.
    const double now = clock != nullptr ? clock->GetTime() : lastTime;
    const double step = now - lastTime;
    // Stored before the early return, so idle time does not pile up: after an idle Update at 15, a
    // target added then gets a step of 0.1 from an Update at 15.1.
    lastTime = now;
    if (targets.GetCount() == 0) {
        return false;
    }
    // In the order started over the targets present now. A finished target is deleted at once, and
    // observers of a value may end other animations or start new ones: a target that left is skipped
    // (found by its number, so nothing of it is read), one that joined waits for the next update, and
    // none is stepped twice. The finished ones leave the array in one pass at the end.
    const DataCollection::CreationOrderWalk<decltype(targets)> walk(targets);
    for (const auto& started : targets.Entries()) {
        if (!targets.Holds(started)) {
            continue;
        }
        // Holds is asked again after the step, because observers called during it may have removed
        // this very target, and its value could then no longer be read.
        if (started.member->Update(step) && targets.Holds(started)) {
            started.member->value->RemoveAnimationTarget(started.member);
        }
    }
    // Tells that there were targets at the start of this call, even if the last of them has just
    // finished.
    return true;
}

// Starts the same animation in several groups and answers how many calls succeeded. Null groups
// are skipped and a failing group does not stop the rest: with three groups, one null and one
// answering false, the result is 1.
int AnimatePropertyInGroups(TypeValueAnimator* animator, PropertyGroup* const* groups, int groupCount,
                            const char* propertyName, const PropertyAnimationRequest& request) {
    if (animator == nullptr) {
        return 0;
    }
    int started = 0;
    for (int i = 0; i < groupCount; ++i) {
        PropertyGroup* group = groups[i];
        if (group == nullptr) {
            continue;
        }
        bool ok = false;
        // A delayed request does not pass loop on, and a slerp request does not pass channelMask
        // on, so those fields have no effect there.
        if (request.delayed) {
            ok = request.slerp
                     ? group->AnimateDelayedSlerpProperty(animator, propertyName, request.end, request.delay,
                                                          request.duration, request.easeType)
                     : group->AnimateDelayedProperty(animator, propertyName, request.end, request.delay,
                                                     request.duration, request.easeType, request.channelMask);
        } else {
            ok = request.slerp ? group->AnimateSlerpProperty(animator, propertyName, request.end,
                                                             request.duration, request.easeType, request.loop)
                               : group->AnimateProperty(animator, propertyName, request.end, request.duration,
                                                        request.easeType, request.channelMask, request.loop);
        }
        if (ok) {
            ++started;
        }
    }
    return started;
}

}  // namespace Component
}  // namespace Tovra
