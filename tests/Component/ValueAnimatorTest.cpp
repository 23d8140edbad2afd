/*
 * Drives value animations with a hand-set clock, so each blend can be checked against exact
 * numbers. A test starts targets through the animator, moves the clock, runs an update and reads
 * the animated value. A target is registered with both its animator and its value: ending the
 * value ends its targets, while ending the animator leaves them with the value. The later tests
 * change the set of targets in the middle of an update and check the order in which targets
 * sharing a value write to it.
 */
#include "Component/ComponentTestSupport.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeValueAnimatorTarget.h"
#include "Component/TypeVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Tovra::Component;
using ComponentTest::FakeClock;

namespace {

class ValueAnimatorTest : public ::testing::Test {
protected:
    // Advances the clock and runs one animator step.
    void Step(double seconds) {
        // The clock moves before the update, because the update takes its elapsed time from the
        // clock; in the opposite order each step would apply the previous step's time.
        clock.now += seconds;
        animator.Update();
    }
    // Declared before the animator, which is given its address, so the clock is built first and
    // destroyed last.
    FakeClock clock;
    TypeValueAnimator animator{&clock};
};

// Shared by the tests of this process, so a test has to reset it before counting.
int countObserved = 0;
bool CountObserver(void*, TypeBase*) {
    ++countObserved;
    return true;
}

// One end value for each channel: a float uses only the 10, a three-part vector the first three. A
// mask of 15 sets the four low bits and so lets all the channels through.
const float kEndTen[4] = {10.0f, 20.0f, 30.0f, 40.0f};

}  // namespace

TEST_F(ValueAnimatorTest, LinearTargetReachesTheEndExactlyAndFinishesOneStepLater) {
    TypeFloat value;
    animator.AddTarget(&value, 2.0f, kEndTen, 0, 15);
    // Half a second of two is a quarter of the way from 0 to 10, hence 2.5 a step. At exactly 2.0
    // seconds the target has reached its end but is still counted; it goes only once the time has
    // passed the duration.
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float e : expected) {
        Step(0.5);
        EXPECT_FLOAT_EQ(value.value, e);
        EXPECT_EQ(value.GetAnimationTargetCount(), 1);
    }
    // Disturbing the value shows that the finishing step really writes, and does not merely remove
    // the target.
    value.value = 3.0f;
    Step(0.5);
    EXPECT_EQ(value.value, 10.0f);  // the finishing step applies the end value again
    EXPECT_EQ(value.GetAnimationTargetCount(), 0);
    EXPECT_EQ(animator.GetTargetCount(), 0);
    EXPECT_FALSE(animator.Update());
}

TEST_F(ValueAnimatorTest, LoopingTargetWrapsItsTime) {
    TypeFloat value;
    TypeValueAnimatorTarget* target = animator.AddTarget(&value, 1.0f, kEndTen, 0, 15);
    target->loop = true;
    Step(1.25);
    // 1.25 seconds into a one-second loop wraps to 0.25, which gives 2.5.
    EXPECT_FLOAT_EQ(value.value, 2.5f);
    for (int i = 0; i < 10; ++i) {
        Step(0.7);
    }
    EXPECT_EQ(value.GetAnimationTargetCount(), 1);
    // The ten steps add 7.0 seconds, 8.25 in all, so the wrapped time is again 0.25. The tolerance
    // allows for rounding that builds up over the repeated additions.
    EXPECT_NEAR(target->elapsed, std::fmod(1.25 + 7.0, 1.0), 1e-9);
}

TEST_F(ValueAnimatorTest, DelayedTargetWaitsThenBlends) {
    TypeFloat value;
    value.value = 4.0f;
    TypeValueAnimatorDelayTarget* target = animator.AddDelayedTarget(&value, 1.0f, 2.0f, kEndTen, 0, 15);
    // The reported duration includes the wait: 1 second of delay plus 2 of blending.
    EXPECT_EQ(target->GetDuration(), 3.0);
    Step(0.5);
    EXPECT_EQ(value.value, 4.0f);
    Step(0.5);
    EXPECT_EQ(value.value, 4.0f);  // fraction 0 at the end of the delay
    Step(1.0);
    // Two seconds in, one of the two blending seconds has passed, so the value is halfway from 4
    // to 10.
    EXPECT_FLOAT_EQ(value.value, 7.0f);
    Step(1.0);
    EXPECT_FLOAT_EQ(value.value, 10.0f);
    Step(1.0);
    EXPECT_EQ(value.GetAnimationTargetCount(), 0);
}

TEST_F(ValueAnimatorTest, OtherTargetsAdvanceWhenOneFinishes) {
    TypeFloat shortOne, longOne;
    animator.AddTarget(&shortOne, 0.5f, kEndTen, 0, 15);
    animator.AddTarget(&longOne, 4.0f, kEndTen, 0, 15);
    Step(1.0);
    Step(1.0);
    EXPECT_EQ(shortOne.value, 10.0f);
    // The short target ends during the first step. Had its removal made the walk skip the next
    // target, the long one would stand at 2.5 instead of 10 * 2 / 4 = 5.
    EXPECT_FLOAT_EQ(longOne.value, 5.0f);
    EXPECT_EQ(animator.GetTargetCount(), 1);
}

TEST_F(ValueAnimatorTest, ZeroDurationAppliesTheEndValueAndFinishes) {
    TypeVector3 value;
    TypeValueAnimatorTarget* looping = animator.AddTarget(&value, 0.0f, kEndTen, 3, 15);
    // Wrapping by a duration of zero has no usable result, so such a target finishes at once even
    // when told to loop.
    looping->loop = true;
    TypeFloat delayed;
    animator.AddDelayedTarget(&delayed, 0.5f, 0.0f, kEndTen, 0, 15);
    Step(0.0);
    EXPECT_EQ(value.value.x, 10.0f);
    EXPECT_EQ(value.value.z, 30.0f);
    EXPECT_EQ(value.GetAnimationTargetCount(), 0);
    // At time 0 the delayed target is still waiting. Its blend length is zero, so a fraction
    // worked out by plain division could be 0 / 0.
    EXPECT_FALSE(std::isnan(delayed.value));
    Step(0.6);
    EXPECT_EQ(delayed.value, 10.0f);
    EXPECT_EQ(animator.GetTargetCount(), 0);
}

TEST_F(ValueAnimatorTest, ValuesWithoutChannelsStartFromZeroAndStayUnchanged) {
    TypeString text;
    text.value = "keep";
    TypeValueAnimatorTarget* target = animator.AddTarget(&text, 1.0f, kEndTen, 0, 15);
    for (float s : target->start) {
        EXPECT_EQ(s, 0.0f);
    }
    Step(0.5);
    Step(1.0);
    // The target still runs its time and ends like any other, but it has no channel to write to.
    EXPECT_STREQ(text.value.GetText(), "keep");
    EXPECT_EQ(text.GetAnimationTargetCount(), 0);
}

TEST_F(ValueAnimatorTest, MasksChooseTheChannels) {
    TypeInt count;
    count.value = 2;
    count.changed.Add(nullptr, &CountObserver);
    countObserved = 0;
    animator.AddTarget(&count, 1.0f, kEndTen, 0, 2);  // no bit 1: the int never changes
    Step(0.5);
    Step(0.6);
    EXPECT_EQ(count.value, 2);
    EXPECT_EQ(countObserved, 0);
    EXPECT_EQ(count.GetAnimationTargetCount(), 0);

    TypeVector2 size;
    size.changed.Add(nullptr, &CountObserver);
    animator.AddTarget(&size, 1.0f, kEndTen, 0, 0);
    Step(0.5);
    EXPECT_EQ(size.value.x, 0.0f);
    // The int above added nothing to the count, so this 1 comes from the vector alone, although
    // its mask of 0 left both parts unchanged.
    EXPECT_EQ(countObserved, 1);  // observers are told whatever the mask

    TypeVector3 position;
    // Mask 2 selects only the second channel, so y reaches 20 while x stays at 0.
    animator.AddTarget(&position, 1.0f, kEndTen, 0, 2);
    Step(1.0);
    EXPECT_EQ(position.value.x, 0.0f);
    EXPECT_EQ(position.value.y, 20.0f);
}

TEST_F(ValueAnimatorTest, IntTruncatesTowardZero) {
    TypeInt count;
    const float end[4] = {-9.0f, 0, 0, 0};
    animator.AddTarget(&count, 1.0f, end, 0, 1);
    Step(0.5);
    // Halfway to -9 is -4.5, which becomes -4; rounding down would give -5.
    EXPECT_EQ(count.value, -4);
}

TEST_F(ValueAnimatorTest, SlerpTargetSetsAllFourComponents) {
    TypeQuaternion rotation;
    // A quarter turn about y holds the sine and cosine of half its angle, 45 degrees. Halfway
    // along the turn the half angle is 22.5 degrees, which is pi / 8.
    const float quarterTurnY[4] = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    animator.AddSlerpTarget(&rotation, 1.0f, quarterTurnY, 0);
    Step(0.5);
    EXPECT_NEAR(rotation.value.y, std::sin(M_PI / 8), 1e-5);
    EXPECT_NEAR(rotation.value.w, std::cos(M_PI / 8), 1e-5);
    Step(0.5);
    EXPECT_NEAR(rotation.value.y, 0.70710677f, 1e-6);
    TypeQuaternion delayed;
    animator.AddDelayedSlerpTarget(&delayed, 1.0f, 1.0f, quarterTurnY, 0);
    // The delay takes the first second, so 1.5 seconds in the blend is again at its midpoint.
    Step(1.5);
    EXPECT_NEAR(delayed.value.y, std::sin(M_PI / 8), 1e-5);
}

TEST_F(ValueAnimatorTest, PausedOrSlowedTargetsAndClock) {
    TypeFloat value;
    TypeValueAnimatorTarget* target = animator.AddTarget(&value, 2.0f, kEndTen, 0, 15);
    target->active = false;
    Step(1.0);
    EXPECT_EQ(value.value, 0.0f);
    target->active = true;
    target->speed = 0.5;
    Step(1.0);
    // Paused time is not caught up later: only the second step counts, as 0.5 seconds of 2. Had
    // the paused second been added, the value would be 7.5.
    EXPECT_FLOAT_EQ(value.value, 2.5f);
}

TEST_F(ValueAnimatorTest, DestroyingAValueEndsItsAnimations) {
    auto value = std::make_unique<TypeFloat>();
    animator.AddTarget(value.get(), 1.0f, kEndTen, 0, 15);
    animator.AddTarget(value.get(), 2.0f, kEndTen, 0, 15);
    EXPECT_EQ(animator.GetTargetCount(), 2);
    value.reset();
    EXPECT_EQ(animator.GetTargetCount(), 0);
    // A step after the value is gone would reach freed memory if the animator still held either
    // target.
    Step(1.0);
}

TEST(ValueAnimatorLifetimeTest, AnimatorDestroyedFirstLeavesTargetsWithTheirValues) {
    FakeClock clock;
    TypeFloat value;
    {
        TypeValueAnimator animator(&clock);
        TypeValueAnimatorTarget* target = animator.AddTarget(&value, 1.0f, kEndTen, 0, 15);
        EXPECT_EQ(target->GetAnimator(), &animator);
    }
    // The value outlives the animator here, so its own destruction must also cope with a target
    // whose animator has gone.
    EXPECT_EQ(value.GetAnimationTargetCount(), 1);
}

TEST_F(ValueAnimatorTest, AnimatingAPropertyCountsTheGroupsThatHaveIt) {
    TypeFloat ownValue, dynamicValue, otherValue;
    // The groups are declared after the values their properties point to, so they are destroyed
    // while those values still exist.
    PropertyGroup own, dynamic, other;
    own.AddProperty(new Property("Alpha", nullptr, nullptr, &ownValue, 0, 0, nullptr));
    dynamic.AddProperty(new Property("Alpha", nullptr, nullptr, &dynamicValue, 0, 0, nullptr));
    other.AddProperty(new Property("Beta", nullptr, nullptr, &otherValue, 0, 0, nullptr));
    // The null entry has to be skipped, and the group holding only "Beta" does not count, which
    // leaves 2 of the 4.
    PropertyGroup* groups[] = {&own, &dynamic, &other, nullptr};

    PropertyAnimationRequest request{{1.0f, 0, 0, 0}, 1.0f, 0.0f, 0, 15, false, false, true};
    EXPECT_EQ(AnimatePropertyInGroups(&animator, groups, 4, "Alpha", request), 2);
    EXPECT_EQ(AnimatePropertyInGroups(nullptr, groups, 4, "Alpha", request), 0);
    EXPECT_EQ(AnimatePropertyInGroups(&animator, groups, 4, "Gamma", request), 0);
    Step(2.5);
    EXPECT_EQ(ownValue.GetAnimationTargetCount(), 1);  // loop set on undelayed targets
    // 2.5 seconds into a one-second loop is a fraction of 0.5 on the way from 0 to 1.
    EXPECT_FLOAT_EQ(ownValue.value, 0.5f);

    request.delayed = true;
    request.delay = 1.0f;
    EXPECT_EQ(AnimatePropertyInGroups(&animator, groups, 4, "Alpha", request), 2);
    // The looping target from the first request never finishes by itself, so the delayed one joins
    // it.
    EXPECT_EQ(dynamicValue.GetAnimationTargetCount(), 2);
}

namespace {

// The targets of one update and an observer that ends the two lowest others the first time it runs.
struct DeletingObserver {
    // values and targets run in parallel: the same index names a value and the target animating
    // it.
    std::vector<TypeFloat*> values;
    std::vector<TypeValueAnimatorTarget*> targets;
    std::vector<TypeValueAnimatorTarget*> deleted;
    static bool OnChanged(void* context, TypeBase* changed) {
        auto* self = static_cast<DeletingObserver*>(context);
        // The list of ended targets doubles as the flag that this has already run.
        if (!self->deleted.empty()) {
            return true;
        }
        std::vector<TypeValueAnimatorTarget*> others;
        for (size_t i = 0; i < self->targets.size(); ++i) {
            // The target whose value is being reported is left out, so it is not ended inside its
            // own step.
            if (self->values[i] != changed) {
                others.push_back(self->targets[i]);
            }
        }
        // Lowest means lowest in memory. std::less gives a total order for pointers to separate
        // objects, which the plain operator does not promise.
        std::sort(others.begin(), others.end(), std::less<TypeValueAnimatorTarget*>());
        for (size_t i = 0; i < 2 && i < others.size(); ++i) {
            // The pointer is noted before the target is ended; afterwards it serves only for
            // comparison and must not be followed.
            self->deleted.push_back(others[i]);
            others[i]->value->RemoveAnimationTarget(others[i]);
        }
        return true;
    }
};

}  // namespace

TEST_F(ValueAnimatorTest, TargetsEndedByAnObserverDuringAStepNeverMakeOthersStepTwice) {
    for (int count : {3, 4, 6, 9}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<TypeFloat>> owned;
        DeletingObserver observer;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<TypeFloat>());
            owned.back()->changed.Add(&observer, &DeletingObserver::OnChanged);
            observer.values.push_back(owned.back().get());
            observer.targets.push_back(animator.AddTarget(owned.back().get(), 10.0f, kEndTen, 0, 15));
        }
        Step(1.0);
        ASSERT_EQ(observer.deleted.size(), 2u);
        EXPECT_EQ(animator.GetTargetCount(), count - 2);
        for (size_t i = 0; i < observer.targets.size(); ++i) {
            TypeValueAnimatorTarget* target = observer.targets[i];
            // Ended targets are recognised by address alone and skipped before anything in them is
            // read.
            if (std::find(observer.deleted.begin(), observer.deleted.end(), target) !=
                observer.deleted.end()) {
                continue;
            }
            // Each survivor must have been stepped exactly once: 1 second of 10 gives 1.0, whereas
            // a second visit would leave the elapsed time at 2.0 and a missed one at 0.
            EXPECT_DOUBLE_EQ(target->elapsed, 1.0);
            EXPECT_FLOAT_EQ(observer.values[i]->value, 1.0f);
        }
        owned.clear();  // ends the rest
        EXPECT_EQ(animator.GetTargetCount(), 0);
    }
}

// Targets on one value act in the order they were started, so the later started writes last and
// wins, wherever the heap put them: with targets made one after another, and with later ones made
// in the memory of ended ones (between the earlier ones).
TEST_F(ValueAnimatorTest, OfTargetsOnOneValueTheLaterStartedWritesLast) {
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "later targets in the memory of ended ones" : "targets made in turn");
        TypeFloat value;
        if (reuse) {
            // Ended at once by another value's end: their memory is free for the targets below.
            TypeFloat other;
            for (int i = 0; i < 6; ++i) {
                animator.AddTarget(&other, 1.0f, kEndTen, 0, 15);
            }
        }
        float ends[6][4] = {};
        for (int i = 0; i < 6; ++i) {
            // The ends are 1, -2, 3, -4, 5 and -6, all different and alternating in sign, so a
            // wrong last writer shows in the result.
            ends[i][0] = static_cast<float>(i + 1) * (i % 2 == 0 ? 1.0f : -1.0f);
            animator.AddTarget(&value, 0.5f + 0.1f * static_cast<float>(i % 3), ends[i], 0, 15);
        }
        // While all run, each step's value is the last started target's blend from the start (0).
        Step(0.25);
        // The sixth target runs for 0.7 seconds towards -6, so after 0.25 the value is about
        // -2.14.
        EXPECT_FLOAT_EQ(value.value, ends[5][0] * 0.25f / 0.7f);
        for (int i = 0; i < 4; ++i) {
            Step(0.25);
        }
        EXPECT_EQ(value.GetAnimationTargetCount(), 0);
        // At 0.75 seconds all six durations (0.5, 0.6 and 0.7) have been passed, so all six write
        // their end values in the same step and the order alone decides that -6 remains.
        EXPECT_FLOAT_EQ(value.value, ends[5][0]);
    }
}
