// The tweener's timing and easing: the easing curves, the clamp before easing, the first enabled
// update, each play style stepped on the World clock, Begin, and finish delegates that run once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GuiTweenTestSupport.h"
#include "Sources/GuiDelegate.h"
#include "Sources/GuiTweener.h"

using namespace Tovra;
using namespace GuiTweenTest;
using Gui::EGuiTweener;

// Runs a table through EaseTweenFactor, one row per method, steeper flag and factor. Except where
// a row works its value out in code, the expected numbers are rounded to a few decimals, so the
// comparison allows 1e-4.
TEST(GuiTweenerEasingTest, EachMethodWithAndWithoutSteeper) {
    struct Case {
        int16_t method;
        bool steeper;
        float factor;
        float expected;
    };
    // EaseIn at 0.5 is 1 - sin(pi/4) = 0.29289, and steeper squares that to 0.08579. EaseOut is
    // sin(pi/4) = 0.70711, and steeper squares the distance left to 1: 1 - 0.29289^2 = 0.91421.
    // BounceIn at 0.5 lies on the second arc, 7.5625 * (0.5 - 0.545454)^2 + 0.75 = 0.765625, and
    // BounceOut is 1 minus the bounce of the mirrored factor, 0.234375. Method 99 matches no curve
    // and returns the factor as it came.
    const Case cases[] = {
        {Gui::TweenLinear, false, 0.5f, 0.5f},
        {Gui::TweenLinear, true, 0.25f, 0.25f},
        {Gui::TweenEaseIn, false, 0.5f, 0.29289f},
        {Gui::TweenEaseIn, true, 0.5f, 0.08579f},
        {Gui::TweenEaseOut, false, 0.5f, 0.70711f},
        {Gui::TweenEaseOut, true, 0.5f, 0.91421f},
        {Gui::TweenEaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831855f},
        {Gui::TweenEaseInOut, false, 0.5f, 0.5f},
        // Steeper shapes the eased 0.090845: w = -0.81831, 0.5 - 0.5 * (1 - 0.18169^2).
        {Gui::TweenEaseInOut, true, 0.25f, 0.5f - 0.5f * (1.0f - 0.18169f * 0.18169f)},
        {Gui::TweenEaseInOut, true, 0.5f, 0.5f},
        {Gui::TweenBounceIn, false, 0.25f, 7.5625f * 0.0625f},
        {Gui::TweenBounceIn, false, 0.5f, 0.765625f},
        {Gui::TweenBounceOut, false, 0.5f, 0.234375f},
        {Gui::TweenBounceOut, true, 0.5f, 0.234375f},
        {Gui::TweenBounceIn, false, 0.95f, 7.5625f * (0.95f - 0.9545454f) * (0.95f - 0.9545454f) + 0.984375f},
        {99, false, 0.7f, 0.7f},
        // The factor is clamped to [0.01, 1] before easing.
        {Gui::TweenLinear, false, 0.0f, 0.01f},
        {Gui::TweenLinear, false, -3.0f, 0.01f},
        {Gui::TweenLinear, false, 1.3f, 1.0f},
        {Gui::TweenEaseOut, false, 1.3f, 1.0f},
        {Gui::TweenEaseIn, true, 0.0f, 0.0f},  // 1 - sin(pi/2 * 0.99), squared: tiny
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "method " << c.method << " steeper " << c.steeper << " factor " << c.factor);
        EXPECT_NEAR(Gui::EaseTweenFactor(c.method, c.steeper, c.factor), c.expected, 1e-4f);
    }
}

TEST(GuiTweenerEasingTest, BounceEndsAtOneExactlyAndIsContinuousAtTheFirstArc) {
    // The end value is compared exactly, unlike the other samples, because a tween that plays to
    // its end must land on its target and not just near it.
    EXPECT_EQ(Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 1.0f), 1.0f);
    EXPECT_EQ(Gui::EaseTweenFactor(Gui::TweenBounceOut, false, 1.0f), 1.0f);
    // The two factors lie half a millionth apart at the join of the first two arcs, near 4/11. The
    // first arc reaches 7.5625 * 0.363636^2, about 1, and the second must start from the same
    // height or the motion would jump.
    const float below = Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.3636355f);
    const float at = Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.363636f);
    EXPECT_NEAR(below, 1.0f, 1e-4f);
    EXPECT_NEAR(at, 1.0f, 1e-4f);
    // Each arc ends where the next begins.
    EXPECT_NEAR(Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.7272715f),
                Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.727272f), 1e-4f);
    // The last join is near 10/11, where the third arc ends at 7.5625 * 0.0909^2 + 0.9375, about
    // 1. As at the join before it, the two sides are compared with each other.
    EXPECT_NEAR(Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.9090895f),
                Gui::EaseTweenFactor(Gui::TweenBounceIn, false, 0.90909f), 1e-4f);
}

// Calls Sample directly, so no World or clock is needed. Sample eases the factor with the tween's
// own method and hands the result to ApplySample, passing the finished flag through unchanged.
TEST(GuiTweenerEasingTest, SampleEasesThenApplies) {
    RecordingTween tween;
    tween.method = Gui::TweenBounceOut;
    tween.Sample(0.5f, true);
    tween.Sample(0.0f, false);
    ASSERT_EQ(tween.samples.size(), 2u);
    EXPECT_NEAR(tween.samples[0].value, 0.234375f, 1e-4f);
    EXPECT_TRUE(tween.samples[0].finished);
    // Factor 0 eases as 0.01: 1 - Bounce(0.99).
    EXPECT_NEAR(tween.samples[1].value, 1.0f - (7.5625f * 0.0354546f * 0.0354546f + 0.984375f), 1e-4f);
}

namespace {

// Gives each test a fresh TweenScene. Most tests keep their tween out of the scene and call
// GuiUpdate by hand after Step, so one call gives at most one sample. Tests that add the tween to
// a container let the World drive it or look at how the tween relates to its owner.
class GuiTweenerTest : public ::testing::Test {
protected:
    // A tween that nothing updates but the test: its frame step reads the World clock.
    std::unique_ptr<RecordingTween> Detached(int16_t style, float factor, float rate) {
        // The tween is set up as if already running: started with a start time of 0 makes the next
        // GuiUpdate advance at once instead of spending that call on fixing the start. With both
        // durations at 1, a rate of 1 or -1 already fits, so a 300 ms step moves the factor by
        // 0.3.
        auto tween = std::make_unique<RecordingTween>();
        tween->style = style;
        tween->factor = factor;
        tween->rate = rate;
        tween->duration = 1.0f;
        tween->rateDuration = 1.0f;
        tween->started = true;
        tween->startTime = 0.0f;
        return tween;
    }
    // One World update that moves the clock (and so the frame delta) by the given time.
    void Step(int milliseconds) { world.Frame(milliseconds); }

    // Test locals are destroyed before this member, so a tween held by a unique_ptr in a test body
    // goes away while the World and its clock still exist.
    TweenScene world;
};

}  // namespace

TEST_F(GuiTweenerTest, FirstEnabledUpdateFixesTheStartAndThenAdvances) {
    Step(0);
    Component::Container* holder = world.scene.Child();
    auto* tween = new RecordingTween;
    holder->AddComponent(tween);
    EXPECT_EQ(tween->style, Gui::TweenPingPong);
    EXPECT_EQ(tween->method, Gui::TweenLinear);
    EXPECT_EQ(tween->duration, 1.0f);
    EXPECT_EQ(tween->delay, 0.0f);
    Step(250);
    ASSERT_EQ(tween->samples.size(), 2u) << "Start runs the frame step, then the update runs it again";
    EXPECT_NEAR(tween->samples[0].value, 0.01f, 1e-6f);
    EXPECT_TRUE(tween->started);
    EXPECT_NEAR(tween->startTime, static_cast<float>(world.scene.world->GetFrameTimer().GetTime()), 1e-4f);
    EXPECT_NEAR(tween->samples[1].value, 0.25f, 1e-4f) << "the second call advances by the frame delta";
    // Start does not run again, so this frame adds a single sample: 0.25 + 0.25 = 0.5.
    Step(250);
    ASSERT_EQ(tween->samples.size(), 3u);
    EXPECT_NEAR(tween->samples[2].value, 0.5f, 1e-4f);
}

// The first GuiUpdate fixes the start time at now + 0.5 s. The next comes 0.3 s later and is still
// too early; the third comes 0.6 s later and is the first to move the factor, by its own 0.3 s
// delta and not by the 0.1 s since the delay ended.
TEST_F(GuiTweenerTest, DelayHoldsTheTargetUntilItHasPassed) {
    auto tween = std::make_unique<RecordingTween>();
    tween->delay = 0.5f;
    Step(100);
    tween->GuiUpdate();
    EXPECT_TRUE(tween->samples.empty());
    Step(300);
    tween->GuiUpdate();
    EXPECT_TRUE(tween->samples.empty());
    Step(300);
    tween->GuiUpdate();
    ASSERT_EQ(tween->samples.size(), 1u);
    EXPECT_NEAR(tween->samples[0].value, 0.3f, 1e-3f)
        << "the whole frame delta counts once the delay is over";
}

TEST_F(GuiTweenerTest, StylesTurnLoopAndFinishOnTheWorldClock) {
    // The first factor and rate are the state before the step, and the expected ones are the state
    // after a single GuiUpdate.
    struct Case {
        const char* name;
        int16_t style;
        float factor;
        float rate;
        int stepMs;
        float expectedFactor;
        float expectedRate;
        float expectedSample;
        bool finished;
    };
    // PingPong reflects the overshoot and flips the rate: 0.9 + 0.3 = 1.2 becomes 0.8, and 0.1 -
    // 0.3 = -0.2 becomes 0.2. Loop keeps the overshoot, so 1.2 becomes 0.2. Once stops at
    // whichever end it passes, and the stored factor itself is held to the 0.01 to 1 range, so
    // running backwards ends at 0.01 and not 0.
    const Case cases[] = {
        {"PingPong past the end", Gui::TweenPingPong, 0.9f, 1.0f, 300, 0.8f, -1.0f, 0.8f, false},
        {"PingPong past the start", Gui::TweenPingPong, 0.1f, -1.0f, 300, 0.2f, 1.0f, 0.2f, false},
        {"PingPong inside", Gui::TweenPingPong, 0.5f, -1.0f, 300, 0.2f, -1.0f, 0.2f, false},
        {"Loop past the end", Gui::TweenLoop, 0.9f, 1.0f, 300, 0.2f, 1.0f, 0.2f, false},
        {"Once past the end", Gui::TweenOnce, 0.9f, 1.0f, 300, 1.0f, 1.0f, 1.0f, true},
        {"Once past the start", Gui::TweenOnce, 0.1f, -1.0f, 300, 0.01f, -1.0f, 0.01f, true},
        {"Once inside", Gui::TweenOnce, 0.5f, 1.0f, 300, 0.8f, 1.0f, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tween = Detached(c.style, c.factor, c.rate);
        tween->SetEnabled(true);
        Step(c.stepMs);
        tween->GuiUpdate();
        EXPECT_NEAR(tween->factor, c.expectedFactor, 1e-4f);
        EXPECT_EQ(tween->rate, c.expectedRate);
        ASSERT_EQ(tween->samples.size(), 1u);
        EXPECT_NEAR(tween->samples[0].value, c.expectedSample, 1e-4f);
        EXPECT_EQ(tween->samples[0].finished, c.finished);
        EXPECT_EQ(tween->IsEnabled(), !c.finished) << "a finished tween is disabled in the same update";
        EXPECT_EQ(tween->started, !c.finished) << "disabling clears started";
    }
}

TEST_F(GuiTweenerTest, OnceRunsItsFinishDelegatesOnceAndDropsThem) {
    auto tween = Detached(Gui::TweenOnce, 0.9f, 1.0f);
    int finished = 0;
    // This delegate is added without the oneShot flag and the next one with it, to show that both
    // are treated alike when the tween finishes. The current tween is set only while delegates
    // run, which is why it is checked in here and is null again afterwards.
    Gui::AddDelegate(tween->finishDelegates, [&](Component::Container*) {
        ++finished;
        EXPECT_EQ(EGuiTweener::GetCurrentTween(), tween.get());
    });
    Gui::AddDelegate(
        tween->finishDelegates, [&](Component::Container*) { ++finished; }, true);
    Step(300);
    tween->GuiUpdate();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(tween->finishDelegates.IsEmpty()) << "every delegate is dropped, oneShot or not";
    EXPECT_TRUE(tween->pendingDelegates.IsEmpty());
    EXPECT_EQ(EGuiTweener::GetCurrentTween(), nullptr);
    // Enabled again without Begin: it finishes again at its next move, with nothing left to run.
    tween->SetEnabled(true);
    // Two updates are needed because finishing cleared started. The first fixes a new start and
    // leaves the factor at 1, which is not yet past the end; the second takes it to 1.1 and
    // finishes.
    Step(100);
    tween->GuiUpdate();
    Step(100);
    tween->GuiUpdate();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(tween->IsEnabled());
}

TEST_F(GuiTweenerTest, ZeroDurationJumpsToTheEnd) {
    {
        SCOPED_TRACE("Once: the end value at the first update after the delay");
        auto tween = std::make_unique<RecordingTween>();
        tween->style = Gui::TweenOnce;
        tween->duration = 0.0f;
        tween->delay = 0.2f;
        // The first update sets the start 0.2 s ahead and applies nothing. The next comes 0.3 s
        // later, past the delay, and goes straight to the end.
        Step(100);
        tween->GuiUpdate();
        EXPECT_TRUE(tween->samples.empty());
        Step(300);
        tween->GuiUpdate();
        ASSERT_EQ(tween->samples.size(), 1u);
        EXPECT_EQ(tween->samples[0].value, 1.0f);
        EXPECT_TRUE(tween->samples[0].finished);
        EXPECT_FALSE(tween->IsEnabled());
    }
    {
        SCOPED_TRACE("Loop: 1, 0.01, 1, ...");
        auto tween = std::make_unique<RecordingTween>();
        tween->style = Gui::TweenLoop;
        tween->duration = 0.0f;
        // A duration of 0 jumps even on the update that fixes the start, so all four calls leave a
        // sample. After reaching 1 the loop wraps to its beginning, which shows as 0.01 because of
        // the clamp before easing.
        for (int i = 0; i < 4; ++i) {
            Step(100);
            tween->GuiUpdate();
        }
        ASSERT_EQ(tween->samples.size(), 4u);
        const float expected[] = {1.0f, 0.01f, 1.0f, 0.01f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(tween->samples[i].value, expected[i], 1e-6f) << i;
            EXPECT_FALSE(tween->samples[i].finished);
        }
    }
    {
        SCOPED_TRACE("PingPong: stays at 1");
        // The style is left at its default, PingPong. With no duration there is no way back to
        // play, so the factor rests at 1 instead of swinging.
        auto tween = std::make_unique<RecordingTween>();
        tween->duration = 0.0f;
        for (int i = 0; i < 3; ++i) {
            Step(100);
            tween->GuiUpdate();
        }
        ASSERT_EQ(tween->samples.size(), 3u);
        for (const Sampled& s : tween->samples) {
            EXPECT_EQ(s.value, 1.0f);
        }
        EXPECT_EQ(tween->factor, 1.0f);
    }
}

TEST_F(GuiTweenerTest, RatePerSecondFollowsTheDurationAndKeepsTheDirection) {
    RecordingTween tween;
    tween.duration = 0.0f;
    tween.rate = -0.5f;
    // The answer for a duration of 0 is positive even though the stored rate is negative, so the
    // direction is not applied here.
    EXPECT_EQ(tween.RatePerSecond(), 1000.0f);
    EXPECT_EQ(tween.rate, -0.5f) << "nothing is stored for a duration of 0";
    tween.duration = 4.0f;
    EXPECT_EQ(tween.RatePerSecond(), -0.25f);
    EXPECT_EQ(tween.rateDuration, 4.0f);
    // Only the size comes from the duration, as 1 / 2 = 0.5. The minus sign is that of the earlier
    // rate, not of the negative duration.
    tween.duration = -2.0f;
    EXPECT_EQ(tween.RatePerSecond(), -0.5f);
    tween.rate = 0.0f;
    tween.duration = 8.0f;
    EXPECT_EQ(tween.RatePerSecond(), 0.0f) << "a rate of 0 stays 0";
}

TEST_F(GuiTweenerTest, BeginRestartsToPlayOnceAndKeepsTheOtherSettings) {
    struct Case {
        float duration;
        float rate;
    };
    // The expected rate is 1 / duration for a positive duration and 1000 for zero or less. It is
    // positive each time, although the tween was playing backwards before Restart.
    for (const Case& c : {Case{2.0f, 0.5f}, Case{0.0f, 1000.0f}, Case{-1.0f, 1000.0f}}) {
        SCOPED_TRACE(c.duration);
        RecordingTween tween;
        tween.method = Gui::TweenEaseIn;
        tween.delay = 0.3f;
        tween.factor = 0.6f;
        tween.started = true;
        tween.rate = -1.0f;
        tween.SetEnabled(false);
        tween.Restart(c.duration);
        EXPECT_EQ(tween.rate, c.rate);
        EXPECT_EQ(tween.style, Gui::TweenOnce);
        EXPECT_EQ(tween.factor, 0.0f);
        EXPECT_FALSE(tween.started);
        EXPECT_EQ(tween.duration, c.duration);
        EXPECT_EQ(tween.rateDuration, c.duration);
        EXPECT_TRUE(tween.IsEnabled());
        EXPECT_EQ(tween.method, Gui::TweenEaseIn);
        EXPECT_EQ(tween.delay, 0.3f);
    }
}

TEST_F(GuiTweenerTest, BeginRestartsTheObjectsOwnTween) {
    Component::Container* holder = world.scene.Child();
    EXPECT_EQ(EGuiTweener::Begin<RecordingTween>(nullptr, 1.0f), nullptr);
    auto* own = new RecordingTween;
    holder->AddComponent(own);
    own->factor = 0.7f;
    // Begin finds the tween already on the holder and restarts it, giving a rate of 1 / 0.5 = 2.
    // The count below confirms that no second one was added.
    EXPECT_EQ(EGuiTweener::Begin<RecordingTween>(holder, 0.5f), own);
    EXPECT_EQ(own->factor, 0.0f);
    EXPECT_EQ(own->rate, 2.0f);
    EXPECT_EQ(Gui::GetComponents<RecordingTween>(holder).size(), 1u);
}

TEST_F(GuiTweenerTest, FinishDelegateThatRestartsItsTweenDoesNotRunTheDelegatesAgain) {
    auto tween = Detached(Gui::TweenOnce, 0.9f, 1.0f);
    int outer = 0;
    int added = 0;
    Gui::AddDelegate(tween->finishDelegates, [&](Component::Container*) {
        ++outer;
        // The inner lambda refers to the test's own counter, so it can still run after the outer
        // delegate has returned.
        Gui::AddDelegate(tween->finishDelegates, [&](Component::Container*) { ++added; });
        // A duration of 0 lets the tween finish in the next GuiUpdate without moving the clock,
        // which puts the second finish inside the first one's delegates.
        tween->Restart(0.0f);
        tween->GuiUpdate();  // finishes again at once, while its delegates are running
        EXPECT_FALSE(tween->IsEnabled());
    });
    Step(300);
    tween->GuiUpdate();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(added, 0) << "a tween never runs its delegates from inside its own delegates";
    EXPECT_EQ(tween->finishDelegates.GetCount(), 1) << "the delegate added meanwhile waits";
    // Outside any delegate, a new finish runs the one that was waiting. The outer delegate was
    // dropped when it first ran, so its count stays at 1.
    tween->Restart(0.0f);
    tween->GuiUpdate();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(added, 1);
}

TEST_F(GuiTweenerTest, FinishDelegateMayDestroyItsTween) {
    Component::Container* holder = world.scene.Child();
    auto* tween = new RecordingTween;
    holder->AddComponent(tween);
    tween->Restart(0.0f);
    int ran = 0;
    // Removing the holder takes the tween with it while its delegates are still being run. The
    // second delegate must run all the same, so the run cannot depend on a list kept in the tween.
    Gui::AddDelegate(tween->finishDelegates, [&](Component::Container*) {
        ++ran;
        world.scene.root->RemoveChildAt(world.scene.root->FindChildIndex(holder));
    });
    Gui::AddDelegate(tween->finishDelegates, [&](Component::Container*) { ++ran; });
    tween->GuiUpdate();
    // From here the tween pointer must not be used; only the local counter and the static current
    // tween are read.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(EGuiTweener::GetCurrentTween(), nullptr);
    // One more World update checks that nothing left in the World still reaches for the removed
    // tween.
    Step(100);
}
