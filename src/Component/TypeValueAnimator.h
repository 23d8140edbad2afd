#pragma once

#include "foundation/CreationOrder.h"

namespace Tovra {
namespace Time {
class Timer;
}  // namespace Time

namespace Component {

class PropertyGroup;
class TypeBase;
class TypeValueAnimatorInterface;
class TypeValueAnimatorTarget;
class TypeValueAnimatorDelayTarget;

// Advances every running value animation by the time of its clock (the World's frame timer).
class TypeValueAnimator {
public:
    explicit TypeValueAnimator(Time::Timer* clock);
    // Detaches the targets still running; they stay owned by their values.
    ~TypeValueAnimator();
    TypeValueAnimator(const TypeValueAnimator&) = delete;
    TypeValueAnimator& operator=(const TypeValueAnimator&) = delete;

    // Each entry point makes one target on the value, joins it to this animator and answers it; the
    // value owns the target. end holds four channels.
    TypeValueAnimatorTarget* AddTarget(TypeBase* value, float duration, const float end[4], int easeType,
                                       int channelMask);
    TypeValueAnimatorTarget* AddSlerpTarget(TypeBase* value, float duration, const float end[4],
                                            int easeType);
    TypeValueAnimatorDelayTarget* AddDelayedTarget(TypeBase* value, float delay, float duration,
                                                   const float end[4], int easeType, int channelMask);
    TypeValueAnimatorDelayTarget* AddDelayedSlerpTarget(TypeBase* value, float delay, float duration,
                                                        const float end[4], int easeType);

    // One step by the clock time passed since the last one, the targets in the order they were
    // started; false when no target runs.
    bool Update();

    int GetTargetCount() const { return targets.GetCount(); }
    bool Contains(const TypeValueAnimatorInterface* target) const;
    Time::Timer* GetClock() const { return clock; }

private:
    friend class TypeValueAnimatorInterface;
    bool Insert(TypeValueAnimatorInterface* target);
    bool Erase(TypeValueAnimatorInterface* target);
    void Start(TypeValueAnimatorTarget* target, TypeBase* value, int easeType, double duration,
               const float end[4]);

    // In the order they were started, never by address: of two targets on one value the later
    // started writes last, in every run.
    DataCollection::CreationOrderedArray<TypeValueAnimatorInterface*> targets;
    Time::Timer* clock;
    double lastTime;
};

// What the script functions that animate a property by name ask for.
struct PropertyAnimationRequest {
    float end[4];
    float duration;
    float delay;  // used when delayed
    int easeType;
    int channelMask;  // 15 for the forms without a mask
    bool delayed;
    bool slerp;
    bool loop;  // set on undelayed targets only
};

// Starts one target on the property of that name in every group given (own groups, then dynamic ones);
// answers the number of groups in which a target started, 0 without an animator.
int AnimatePropertyInGroups(TypeValueAnimator* animator, PropertyGroup* const* groups, int groupCount,
                            const char* propertyName, const PropertyAnimationRequest& request);

}  // namespace Component
}  // namespace Tovra
