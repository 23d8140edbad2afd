// The affector kinds on small hand-made particle lists: colour fades and interpolation, the
// deflector plane, the direction randomiser, the linear force, rotation and scale, and what the
// system asks of enabled and disabled affectors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "foundation/Random.h"

using namespace Tovra;
using Math3D::Color;
using Math3D::Vector3;
using Math3D::Vector4;
using Particle::EFxParticle;
using Particle::EFxParticleAffector;
using ParticleTest::ParticleScene;

namespace {

// A system with hand-made particles on its active list, and one affector of a kind.
struct AffectorBench {
    // The active list receives pointers into the vector, so the vector gets its full size in the
    // initialiser list and must not grow afterwards. Each particle also gets its owner set here by
    // hand, because no emitter has made it.
    explicit AffectorBench(const char* kind, int count = 1) : particles(size_t(count)) {
        affector.reset(scene.system->CreateAffector(kind));
        for (EFxParticle& particle : particles) {
            particle.owner = scene.system;
            scene.system->activeParticles.push_back(&particle);
        }
    }
    // The particles belong to the vector and not to the system. Members are destroyed in reverse
    // order, vector before scene, so without this the system would be torn down with pointers to
    // freed particles on its list.
    ~AffectorBench() { scene.system->activeParticles.clear(); }
    // Steps of the given length, n times.
    void Run(float step, int n) {
        // The affector is called directly and not through the system's Step, so nothing else acts
        // on the particles between two calls.
        for (int i = 0; i < n; ++i) {
            affector->AffectParticles(*scene.system, step);
        }
    }
    Particle::EFxParticleSystemPropertyAffector& Group() { return scene.system->affectorGroup; }

    // Declared first because the constructor body needs the system, and so destroyed last, after
    // the affector that the system created.
    ParticleScene scene{0, 4};
    std::vector<EFxParticle> particles;
    std::unique_ptr<EFxParticleAffector> affector;
};

// Compares each component to within 1e-5, enough for rounding over several steps. The text names
// the failing case in a table-driven test.
void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

// The default fade is 0.3 of alpha per second: after 33 steps of 0.1 s alpha is 1 - 3.3 × 0.3 =
// 0.01, and the next step would give -0.02, which is clamped to 0. The tolerance of 1e-4 leaves
// room for the rounding of 33 float additions.
TEST(ParticleAffectorTest, ColorFaderTakesAlphaToZeroInAboutThreeAndAThirdSecondsAndHoldsIt) {
    AffectorBench bench("ColorFader");
    EFxParticle& p = bench.particles[0];
    bench.Run(0.1f, 33);
    EXPECT_NEAR(p.color.a, 0.01f, 1e-4f) << "after 3.3 s";
    EXPECT_FLOAT_EQ(p.color.r, 1.0f) << "the default adjust leaves the colour alone";
    bench.Run(0.1f, 1);
    EXPECT_EQ(p.color.a, 0.0f) << "after 3.4 s, clamped";
    bench.Run(0.1f, 10);
    EXPECT_EQ(p.color.a, 0.0f);
    // A positive rate clamps at 1.
    bench.Group().colorFaderAdjust.value = Vector4(2.0f, 0.0f, 0.0f, 0.0f);
    // Red would reach 0.5 + 2.0 × 1 s = 2.5 without the upper clamp.
    p.color.r = 0.5f;
    bench.Run(1.0f, 1);
    EXPECT_EQ(p.color.r, 1.0f);
}

// The switch compares the life that remains, not the age. With a state change of 2 s, particles
// with 5 and 2.5 s left fade by the first rate to 0.9, and those with 2 and 1 s left by the second
// to 0.8, so exactly 2 s already counts as the second phase.
TEST(ParticleAffectorTest, ColorFader2SwitchesRatesWhenItsStateChangeOfLifeRemains) {
    AffectorBench bench("ColorFader2");
    EXPECT_EQ(bench.Group().colorFader2StateChange.value, 1.0f) << "set by the construction";
    // Set after the bench is built, since creating the affector writes 1 into this property and
    // would replace an earlier value.
    bench.Group().colorFader2StateChange.value = 2.0f;
    bench.Group().colorFaderAdjust.value = Vector4(0.0f, 0.0f, 0.0f, -0.1f);
    bench.Group().colorFader2Adjust.value = Vector4(0.0f, 0.0f, 0.0f, -0.2f);
    EFxParticle& p = bench.particles[0];
    const struct {
        float timeToLive;
        float alphaAfterOneSecond;
    } cases[] = {{5.0f, 0.9f}, {2.5f, 0.9f}, {2.0f, 0.8f}, {1.0f, 0.8f}};
    for (const auto& c : cases) {
        // The fader adds to the colour it finds, so alpha starts from 1 again in each case.
        p.color.a = 1.0f;
        p.timeToLive = c.timeToLive;
        bench.Run(1.0f, 1);
        EXPECT_NEAR(p.color.a, c.alphaAfterOneSecond, 1e-6f) << c.timeToLive << " s of life left";
    }
}

// The colour is computed from the part of life already spent, 1 - timeToLive / totalTimeToLive,
// which is 0, 0.5 and 0.9 for the three particles. It replaces the old colour, so the second run
// is not affected by what the first one wrote.
TEST(ParticleAffectorTest, ColorInterpolatorKeysGiveTheColourOverLife) {
    AffectorBench bench("ColorInterpolator", 3);
    const Color c1(1.0f, 0.0f, 0.0f, 1.0f), c2(0.0f, 0.0f, 1.0f, 0.0f);
    bench.Group().colorInterpolatorColor1.value = c1;
    bench.Group().colorInterpolatorColor2.value = c2;
    const float lives[3] = {10.0f, 5.0f, 1.0f};  // birth, halfway, near death
    for (int i = 0; i < 3; ++i) {
        bench.particles[size_t(i)].totalTimeToLive = 10.0f;
        bench.particles[size_t(i)].timeToLive = lives[i];
    }
    // All key times 1 (the defaults): C1 all life long.
    bench.Run(0.1f, 1);
    for (const EFxParticle& p : bench.particles) {
        EXPECT_EQ(p.color.r, 1.0f);
        EXPECT_EQ(p.color.b, 0.0f);
    }
    // T1 = 0, T2 = 1: linear from C1 at birth towards C2 at death (at death itself life reaches
    // T6 and the colour is C6).
    bench.Group().colorInterpolatorTime1.value = 0.0f;
    bench.Run(0.1f, 1);
    // Red falls from 1 to 0 between the two keys, so it equals 1 minus the life spent: 1 - 0.9 =
    // 0.1 for the last particle. Blue is the complement, and alpha follows red because C1 has
    // alpha 1 and C2 alpha 0.
    const float expectedRed[3] = {1.0f, 0.5f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(bench.particles[size_t(i)].color.r, expectedRed[i], 1e-6f) << "particle " << i;
        EXPECT_NEAR(bench.particles[size_t(i)].color.b, 1.0f - expectedRed[i], 1e-6f) << "particle " << i;
        EXPECT_NEAR(bench.particles[size_t(i)].color.a, expectedRed[i], 1e-6f) << "particle " << i;
    }
}

// The particle's direction holds its velocity, so with one step of 1 s it is also the distance
// ahead. From y = 0.5 at -1 per second the particle would end at -0.5. It meets the plane after
// 0.5 units, and the other 0.5 is sent back scaled by the bounce: up to 0.5 with bounce 1, left at
// 0 and without velocity with bounce 0.
TEST(ParticleAffectorTest, DeflectorPlaneBouncesParticlesThatWouldCrossIt) {
    struct DeflectCase {
        const char* name;
        Vector3 normal;
        float bounce;
        Vector3 start;
        Vector3 velocity;
        Vector3 position;
        Vector3 direction;
    };
    // The edge cases are left alone: a particle that starts on the plane keeps moving through it,
    // one that would only come down from 2 to 1 is not deflected, and a zero normal defines no
    // plane.
    const DeflectCase cases[] = {
        {"bounce 1", {0, 1, 0}, 1.0f, {0, 0.5f, 0}, {0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}},
        {"bounce 0", {0, 1, 0}, 0.0f, {0, 0.5f, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}},
        {"on the plane", {0, 1, 0}, 1.0f, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}, {0, -1, 0}},
        {"not reaching it", {0, 1, 0}, 1.0f, {0, 2, 0}, {0, -1, 0}, {0, 2, 0}, {0, -1, 0}},
        // A normal of length 2 is the same plane.
        {"normal (0, 2, 0)", {0, 2, 0}, 1.0f, {0, 0.5f, 0}, {0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}},
        {"zero normal", {0, 0, 0}, 1.0f, {0, 0.5f, 0}, {0, -1, 0}, {0, 0.5f, 0}, {0, -1, 0}},
    };
    for (const DeflectCase& c : cases) {
        AffectorBench bench("DeflectorPlane");
        bench.Group().deflectorPlanePoint.value = Vector3(0, 0, 0);
        bench.Group().deflectorPlaneNormal.value = c.normal;
        bench.Group().deflectorPlaneBounce.value = c.bounce;
        EFxParticle& p = bench.particles[0];
        p.position = c.start;
        p.direction = c.velocity;
        bench.Run(1.0f, 1);
        ExpectVector(p.position, c.position, std::string(c.name) + ": position");
        ExpectVector(p.direction, c.direction, std::string(c.name) + ": direction");
    }
}

// Draws are counted by replaying the generator: after the same seed, the next number must be the
// one that follows the expected count of draws.
TEST(ParticleAffectorTest, DirectionRandomiserDrawsOnlyForMovingParticlesInScope) {
    AffectorBench bench("DirectionRandomiser", 2);
    EFxParticle& moving = bench.particles[0];
    EFxParticle& resting = bench.particles[1];
    moving.direction = Vector3(0, 1, 0);
    // Scope 0: nothing changes and only the scope draws are made.
    bench.Group().directionRandomiserScope.value = 0.0f;
    Random::Seed(7);
    bench.Run(1.0f, 1);
    ExpectVector(moving.direction, Vector3(0, 1, 0), "scope 0");
    Random::Seed(7);
    Random::Next();
    Random::Next();
    // The third number after seed 7, which the affector must leave as the next one if it has drawn
    // exactly two, one for each particle, the resting one included.
    const int afterTwo = Random::Next();
    Random::Seed(7);
    bench.Run(1.0f, 1);
    EXPECT_EQ(Random::Next(), afterTwo) << "one scope draw per particle";
    // Scope 1: the moving particle changes, the resting one never does.
    bench.Group().directionRandomiserScope.value = 1.0f;
    bench.Group().directionRandomiserKeepVelocity.value = true;
    // Twenty steps, each turning the result of the step before, so an error in the kept speed
    // would add up and show.
    bench.Run(0.5f, 20);
    EXPECT_FALSE(moving.direction == Vector3(0, 1, 0));
    EXPECT_NEAR(std::sqrt(moving.direction.x * moving.direction.x + moving.direction.y * moving.direction.y +
                          moving.direction.z * moving.direction.z),
                1.0f, 1e-5f)
        << "KeepVelocity keeps the speed";
    ExpectVector(resting.direction, Vector3(0, 0, 0), "at rest");
}

// Four steps of 0.25 s add a quarter of the force each, giving -1 along y in total.
TEST(ParticleAffectorTest, LinearForceAddsItsVectorPerSecond) {
    AffectorBench bench("LinearForce");
    bench.Run(0.25f, 4);
    ExpectVector(bench.particles[0].direction, Vector3(0, -1, 0), "default force after 1 s");
}

// Unlike the emitter's ranges, which draw only when their bounds differ, the rotator draws for
// equal bounds too, so the random sequence does not depend on its settings. The renderer is told
// only when a rotation has really changed.
TEST(ParticleAffectorTest, RotatorAlwaysDrawsTwoNumbersAndNoticesOnlyRotations) {
    ParticleScene made(0, 4);
    ParticleTest::RecordingRenderer recorder;
    made.system->SetRendererForTesting(&recorder);
    // Zeroed before the affector is created, so that a drawn speed can only be 0.
    made.system->affectorGroup.rotationSpeedRangeEnd.value = 0.0f;
    std::unique_ptr<EFxParticleAffector> rotator(made.system->CreateAffector("Rotator"));
    EFxParticle p;
    Random::Seed(3);
    rotator->InitParticle(p);
    const int next = Random::Next();
    Random::Seed(3);
    Random::Next();
    Random::Next();
    EXPECT_EQ(Random::Next(), next) << "two draws with both ranges 0";
    EXPECT_EQ(p.rotation, 0.0f);
    EXPECT_EQ(p.rotationSpeed, 0.0f);
    made.system->activeParticles.push_back(&p);
    rotator->AffectParticles(*made.system, 1.0f);
    EXPECT_TRUE(recorder.calls.empty()) << "no rotation, no notice";
    p.rotationSpeed = 2.0f;
    rotator->AffectParticles(*made.system, 0.5f);
    // A speed of 2 per second for 0.5 s turns the particle by 1.
    EXPECT_FLOAT_EQ(p.rotation, 1.0f);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], "OnParticleRotated");
    // The particle and the recorder were declared after the scene and are destroyed before it, so
    // the system must let go of both here.
    made.system->activeParticles.clear();
    made.system->SetRendererForTesting(nullptr);
}

// The first step starts from the system's default size, as the particle has none of its own.
// Growth is 0.5 per second: 1 + 4 × 0.25 × 0.5 = 1.5. Writing a size sets ownDimensions, and each
// of the four steps sends a resize notice.
TEST(ParticleAffectorTest, ScalerGrowsFromTheDefaultSizeAndGivesTheParticleItsOwn) {
    AffectorBench bench("Scaler");
    bench.scene.system->defaultGroup.defaultWidth.value = 1.0f;
    bench.scene.system->defaultGroup.defaultHeight.value = 1.0f;
    ParticleTest::RecordingRenderer recorder;
    bench.scene.system->SetRendererForTesting(&recorder);
    bench.Run(0.25f, 4);
    const EFxParticle& p = bench.particles[0];
    EXPECT_TRUE(p.ownDimensions);
    EXPECT_FLOAT_EQ(p.width, 1.5f);
    EXPECT_FLOAT_EQ(p.height, 1.5f);
    EXPECT_EQ(recorder.Folded(), std::vector<std::string>{"OnParticleResized x4"});
    // The recorder is destroyed before the bench, so the system must not keep its pointer.
    bench.scene.system->SetRendererForTesting(nullptr);
}

// Disabling stops the turning but not the start values: a new particle gets its rotation speed
// from the rotator either way.
TEST(ParticleAffectorTest, EnabledAndDisabledRotatorsBothInitialiseOnlyTheEnabledOneTurns) {
    for (bool enabled : {true, false}) {
        ParticleScene made(0, 4);
        made.system->affectorGroup.rotationRangeStart.value = 1.0f;
        made.system->affectorGroup.rotationRangeEnd.value = 1.0f;
        made.system->affectorGroup.rotationSpeedRangeStart.value = 2.0f;
        made.system->affectorGroup.rotationSpeedRangeEnd.value = 2.0f;
        // The first call creates the affector; the second only sets its state, as the count of one
        // affector below confirms.
        made.system->ToggleAffector("Rotator", true);
        made.system->ToggleAffector("Rotator", enabled);
        ASSERT_EQ(made.system->affectors.size(), 1u);
        EXPECT_EQ(made.system->affectors[0]->IsEnabled(), enabled);
        EXPECT_EQ(made.system->affectorGroup.rotationEnabled.value, enabled) << "the switch is the key";
        made.emitter->SetRate(1.0f);
        made.system->Step(1.0f);
        ASSERT_EQ(made.system->activeParticles.size(), 1u);
        EFxParticle* p = made.system->activeParticles.front();
        EXPECT_FLOAT_EQ(p->rotationSpeed, 2.0f) << "initialised, enabled " << enabled;
        // Read after the first step, so that a turn already made in that step does not count.
        const float start = p->rotation;
        // With the rate at 0 the second step cannot add a particle. An enabled rotator turns this
        // one by 2 × 0.5 = 1.
        made.emitter->SetRate(0.0f);
        made.system->Step(0.5f);
        EXPECT_FLOAT_EQ(p->rotation, enabled ? start + 1.0f : start) << "enabled " << enabled;
    }
}
