// The particle emitters: the emission count and its 16-bit wrap, the duration, repeat and start
// timers under a stepped World clock, the order and number of random draws per particle, the
// direction and area axes, and where each shape places its particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "foundation/Random.h"
#include "foundation/SystemTime.h"

using namespace Tovra;
using Math3D::Color;
using Math3D::Vector3;
using Particle::EFxParticle;
using Particle::EFxParticleEmitter;
using ParticleTest::ParticleScene;

namespace {

// Milliseconds that move only when the test says so.
class EmitterStepCounter : public Time::SystemCounter {
public:
    // With 1000 counts per second, one count is a millisecond, and adding 250 moves the clock by
    // 0.25 s.
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    // Both readings come from the same counter, so code that uses either one sees the same time.
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

class ParticleEmitterClockTest : public ::testing::Test {
protected:
    // Put in place before the test body runs, so the World and the scenes see only the stepped
    // time.
    void SetUp() override { Time::SystemTime::SetCounter(&counter); }
    // The counter is a member of the fixture, so the system clock must give up its pointer before
    // the fixture is destroyed.
    void TearDown() override { Time::SystemTime::SetCounter(nullptr); }

    // Particles born in each of a number of World updates of 0.25 s.
    std::vector<int> BirthsPerFrame(ParticleScene& made, int frames) {
        // Births are measured as growth of the active list, so a death in the same frame would
        // lower the figure. Tests that rely on the numbers over many frames set a lifetime of 100
        // s.
        std::vector<int> births;
        for (int i = 0; i < frames; ++i) {
            const size_t before = made.system->activeParticles.size();
            // The clock moves before the update, so each update, the first included, finds 0.25 s
            // gone by.
            counter.counter += 250;
            made.scene.world->Update();
            births.push_back(static_cast<int>(made.system->activeParticles.size() - before));
        }
        return births;
    }

    EmitterStepCounter counter;
};

// Runs of equal values, as {value, count, value, count, ...}.
std::vector<int> Runs(const std::vector<int>& values) {
    // For example {1, 1, 0} becomes {1, 2, 0, 1}. An empty input gives an empty result.
    std::vector<int> runs;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j < values.size() && values[j] == values[i]) {
            ++j;
        }
        runs.push_back(values[i]);
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

// How many numbers the action drew from the generator seeded with seed: the position in the
// seeded sequence at which the next four draws after the action are found.
int DrawsConsumed(uint32_t seed, const std::function<void()>& action) {
    // If the action draws 10 numbers, the four draws after it are numbers 10 to 13 of the
    // sequence, counted from 0, and the result is 10. An action that draws nothing gives 0.
    Random::Seed(seed);
    action();
    int after[4];
    // Four values in a row are compared because a single value may well turn up earlier in the
    // sequence by chance.
    for (int& draw : after) {
        draw = Random::Next();
    }
    Random::Seed(seed);
    std::vector<int> sequence;
    // The length limits what can be counted: the last start with four values left is 4996. A
    // larger count gives -1, which no test expects.
    for (int i = 0; i < 5000; ++i) {
        sequence.push_back(Random::Next());
    }
    for (size_t k = 0; k + 4 <= sequence.size(); ++k) {
        if (sequence[k] == after[0] && sequence[k + 1] == after[1] && sequence[k + 2] == after[2] &&
            sequence[k + 3] == after[3]) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Maps one draw from 0..1 to -1..1 in the same form as the emitter's position offsets, so that
// replayed values can match.
float SymmetricReplay() {
    return 2.0f * Random::Unit() - 1.0f;
}

}  // namespace

// The default rate is ten a second, so a step of 0.016 s adds 0.16. Six steps reach 0.96 and emit
// nothing; the seventh reaches 1.12, emits one particle and carries 0.12 on.
TEST(ParticleEmitterTest, RateCarriesItsFractionFromStepToStep) {
    ParticleScene made;
    std::vector<int> counts;
    for (int i = 0; i < 7; ++i) {
        counts.push_back(made.emitter->GetEmissionCount(0.016f));
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    // Starts at 1 for the particle already counted in the first seven steps.
    int total = 1;
    for (int i = 7; i < 1000; ++i) {
        total += made.emitter->GetEmissionCount(0.016f);
    }
    // 16 seconds at ten a second.
    EXPECT_NEAR(total, 160, 1);
}

TEST(ParticleEmitterTest, TheCountWrapsAt16BitsAndTheRemainderKeepsTheRest) {
    struct WrapCase {
        float rate;
        int count;
        float remainder;
    };
    const WrapCase cases[] = {
        {65535.0f, 65535, 0.0f}, {65536.0f, 0, 65536.0f}, {70000.5f, 4464, 65536.5f}, {2.5f, 2, 0.5f}};
    for (const WrapCase& c : cases) {
        ParticleScene made;
        made.emitter->SetRate(c.rate);
        EXPECT_EQ(made.emitter->GetEmissionCount(1.0f), c.count) << c.rate;
        EXPECT_EQ(made.emitter->GetEmissionRemainder(), c.remainder) << c.rate;
    }
}

// At a rate of 4 and frames of 0.25 s, each enabled frame gives exactly one particle, so the runs
// of ones and zeros show when the emitter was on.
TEST_F(ParticleEmitterClockTest, DurationRepeatAndStartTimersFollowTheWorldClock) {
    struct TimerCase {
        const char* what;
        std::function<void(EFxParticleEmitter&)> set;
        int frames;
        std::vector<int> runs;
        bool enabledAfter;
    };
    // A duration of 2 s is 8 frames, a delay of 1 s is 4 frames and a start time of 3 s is 12
    // frames, so the repeated case reads 8 on, 4 off and 7 on over 19 frames. A maximum duration
    // of 0 means no limit, even with a minimum of 1.
    const TimerCase cases[] = {
        {"a duration of 2 s",
         [](EFxParticleEmitter& e) { e.SetDurationRange(2.0f, 2.0f); },
         16,
         {1, 8, 0, 8},
         false},
        {"a duration of 2 s repeated after 1 s",
         [](EFxParticleEmitter& e) {
             e.SetRepeatDelayRange(1.0f, 1.0f);
             e.SetDurationRange(2.0f, 2.0f);
         },
         19,
         {1, 8, 0, 4, 1, 7},
         true},
        {"DurationMax 0", [](EFxParticleEmitter& e) { e.SetDurationRange(1.0f, 0.0f); }, 40, {1, 40}, true},
        {"switched off with a start time of 3 s",
         [](EFxParticleEmitter& e) { e.SetStartTime(3.0f); },
         16,
         {0, 12, 1, 4},
         true},
    };
    for (const TimerCase& c : cases) {
        // Declared before the scene and so destroyed after it, which is why the system may keep
        // the pointer until its end.
        ParticleTest::RecordingRenderer recorder;
        ParticleScene made;
        // If the system were not among the World's update members, it would not be stepped, and
        // the births below would be missing for the wrong reason.
        ASSERT_EQ(made.system->updateMember.membership, made.scene.world->GetUpdateMembers());
        made.system->SetRendererForTesting(&recorder);
        // The longest case lasts 40 × 0.25 = 10 s, so no particle dies and the growth of the list
        // equals the births.
        made.emitter->SetTTL(100.0f);
        made.emitter->SetRate(4.0f);
        c.set(*made.emitter);
        EXPECT_EQ(Runs(BirthsPerFrame(made, c.frames)), c.runs) << c.what;
        EXPECT_EQ(made.emitter->IsEnabled(), c.enabledAfter) << c.what;
        EXPECT_EQ(made.system->emitterGroup.startTime.value, 0.0f) << c.what;
        // Empties this case's scene before the next one builds its own on the same clock.
        made.scene.root->RemoveAllChildren();
    }
}

// A Rate of 0 or less emits nothing, however long the system runs; a negative count must not wrap
// into a burst of the whole pool. Rate 40 over the same frames shows the World does step it.
TEST_F(ParticleEmitterClockTest, ARateOfZeroOrLessEmitsNothing) {
    struct RateCase {
        float rate;
        int expectedBorn;
    };
    // 120 frames of 16 ms are 1.92 s.
    const RateCase cases[] = {{-40.0f, 0}, {-0.5f, 0}, {0.0f, 0}, {40.0f, 76}};
    // At a rate of 40, 1.92 s give 76.8 and therefore 76 whole particles. The tolerance of 1
    // allows for rounding in the carried fraction.
    for (const RateCase& c : cases) {
        ParticleTest::RecordingRenderer recorder;
        ParticleScene made;
        made.system->SetRendererForTesting(&recorder);
        made.emitter->SetTTL(100.0f);
        made.emitter->SetRate(c.rate);
        int born = 0;
        for (int frame = 0; frame < 120; ++frame) {
            const size_t before = made.system->activeParticles.size();
            counter.counter += 16;
            made.scene.world->Update();
            const size_t after = made.system->activeParticles.size();
            // The sizes are unsigned, so the difference is taken only when the list has grown;
            // otherwise it would wrap to a huge number.
            born += after > before ? static_cast<int>(after - before) : 0;
        }
        EXPECT_NEAR(born, c.expectedBorn, 1) << "rate " << c.rate;
        made.scene.root->RemoveAllChildren();
    }
}

// One scene at a time: a system steps with the frame time of the GUI's World, the latest attached.
TEST_F(ParticleEmitterClockTest, TheEnabledStateShowsWhenTheTimersRunOut) {
    // Shared by the scenes of all three blocks and declared outside them, so it outlives each
    // system that points to it.
    ParticleTest::RecordingRenderer recorder;
    {
        ParticleScene made;
        made.system->SetRendererForTesting(&recorder);
        made.emitter->SetRate(4.0f);
        made.emitter->SetRepeatDelayRange(1.0f, 1.0f);
        made.emitter->SetDurationRange(2.0f, 2.0f);
        // Seven frames are 1.75 s of the 2 s duration, so the emitter is still on. The eighth
        // completes it, switches the emitter off and loads the repeat delay.
        BirthsPerFrame(made, 7);
        EXPECT_TRUE(made.emitter->IsEnabled());
        BirthsPerFrame(made, 1);
        EXPECT_FALSE(made.system->emitterGroup.enabled.value);
        EXPECT_EQ(made.emitter->GetRemainingRepeatDelay(), 1.0f);
        // Three frames use 0.75 s of the delay. The fourth ends it, switches the emitter on and
        // loads the full duration again.
        BirthsPerFrame(made, 3);
        EXPECT_FALSE(made.emitter->IsEnabled());
        BirthsPerFrame(made, 1);
        EXPECT_TRUE(made.emitter->IsEnabled());
        EXPECT_EQ(made.emitter->GetRemainingDuration(), 2.0f);
    }
    {
        // Start time counts only while switched off: enabled, it is ignored and left as it is.
        ParticleScene started;
        started.system->SetRendererForTesting(&recorder);
        started.emitter->SetRate(4.0f);
        // Written straight into the property because SetStartTime would also switch the emitter
        // off, as the next block shows.
        started.system->emitterGroup.startTime.value = 3.0f;
        EXPECT_EQ(BirthsPerFrame(started, 2), (std::vector<int>{1, 1}));
        EXPECT_EQ(started.system->emitterGroup.startTime.value, 3.0f);
    }
    {
        // Switched off with a start time: on again after 3 s with the start time spent.
        ParticleScene delayed;
        delayed.system->SetRendererForTesting(&recorder);
        delayed.emitter->SetRate(4.0f);
        delayed.emitter->SetStartTime(3.0f);
        EXPECT_FALSE(delayed.emitter->IsEnabled());
        // Eleven frames take 2.75 s off the start time and leave 0.25. The twelfth brings it to 0
        // and switches the emitter on.
        BirthsPerFrame(delayed, 11);
        EXPECT_FALSE(delayed.emitter->IsEnabled());
        EXPECT_FLOAT_EQ(delayed.emitter->GetStartTime(), 0.25f);
        BirthsPerFrame(delayed, 1);
        EXPECT_TRUE(delayed.emitter->IsEnabled());
        EXPECT_EQ(delayed.emitter->GetStartTime(), 0.0f);
    }
}

// The setter normalises (1, 2, 2), whose length is 3, so y becomes 2/3. The stored direction is
// read back for the expected values, so that they carry the same rounding as the emitter's.
TEST(ParticleEmitterTest, Angle0GivesExactlyDirectionTimesTheDrawnSpeed) {
    ParticleScene made;
    made.emitter->SetDirection(Vector3(1.0f, 2.0f, 2.0f));
    const Vector3 direction = made.emitter->GetDirection();
    EXPECT_NEAR(direction.y, 2.0f / 3.0f, 1e-6f);
    made.emitter->SetSpeedRange(1.0f, 3.0f);
    made.emitter->SetRate(5.0f);
    Random::Seed(11);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 5u);
    // Replays the draws in list order. This works because the speed is the only thing drawn: a
    // point emitter with Angle 0 and equal bounds elsewhere needs no other numbers.
    Random::Seed(11);
    for (EFxParticle* particle : made.system->activeParticles) {
        // Kept in the form start + unit × (end - start) and not simplified, since the exact
        // comparison depends on the same float operations.
        const float speed = 1.0f + Random::Unit() * (3.0f - 1.0f);
        EXPECT_EQ(particle->direction,
                  Vector3(direction.x * speed, direction.y * speed, direction.z * speed));
    }
}

// The order of the draws fixes which random number ends up in which property, so a change of order
// would alter every effect made from a given seed. The box shape, type 1, is used because it also
// draws a position.
TEST(ParticleEmitterTest, AParticleDrawsPositionColourSpeedAndLifetimeInThatOrder) {
    ParticleScene made(1);
    made.emitter->SetColorRange(Color(0.0f, 0.2f, 0.4f, 1.0f), Color(1.0f, 0.6f, 0.8f, 0.0f));
    made.emitter->SetSpeedRange(1.0f, 3.0f);
    made.emitter->SetTTLRange(2.0f, 4.0f);
    made.emitter->SetRate(1.0f);
    Random::Seed(17);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 1u);
    const EFxParticle& particle = *made.system->activeParticles.front();

    Random::Seed(17);
    // Each draw is a statement of its own. As arguments of one call they could be evaluated in any
    // order.
    const float sx = SymmetricReplay();
    const float sy = SymmetricReplay();
    const float sz = SymmetricReplay();
    const float red = Random::Unit();
    const float green = 0.2f + Random::Unit() * (0.6f - 0.2f);
    const float blue = 0.4f + Random::Unit() * (0.8f - 0.4f);
    // The alpha range runs downwards from 1 to 0, so the draw is taken off the start value.
    const float alpha = 1.0f + Random::Unit() * (0.0f - 1.0f);
    const float speed = 1.0f + Random::Unit() * (3.0f - 1.0f);
    const float lifetime = 2.0f + Random::Unit() * (4.0f - 2.0f);
    // Default axes: left (0, 0, -0.25), up (0, 0.25, 0), along the direction (0.25, 0, 0).
    EXPECT_FLOAT_EQ(particle.position.x, 0.25f * sz);
    EXPECT_FLOAT_EQ(particle.position.y, 0.25f * sy);
    EXPECT_FLOAT_EQ(particle.position.z, -0.25f * sx);
    EXPECT_EQ(particle.color, Color(red, green, blue, alpha));
    EXPECT_EQ(particle.direction, Vector3(speed, 0.0f, 0.0f));
    // The lifetime is still whole after the step of 1 s, so a particle does not age in the step
    // that creates it.
    EXPECT_EQ(particle.timeToLive, lifetime);
    EXPECT_EQ(particle.totalTimeToLive, lifetime);
    // The emitter gives no size, so the particle is drawn with the system's default.
    EXPECT_FALSE(particle.ownDimensions);
}

TEST(ParticleEmitterTest, OnlyRangesWithDifferentBoundsDrawNumbers) {
    // Five particles per run; draws per particle as the emitter's order gives them.
    struct DrawCase {
        const char* what;
        int type;
        std::function<void(EFxParticleEmitter&)> set;
        int drawsPerParticle;
    };
    // A colour range costs four draws as soon as one component differs. An Angle costs two, one of
    // them the spin inside RandomDeviant, and a box costs three for the position whatever its
    // size. The last case adds these up with speed and lifetime to 11 for each particle.
    const DrawCase cases[] = {
        {"point, all bounds equal, Angle 0", 0, [](EFxParticleEmitter&) {}, 0},
        {"speeds differ", 0, [](EFxParticleEmitter& e) { e.SetSpeedRange(1.0f, 2.0f); }, 1},
        {"lifetimes differ", 0, [](EFxParticleEmitter& e) { e.SetTTLRange(1.0f, 2.0f); }, 1},
        {"colour ends differ in alpha only", 0,
         [](EFxParticleEmitter& e) { e.SetColorRangeEnd(Color(1.0f, 1.0f, 1.0f, 0.0f)); }, 4},
        {"Angle not 0", 0, [](EFxParticleEmitter& e) { e.SetAngle(0.3f); }, 2},
        {"box", 1, [](EFxParticleEmitter&) {}, 3},
        {"box with every range", 1,
         [](EFxParticleEmitter& e) {
             e.SetAngle(0.3f);
             e.SetSpeedRange(1.0f, 2.0f);
             e.SetTTLRange(1.0f, 2.0f);
             e.SetColorRange(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
         },
         3 + 4 + 2 + 1 + 1},
    };
    for (const DrawCase& c : cases) {
        ParticleScene made(c.type);
        c.set(*made.emitter);
        made.emitter->SetRate(5.0f);
        // Five particles of the last case must use 5 × 11 = 55 numbers. An extra or missing draw
        // in one of them would shift the whole sequence after it.
        EXPECT_EQ(DrawsConsumed(21, [&made] { made.system->Step(1.0f); }), 5 * c.drawsPerParticle) << c.what;
        EXPECT_EQ(made.system->activeParticles.size(), 5u) << c.what;
    }
}

TEST(ParticleEmitterTest, PerpendicularAndTheDirectionSetter) {
    struct PerpendicularCase {
        Vector3 v;
        Vector3 expected;
    };
    // The results have length 1 and are at right angles to the input, whatever its length: (3, 4,
    // 0) · (-0.8, 0.6, 0) = -2.4 + 2.4 = 0. A zero vector has no perpendicular and gives zero, not
    // a division by zero.
    const PerpendicularCase cases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, {{3.0f, 4.0f, 0.0f}, {-0.8f, 0.6f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const PerpendicularCase& c : cases) {
        const Vector3 made = EFxParticleEmitter::Perpendicular(c.v);
        EXPECT_NEAR(made.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(made.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(made.z, c.expected.z, 1e-6f);
    }

    // A box aimed along x with AreaSize (2, 0, 0): up (0, 1, 0), left (0, 0, -1), spread ±1 on z.
    ParticleScene made(1);
    made.emitter->SetDirection(Vector3(1.0f, 0.0f, 0.0f));
    made.system->emitterGroup.areaSize.value = Vector3(2.0f, 0.0f, 0.0f);
    // The value was assigned directly, so the change notice is sent by hand to make the emitter
    // rebuild its axes from the new size.
    made.system->emitterGroup.areaSize.changed.Invoke(&made.system->emitterGroup.areaSize);
    // The cast is valid because type 1 creates a box, which is an area emitter.
    auto* box = static_cast<Particle::EFxAreaEmitter*>(made.emitter);
    EXPECT_EQ(made.emitter->GetUpVector(), Vector3(0.0f, 1.0f, 0.0f));
    // The left axis is up × direction, (0, 1, 0) × (1, 0, 0) = (0, 0, -1), scaled by half the
    // first size, 2 / 2 = 1. The other two sizes are 0, so their axes vanish.
    EXPECT_EQ(box->GetLeftAxis(), Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(box->GetUpAxis(), Vector3());
    EXPECT_EQ(box->GetDirectionAxis(), Vector3());
    // Without speed the particles stay where they were placed, and the position shows the shape
    // alone.
    made.emitter->SetSpeed(0.0f);
    made.emitter->SetRate(200.0f);
    Random::Seed(5);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 200u);
    Random::Seed(5);
    // The first of a particle's three draws scales the left axis, whose z is -1, hence the minus
    // sign.
    EXPECT_EQ(made.system->activeParticles.front()->position, Vector3(0.0f, 0.0f, -SymmetricReplay()));
    float lowest = 0.0f;
    float highest = 0.0f;
    for (EFxParticle* particle : made.system->activeParticles) {
        EXPECT_EQ(particle->position.x, 0.0f);
        EXPECT_EQ(particle->position.y, 0.0f);
        lowest = std::min(lowest, particle->position.z);
        highest = std::max(highest, particle->position.z);
    }
    // All 200 positions must lie within the box, and they must also come near both ends, so a
    // spread that is too narrow or one-sided fails as well.
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);

    // SetUpVector stores the normalised vector and leaves the axes.
    made.emitter->SetUpVector(Vector3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(made.emitter->GetUpVector(), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(box->GetLeftAxis(), Vector3(0.0f, 0.0f, -1.0f));
}

// The point is drawn as three numbers and only then tested against the circle, so an attempt that
// fails on x and y has used its z number too.
TEST(ParticleEmitterTest, ARejectedCylinderAttemptCostsThreeDraws) {
    // A seed whose first attempt falls outside the circle.
    uint32_t seed = 1;
    int attempts = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (;; ++seed) {
        Random::Seed(seed);
        attempts = 0;
        // Repeats the emitter's own selection. An attempt misses the unit circle with a chance of
        // 1 - π/4, about 21 %, so a seed with two or more attempts is found quickly. Afterwards x,
        // y and z hold the accepted attempt, from which the position is checked below.
        do {
            x = SymmetricReplay();
            y = SymmetricReplay();
            z = SymmetricReplay();
            ++attempts;
        } while (x * x + y * y > 1.0f);
        if (attempts >= 2) {
            break;
        }
    }
    ParticleScene made(2);
    made.emitter->SetRate(1.0f);
    // With Angle 0 and equal bounds, nothing but the position draws numbers, so the total is three
    // for each attempt.
    EXPECT_EQ(DrawsConsumed(seed, [&made] { made.system->Step(1.0f); }), 3 * attempts);
    // Default axes: direction (1, 0, 0) and AreaSize 0.5 give left (0, 0, -0.25), up (0, 0.25, 0)
    // and (0.25, 0, 0) along the direction.
    ASSERT_EQ(made.system->activeParticles.size(), 1u);
    const Vector3 position = made.system->activeParticles.front()->position;
    EXPECT_FLOAT_EQ(position.x, 0.25f * z);
    EXPECT_FLOAT_EQ(position.y, 0.25f * y);
    EXPECT_FLOAT_EQ(position.z, -0.25f * x);
}

TEST(ParticleEmitterTest, CylinderAndEllipsoidPlaceParticlesInsideTheirShapes) {
    struct ShapeCase {
        int type;
        bool zInRadius;
    };
    // The cylinder tests only x and y against the unit circle and leaves z free between -1 and 1,
    // whereas the ellipsoid counts z in the radius as well.
    const ShapeCase cases[] = {{2, false}, {3, true}};
    for (const ShapeCase& c : cases) {
        ParticleScene made(c.type);
        // No change notice is sent here, because the SetDirection that follows builds the axes
        // with this size. Half of (2, 4, 6) gives axis lengths of 1, 2 and 3.
        made.system->emitterGroup.areaSize.value = Vector3(2.0f, 4.0f, 6.0f);
        made.emitter->SetDirection(Vector3(1.0f, 0.0f, 0.0f));
        made.emitter->SetSpeed(0.0f);
        made.emitter->SetRate(200.0f);
        Random::Seed(8);
        made.system->Step(1.0f);
        ASSERT_EQ(made.system->activeParticles.size(), 200u);
        float widest = 0.0f;
        float longest = 0.0f;
        for (EFxParticle* particle : made.system->activeParticles) {
            // Back to the unit shape: x along left (0, 0, -1), y along 2 × up, z along 3 × direction.
            const float ux = -particle->position.z;
            // Dividing by the axis lengths 2 and 3 undoes the stretching, so one test of the unit
            // radius serves both shapes.
            const float uy = particle->position.y / 2.0f;
            const float uz = particle->position.x / 3.0f;
            const float radius = ux * ux + uy * uy + (c.zInRadius ? uz * uz : 0.0f);
            EXPECT_LE(radius, 1.0f + 1e-5f) << c.type;
            EXPECT_LE(std::fabs(uz), 1.0f + 1e-6f) << c.type;
            widest = std::max(widest, radius);
            longest = std::max(longest, std::fabs(uz));
        }
        // The lower limits make sure that the particles fill the shape and do not gather in its
        // middle. The ellipsoid's is looser because little of a ball lies near its poles: |z|
        // above 0.9 holds about 1.5 % of it, against 10 % in the cylinder.
        EXPECT_GT(widest, 0.8f) << c.type;
        EXPECT_GT(longest, c.zInRadius ? 0.6f : 0.9f) << c.type;
    }
}

TEST(ParticleEmitterTest, DeviationStaysWithinTheAngleAndTheDirectionReferenceAims) {
    ParticleScene made;
    made.emitter->SetDirection(Vector3(0.0f, 1.0f, 0.0f));
    made.emitter->SetAngle(0.5f);
    made.emitter->SetRate(100.0f);
    Random::Seed(4);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 100u);
    float widest = 0.0f;
    for (EFxParticle* particle : made.system->activeParticles) {
        // The speed is 1, so the y component is the cosine of the angle to (0, 1, 0). Rounding can
        // lift it slightly above 1, for which acos would return NaN, hence the limit.
        const float angle = std::acos(std::min(1.0f, particle->direction.y));
        EXPECT_LE(angle, 0.5f + 1e-3f);
        widest = std::max(widest, angle);
    }
    // Shows that the angle is spread over the permitted range and not merely kept below its limit.
    EXPECT_GT(widest, 0.4f);
    // After each deviated particle the up vector is the direction's perpendicular again.
    EXPECT_EQ(made.emitter->GetUpVector(), EFxParticleEmitter::Perpendicular(Vector3(0.0f, 1.0f, 0.0f)));

    // With the reference point in use a particle leaves away from it.
    ParticleScene aimed;
    aimed.emitter->SetPosition(Vector3(1.0f, 1.0f, 1.0f));
    aimed.emitter->SetDirectionReference(Vector3(1.0f, 1.0f, -3.0f), true);
    aimed.emitter->SetSpeed(2.0f);
    aimed.emitter->SetRate(1.0f);
    aimed.system->Step(1.0f);
    ASSERT_EQ(aimed.system->activeParticles.size(), 1u);
    // From the reference (1, 1, -3) to the position (1, 1, 1) is (0, 0, 4); normalised and
    // multiplied by the speed of 2 this gives (0, 0, 2).
    EXPECT_EQ(aimed.system->activeParticles.front()->direction, Vector3(0.0f, 0.0f, 2.0f));
}

TEST(ParticleEmitterTest, ASeedRepeatsTheEffectWhateverTheCLibraryGeneratorDoes) {
    // Builds a new scene for each run and turns on every source of random numbers, so that the
    // result depends on the seed alone. Seeding comes last, after the set-up, so draws made there
    // could not matter.
    auto run = [](uint32_t seed, bool stirCLibrary) {
        ParticleScene made(1);
        made.system->emitterGroup.areaSize.value = Vector3(1.0f, 2.0f, 3.0f);
        made.emitter->SetDirection(Vector3(0.0f, 1.0f, 1.0f));
        made.emitter->SetAngle(0.5f);
        made.emitter->SetSpeedRange(1.0f, 2.0f);
        made.emitter->SetTTLRange(1.0f, 3.0f);
        made.emitter->SetColorRange(Color(0.0f, 0.5f, 0.0f, 1.0f), Color(1.0f, 0.5f, 1.0f, 0.0f));
        made.emitter->SetRate(50.0f);
        Random::Seed(seed);
        std::vector<float> values;
        for (int step = 0; step < 5; ++step) {
            // Reseeds and uses the C library's generator between the steps; an emitter that drew
            // from std::rand would then give other values.
            if (stirCLibrary) {
                std::srand(static_cast<unsigned>(step) + 99u);
                (void)std::rand();
            }
            made.system->Step(0.1f);
        }
        for (EFxParticle* particle : made.system->activeParticles) {
            const float fields[] = {particle->position.x,  particle->position.y,  particle->position.z,
                                    particle->direction.x, particle->direction.y, particle->direction.z,
                                    particle->color.r,     particle->color.g,     particle->color.b,
                                    particle->color.a,     particle->timeToLive};
            values.insert(values.end(), std::begin(fields), std::end(fields));
        }
        return values;
    };
    const std::vector<float> first = run(77, false);
    // Five steps of 0.1 s at 50 a second give 5 × 5 = 25 particles with 11 values each. None has
    // died by then, as the shortest lifetime is 1 s and only 0.5 s have passed.
    EXPECT_EQ(first.size(), 25u * 11u);
    EXPECT_EQ(run(77, true), first);
    // A different seed must change the result; without this check, an emitter that ignored the
    // seed would pass as well.
    EXPECT_NE(run(78, false), first);
}

namespace {

// Turning in double with the axis-angle quaternion: q (v, 0) q*, q = (axis sin(a/2), cos(a/2)) of the
// unit axis; a zero axis turns nothing, as the matrix of its quaternion does.
struct Turn {
    double x, y, z;
};
// An independent reference for RandomDeviant, in double so that its own rounding stays far below
// the tolerance. The axis may have any length but zero. For example, (1, 0, 0) about (0, 0, 1) by
// π/2 gives qz = qw = 0.7071, then tx = ty = 0.7071, and the result is (0, 1, 0).
Turn Rotated(const Turn& v, const Turn& axis, double angle) {
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length == 0.0) {
        return v;
    }
    // Dividing by the length here normalises the axis together with the scaling by the half-angle
    // sine.
    const double s = std::sin(angle / 2) / length;
    const double qx = axis.x * s, qy = axis.y * s, qz = axis.z * s, qw = std::cos(angle / 2);
    // t = q (v, 0), then t q*.
    const double tw = -qx * v.x - qy * v.y - qz * v.z;
    const double tx = qw * v.x + qy * v.z - qz * v.y;
    const double ty = qw * v.y + qz * v.x - qx * v.z;
    const double tz = qw * v.z + qx * v.y - qy * v.x;
    // Only the vector part of the product is written out; the scalar part of a turned vector is
    // zero.
    return Turn{-tw * qx + tx * qw - ty * qz + tz * qy, -tw * qy + ty * qw - tz * qx + tx * qz,
                -tw * qz + tz * qw - tx * qy + ty * qx};
}

}  // namespace

// The deviant direction is the up vector spun about the direction by the one drawn angle, then the
// direction tilted about that spun up by the given angle.
TEST(ParticleEmitterTest, TheDeviantDirectionIsTheSpinOfUpThenTheTiltAboutIt) {
    struct DeviantCase {
        Vector3 v;
        float angle;
        Vector3 up;  // zero: the perpendicular of v
    };
    // Besides ordinary inputs the table holds the limits: an angle of 0 returns v, and an up
    // vector parallel to v is changed neither by the spin nor by the tilt, so v comes back again.
    // A zero v stays zero.
    const DeviantCase cases[] = {
        {{0.0f, 1.0f, 0.0f}, 0.5f, {}},
        {{0.0f, 1.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, 0.0f}, 1.2f, {}},
        {{0.3f, -0.5f, 0.8f}, 2.5f, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, 2.0f}, 0.0f, {0.0f, 1.0f, 0.0f}},
        {{1.0f, 1.0f, 1.0f}, 3.1415926f, {}},
        {{0.0f, 1.0f, 0.0f}, 0.4f, {0.0f, 2.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, 0.7f, {0.0f, 1.0f, 0.0f}},
    };
    for (const uint32_t seed : {1u, 2u, 12345u}) {
        for (const DeviantCase& c : cases) {
            Random::Seed(seed);
            const Vector3 got = EFxParticleEmitter::RandomDeviant(c.v, c.angle, c.up);
            // Taken directly after the call, to be compared below with the number that follows a
            // single draw.
            const int nextAfter = Random::Next();

            Random::Seed(seed);
            // The product is formed in float and only then widened, so that the spin carries the
            // same rounding as a float computation would.
            const double spin = static_cast<double>(Random::Unit() * 6.28318530717958647692f);
            EXPECT_EQ(Random::Next(), nextAfter) << "one draw, seed " << seed;
            // A zero up vector asks for the default, the perpendicular of v, which the reference
            // has to choose in the same way.
            const Vector3 up = c.up == Vector3() ? EFxParticleEmitter::Perpendicular(c.v) : c.up;
            const Turn v{c.v.x, c.v.y, c.v.z};
            // The order matters: up is spun about v first, which picks a side at random, and v is
            // then tilted about the result by the fixed angle.
            const Turn spun = Rotated(Turn{up.x, up.y, up.z}, v, spin);
            const Turn want = Rotated(v, spun, c.angle);
            // Rounding errors in float grow with the size of the vector, so the tolerance does
            // too: 6e-6 for the v of length 3, but not below 2e-6 for short ones.
            const double tolerance = 2e-6 * std::max(1.0, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
            EXPECT_NEAR(got.x, want.x, tolerance)
                << "seed " << seed << " v.x " << c.v.x << " angle " << c.angle;
            EXPECT_NEAR(got.y, want.y, tolerance)
                << "seed " << seed << " v.x " << c.v.x << " angle " << c.angle;
            EXPECT_NEAR(got.z, want.z, tolerance)
                << "seed " << seed << " v.x " << c.v.x << " angle " << c.angle;
        }
    }
}
