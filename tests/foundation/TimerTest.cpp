#include "foundation/Debugger.h"
#include "foundation/FrameTimer.h"
#include "foundation/SubTimer.h"
#include "foundation/SystemTime.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Tovra::Time::FrameTimer;
using Tovra::Time::SubTimer;
using Tovra::Time::SystemCounter;
using Tovra::Time::SystemTime;

namespace {

// A counter of milliseconds that moves only when the test says so.
class FakeCounter : public SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        ++frequencyQueries;
        frequency = 1000;
        return highResolution;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }

    void Advance(double seconds) { counter += static_cast<int64_t>(seconds * 1000.0 + 0.5); }

    int64_t counter = 50000;
    bool highResolution = true;
    int frequencyQueries = 0;
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { SystemTime::SetCounter(&fake); }
    void TearDown() override { SystemTime::SetCounter(nullptr); }

    FakeCounter fake;
};

}  // namespace

TEST_F(TimerTest, SystemTimeCountsFromCounterOriginAndQueriesFrequencyOnce) {
    SystemTime* clock = SystemTime::Instance();
    EXPECT_EQ(clock, SystemTime::Instance());
    EXPECT_DOUBLE_EQ(50.0, clock->GetTime());
    fake.Advance(1.5);
    EXPECT_DOUBLE_EQ(51.5, clock->GetSeconds());
    EXPECT_EQ(1, fake.frequencyQueries);
    EXPECT_EQ(0.0, clock->GetFrameTime());
}

TEST_F(TimerTest, SystemTimeWithRestartPendingStartsAtZero) {
    SystemTime clock(true);
    EXPECT_EQ(0.0, clock.GetTime());
    fake.Advance(2.0);
    EXPECT_DOUBLE_EQ(2.0, clock.GetTime());
}

TEST_F(TimerTest, SystemTimeFallsBackToMillisecondCount) {
    fake.highResolution = false;
    SystemTime::SetCounter(&fake);  // query the frequency again
    SystemTime clock(true);
    EXPECT_EQ(0.0, clock.GetTime());
    fake.Advance(0.25);
    EXPECT_DOUBLE_EQ(0.25, clock.GetTime());
}

TEST_F(TimerTest, SubTimerAtSpeedTwoAndContinuousSpeedChange) {
    SubTimer timer(SystemTime::Instance());
    EXPECT_EQ(0.0, timer.GetTime());
    timer.SetSpeed(2.0);
    fake.Advance(1.0);
    EXPECT_DOUBLE_EQ(2.0, timer.GetTime());

    timer.SetSpeed(0.5);
    EXPECT_DOUBLE_EQ(2.0, timer.GetTime());  // no jump
    fake.Advance(1.0);
    EXPECT_DOUBLE_EQ(2.5, timer.GetTime());
}

TEST_F(TimerTest, NegativeSpeedStopsWithoutChangingTime) {
    SubTimer timer(SystemTime::Instance());
    fake.Advance(3.0);
    timer.SetSpeed(-1.0);
    EXPECT_EQ(0.0, timer.GetSpeed());
    EXPECT_DOUBLE_EQ(3.0, timer.GetTime());
    fake.Advance(10.0);
    EXPECT_DOUBLE_EQ(3.0, timer.GetTime());
}

// A speed that is no finite number stops the clock as a negative one does: the time reached is kept
// and the clock runs on from it at the next finite speed. It is told in one line that names the
// speed and the time kept, once however often a script sets it.
TEST_F(TimerTest, NonFiniteSpeedStopsWithoutChangingTime) {
    const struct {
        double speed;
        const char* line;
    } cases[] = {
        {std::nan(""), "A clock speed of nan is not a finite number: the clock stops at 3 seconds"},
        {HUGE_VAL, "A clock speed of inf is not a finite number: the clock stops at 3 seconds"},
        {-HUGE_VAL, "A clock speed of -inf is not a finite number: the clock stops at 3 seconds"},
    };
    for (const auto& c : cases) {
        const double bad = c.speed;
        TestSupport::LogRecorder log;
        FrameTimer timer(SystemTime::Instance());
        fake.Advance(3.0);
        timer.StepFrame();
        timer.SetSpeed(bad);
        EXPECT_EQ(0.0, timer.GetSpeed()) << bad;
        EXPECT_EQ(std::vector<std::string>{c.line}, log.lines) << bad;
        timer.SetSpeed(bad);
        EXPECT_EQ(1u, log.lines.size()) << bad;
        fake.Advance(10.0);
        timer.StepFrame();
        EXPECT_DOUBLE_EQ(3.0, timer.GetTime()) << bad;
        EXPECT_EQ(0.0, timer.GetFrameTime()) << bad;
        timer.SetSpeed(1.0);
        fake.Advance(2.0);
        timer.StepFrame();
        EXPECT_DOUBLE_EQ(5.0, timer.GetTime()) << bad;
        EXPECT_DOUBLE_EQ(2.0, timer.GetFrameTime()) << bad;
    }
}

// A huge finite speed once drove the clock to 1e36 seconds and more, where a frame's step no
// longer changes the time: back at speed 1 it stood still for good. Such a speed runs at a million
// (the guide's limit), told in one line however often it is set, and after it each second of the
// parent counts again.
TEST_F(TimerTest, AHugeFiniteSpeedLeavesAClockThatRunsOnAtSpeedOne) {
    for (double huge : {1e38, 1e300, 1.7976931348623157e308, 1e6 + 1.0}) {
        TestSupport::LogRecorder log;
        FrameTimer timer(SystemTime::Instance());
        timer.SetSpeed(huge);
        ASSERT_EQ(1u, log.lines.size()) << huge;
        EXPECT_NE(std::string::npos, log.lines[0].find("runs at 1000000")) << log.lines[0];
        for (int frame = 0; frame < 3; ++frame) {
            fake.Advance(1.0);
            timer.StepFrame();
            EXPECT_DOUBLE_EQ(1e6, timer.GetFrameTime()) << huge << " frame " << frame;
            // A script that sets it in each frame is not told again.
            timer.SetSpeed(huge);
        }
        EXPECT_DOUBLE_EQ(3e6, timer.GetTime()) << huge;
        EXPECT_EQ(1u, log.lines.size()) << huge;
        timer.SetSpeed(1.0);
        for (int frame = 0; frame < 3; ++frame) {
            const double before = timer.GetTime();
            fake.Advance(1.0);
            timer.StepFrame();
            EXPECT_DOUBLE_EQ(1.0, timer.GetTime() - before) << huge << " frame " << frame;
            EXPECT_DOUBLE_EQ(1.0, timer.GetFrameTime()) << huge << " frame " << frame;
        }
        EXPECT_EQ(1u, log.lines.size()) << huge;
    }
}

// A day a second, and the limit itself, run at their speed with no line: each parent second (and
// each 60th of one) counts that many seconds.
TEST_F(TimerTest, ASpeedUpToAMillionRunsAtItsSpeed) {
    for (double fast : {86400.0, 1e6}) {
        TestSupport::LogRecorder log;
        FrameTimer timer(SystemTime::Instance());
        timer.SetSpeed(fast);
        EXPECT_EQ(fast, timer.GetSpeed());
        fake.Advance(1.0);
        timer.StepFrame();
        EXPECT_DOUBLE_EQ(fast, timer.GetTime()) << fast;
        EXPECT_DOUBLE_EQ(fast, timer.GetFrameTime()) << fast;
        // The fake counter counts milliseconds: 17 of them a frame.
        for (int frame = 0; frame < 60; ++frame) {
            const double before = timer.GetTime();
            fake.Advance(0.017);
            timer.StepFrame();
            EXPECT_NEAR(fast * 0.017, timer.GetTime() - before, fast * 1e-12) << fast << " frame " << frame;
        }
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
}

TEST_F(TimerTest, SubTimerWithoutParentReadsZero) {
    SubTimer timer;
    EXPECT_EQ(0.0, timer.GetTime());
    EXPECT_EQ(0.0, timer.GetFrameTime());
    timer.SetSpeed(3.0);
    EXPECT_EQ(0.0, timer.GetOffset());
    EXPECT_EQ(0.0, timer.GetStart());
    EXPECT_EQ(3.0, timer.GetSpeed());
    timer.Reset();
    EXPECT_EQ(0.0, timer.GetTime());
}

TEST_F(TimerTest, SubTimerResetReadsZeroFromNow) {
    SubTimer timer(SystemTime::Instance());
    timer.SetSpeed(2.0);
    fake.Advance(4.0);
    timer.Reset();
    EXPECT_EQ(0.0, timer.GetTime());
    fake.Advance(1.0);
    EXPECT_DOUBLE_EQ(2.0, timer.GetTime());
}

TEST_F(TimerTest, ChainSystemFrameSubAdvancesAtSystemRate) {
    FrameTimer frame(SystemTime::Instance());
    frame.SetSpeed(0.5);
    SubTimer sub(&frame);
    sub.SetSpeed(2.0);

    fake.Advance(1.0);
    frame.StepFrame();
    EXPECT_DOUBLE_EQ(0.5, frame.GetFrameTime());
    EXPECT_DOUBLE_EQ(1.0, sub.GetTime());
    EXPECT_DOUBLE_EQ(frame.GetFrameTime() * 2.0, sub.GetFrameTime());

    fake.Advance(2.0);
    frame.StepFrame();
    EXPECT_DOUBLE_EQ(3.0, sub.GetTime());
    EXPECT_DOUBLE_EQ(2.0, sub.GetFrameTime());
}

TEST_F(TimerTest, FrameStepMeasuresScaledParentTimeSinceLastStep) {
    FrameTimer frame(SystemTime::Instance());
    EXPECT_EQ(0.0, frame.GetFrameTime());
    EXPECT_DOUBLE_EQ(frame.GetStart(), frame.GetLastParentTime());
    fake.Advance(0.25);
    frame.StepFrame();
    EXPECT_DOUBLE_EQ(0.25, frame.GetFrameTime());
    frame.StepFrame();  // no time passed since the previous step
    EXPECT_EQ(0.0, frame.GetFrameTime());
}

TEST_F(TimerTest, FrameTimerResetClearsFrameTimeUntilNextStep) {
    FrameTimer frame(SystemTime::Instance());
    fake.Advance(1.0);
    frame.StepFrame();
    const double lastParent = frame.GetLastParentTime();
    fake.Advance(1.0);
    frame.Reset();
    EXPECT_EQ(0.0, frame.GetFrameTime());
    EXPECT_EQ(0.0, frame.GetTime());
    EXPECT_EQ(lastParent, frame.GetLastParentTime());
    frame.StepFrame();
    EXPECT_DOUBLE_EQ(1.0, frame.GetFrameTime());  // measured from the last step, which Reset keeps

    FrameTimer orphan;
    orphan.Reset();
    EXPECT_EQ(0.0, orphan.GetFrameTime());
}

TEST_F(TimerTest, StopKeepsSpeedAndStartResumesIt) {
    FrameTimer frame(SystemTime::Instance());
    frame.SetSpeed(3.0);
    fake.Advance(1.0);
    frame.Stop();
    EXPECT_EQ(0.0, frame.GetSpeed());
    EXPECT_EQ(3.0, frame.GetPausedSpeed());
    fake.Advance(5.0);
    EXPECT_DOUBLE_EQ(3.0, frame.GetTime());

    frame.Start();
    EXPECT_EQ(3.0, frame.GetSpeed());
    EXPECT_EQ(3.0, frame.GetPausedSpeed());
    fake.Advance(1.0);
    EXPECT_DOUBLE_EQ(6.0, frame.GetTime());

    frame.Start();  // a running clock is left alone
    EXPECT_EQ(3.0, frame.GetSpeed());

    // Stopped by speed 0 after that start: Start resumes at the speed the stop kept.
    frame.SetSpeed(0.0);
    frame.Start();
    EXPECT_EQ(3.0, frame.GetSpeed());
}

TEST_F(TimerTest, StartAfterSetSpeedZeroResumesAtConstructionSpeed) {
    SubTimer timer(SystemTime::Instance());
    timer.SetSpeed(0.0);
    timer.Stop();  // already stopped: nothing kept
    EXPECT_EQ(1.0, timer.GetPausedSpeed());
    timer.Start();
    EXPECT_EQ(1.0, timer.GetSpeed());
}
