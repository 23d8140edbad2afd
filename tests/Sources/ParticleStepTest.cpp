// The particle step: the free-list budget, batch offsets and motion, lifetimes and reuse, the
// particle space, the two boxes, the renderer and affector calls, a system without a parent, and
// the camera sort on emitted particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "foundation/Random.h"

using namespace Tovra;
using Math3D::Vector3;
using Particle::EFxParticle;
using ParticleTest::ParticleScene;

namespace {

// Drives a particle system through Step with fixed times and checks which particles live, where
// they are and who is told. A ParticleScene supplies the system, its emitter and the containers
// around it; a test sets the emitter, steps, then reads the two lists between which particles
// move, freeParticles and activeParticles. Within a step expiry comes first, then motion, then
// births, so a newborn starts to age and gets its first full move in the next step. Tests that
// need exact particles take them with CreateParticle and call UpdateBounds or NotifyCamera
// themselves. Random::Seed precedes the steps whose random draws must repeat.
void NotifyStepValue(Component::TypeBase& value) {
    value.changed.Invoke(&value);
}

// Counts what the step asks of an affector; its switch is its own.
class CountingAffector : public Particle::EFxParticleAffector {
public:
    explicit CountingAffector(Particle::EFxParticleSystem* system)
        : EFxParticleAffector(system, "Counting", nullptr) {}
    // Counts particles, not steps: it runs once for each birth, so 3 births in each of 2 steps
    // give 6.
    void InitParticle(EFxParticle&) override { ++initialised; }
    // Counts steps, not particles: one call covers the whole system for that step.
    void AffectParticles(Particle::EFxParticleSystem&, float) override { ++affected; }
    int initialised = 0;
    int affected = 0;
};

// EXPECT rather than ASSERT lets one failure report each axis that is off. The tolerance is
// absolute and the label only names the check in the output.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

// A step cannot emit more than the free list holds. A larger request is scaled by free over asked
// in floats and then cut to a whole number, so the result can even fall below the number free.
TEST(ParticleStepTest, TheFreeListIsTheEmissionBudget) {
    // 41 × (1/41) in 32-bit floats falls just short of 1.
    EXPECT_EQ(41.0f * (1.0f / 41.0f), 0.99999994f);
    struct BudgetCase {
        int pool;
        float rate;
        size_t emitted;
    };
    // 5 free with 8 asked gives 8 × 5/8 = 5, while 1 free with 41 asked gives 0.99999994, which is
    // cut to 0 although a particle was free. The last two rows fit their pools, 8 in 10 and 3 in
    // 3, and pass uncut.
    const BudgetCase cases[] = {{5, 8.0f, 5}, {1, 41.0f, 0}, {0, 10.0f, 0}, {10, 8.0f, 8}, {3, 3.0f, 3}};
    for (const BudgetCase& c : cases) {
        // The first argument is the emitter type, the second the number of particles in the pool.
        ParticleScene made(0, c.pool);
        made.emitter->SetRate(c.rate);
        made.system->Step(1.0f);
        EXPECT_EQ(made.system->activeParticles.size(), c.emitted)
            << c.pool << " free, " << c.rate << " asked";
        // Emission only moves particles from one list to the other, so the two sizes must still
        // add up to the pool.
        EXPECT_EQ(made.system->activeParticles.size() + made.system->freeParticles.size(),
                  static_cast<size_t>(c.pool));
    }

    // ParticleCount 0: no pool, every request cut to nothing, step after step.
    ParticleScene empty(1, 0);
    for (int i = 0; i < 5; ++i) {
        empty.system->Step(1.0f);
    }
    EXPECT_TRUE(empty.system->particlePool.empty());
    EXPECT_TRUE(empty.system->activeParticles.empty());
}

// 10 per second over 0.3 seconds makes 3 births, each 0.1 seconds apart. At speed 1 along x the
// birth with index i starts i × 0.1 along its path, which keeps a long step from stacking the
// batch on one point.
TEST(ParticleStepTest, ABatchIsSpreadOverTheStepAndMovesFromTheNextStep) {
    ParticleScene made;
    made.emitter->SetRate(10.0f);
    made.system->Step(0.3f);
    ASSERT_EQ(made.system->activeParticles.size(), 3u);
    const float offsets[] = {0.0f, 0.1f, 0.2f};
    // Particles stay in the pool and only change lists, so these pointers still name the same
    // three after the next step.
    std::vector<EFxParticle*> born = made.Active();
    for (int i = 0; i < 3; ++i) {
        ExpectNear(born[i]->position, Vector3(offsets[i], 0.0f, 0.0f), "at birth");
        EXPECT_EQ(born[i]->direction, Vector3(1.0f, 0.0f, 0.0f));
    }

    // With no new births the second step shows motion alone. Each particle moves the full 0.3, so
    // the spacing from birth is kept: 0.1 becomes 0.4.
    made.emitter->SetRate(0.0f);
    made.system->Step(0.3f);
    for (int i = 0; i < 3; ++i) {
        ExpectNear(born[i]->position, Vector3(offsets[i] + 0.3f, 0.0f, 0.0f), "one step later");
    }
}

// A particle expires when its time left is less than the step; otherwise the step is subtracted.
// Starting from 0.5 it goes to 0.25 and 0.0 and is still active, and only the next step longer
// than 0 ends it. All the times are exact binary fractions, so exact comparison is right here.
TEST(ParticleStepTest, ALifetimeReachesZeroAndEndsInTheNextStep) {
    ParticleScene made(0, 1);
    made.emitter->SetTTL(0.5f);
    made.emitter->SetRate(4.0f);
    made.system->Step(0.25f);
    ASSERT_EQ(made.system->activeParticles.size(), 1u);
    EFxParticle* particle = made.system->activeParticles.front();
    // The step that makes the particle takes nothing off its lifetime.
    EXPECT_EQ(particle->timeToLive, 0.5f);
    EXPECT_EQ(particle->totalTimeToLive, 0.5f);

    made.emitter->SetRate(0.0f);
    made.system->Step(0.25f);
    EXPECT_EQ(particle->timeToLive, 0.25f);
    made.system->Step(0.25f);
    EXPECT_EQ(particle->timeToLive, 0.0f);
    // A step of 0 is not more than 0 seconds left.
    made.system->Step(0.0f);
    EXPECT_EQ(made.system->activeParticles.size(), 1u);
    made.system->Step(0.25f);
    EXPECT_TRUE(made.system->activeParticles.empty());
    EXPECT_EQ(made.system->freeParticles.size(), 1u);
    EXPECT_EQ(particle->totalTimeToLive, 0.5f);
}

// The free list is a queue: births take from its front and expired particles join its back. The
// orders are lists of pool indices.
TEST(ParticleStepTest, ExpiredParticlesAreReusedInTheOrderTheyDied) {
    ParticleScene made(0, 3);
    made.emitter->SetTTL(10.0f);
    made.emitter->SetRate(3.0f);
    made.system->Step(1.0f);
    ASSERT_EQ(made.ActiveOrder(), (std::vector<int>{0, 1, 2}));
    // With steps of 0.3, particle 1 (0.2) dies in the first step. Particle 2 is left with 0.1 and
    // dies in the second. Particle 0 goes 0.6, 0.3, 0.0, since 0.3 left is not less than a step of
    // 0.3, and dies in the third.
    made.system->particlePool[0]->timeToLive = 0.6f;
    made.system->particlePool[1]->timeToLive = 0.2f;
    made.system->particlePool[2]->timeToLive = 0.4f;

    made.emitter->SetRate(0.0f);
    for (int i = 0; i < 3; ++i) {
        made.system->Step(0.3f);
    }
    EXPECT_EQ(made.FreeOrder(), (std::vector<int>{1, 2, 0}));
    made.emitter->SetRate(3.0f);
    made.system->Step(1.0f);
    EXPECT_EQ(made.ActiveOrder(), (std::vector<int>{1, 2, 0}));
    for (EFxParticle* particle : made.system->activeParticles) {
        EXPECT_EQ(particle->owner, made.system);
    }
}

TEST(ParticleStepTest, TheRendererHearsExpiryMotionAndEachBirthInStepOrder) {
    // Declared before the scene, so it is destroyed after the system that was given its address.
    ParticleTest::RecordingRenderer recorder;
    ParticleScene made(0, 4);
    made.system->SetRendererForTesting(&recorder);
    made.emitter->SetTTL(0.5f);
    made.emitter->SetRate(2.0f);
    made.system->Step(1.0f);
    // The first step has nothing to expire, so only the calls of the second are kept. In that one
    // both particles, with 0.5 left, end in a step of 1.
    recorder.calls.clear();
    made.system->Step(1.0f);
    // Folded joins repeated calls into one entry with a count. Motion is reported once for the
    // step, not once per particle, and is reported here even though both older particles have just
    // expired.
    EXPECT_EQ(recorder.Folded(),
              (std::vector<std::string>{"OnParticleExpired x2", "OnParticlesMoved", "OnParticleEmitted x2"}));
}

TEST(ParticleStepTest, EveryAffectorInitialisesNewParticlesButOnlyEnabledOnesRun) {
    ParticleScene made;
    auto* on = new CountingAffector(made.system);
    // Left as constructed, which means disabled: it still has to prepare each newborn, but it must
    // never run.
    auto* off = new CountingAffector(made.system);
    on->SetEnabled(true);
    made.system->affectors.push_back(on);
    made.system->affectors.push_back(off);
    made.emitter->SetRate(3.0f);
    made.system->Step(1.0f);
    made.system->Step(1.0f);
    EXPECT_EQ(on->initialised, 6);
    EXPECT_EQ(off->initialised, 6);
    EXPECT_EQ(on->affected, 2);
    EXPECT_EQ(off->affected, 0);
}

// The switch changes how new particles are placed and leaves the living ones as they are. The
// three placements add up to (5, 1, 7), so an emitter at (1, 2, 3) gives birth at (6, 3, 10).
TEST(ParticleStepTest, WithLocalSpaceOffOnlyNewParticlesAreMappedWhereTheHolderIsDrawn) {
    ParticleScene made;
    // Born where the system is drawn: through the holder's world matrix, every placement above
    // it and its own once.
    WorldTest::Place(made.outer, 5.0f, 0.0f, 0.0f);
    WorldTest::Place(made.reference, 0.0f, 0.0f, 7.0f);
    WorldTest::Place(made.holder, 0.0f, 1.0f, 0.0f);
    made.emitter->SetSpeed(2.0f);
    made.emitter->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    made.emitter->SetRate(1.0f);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 1u);
    EFxParticle* local = made.system->activeParticles.front();
    EXPECT_EQ(local->position, Vector3(1.0f, 2.0f, 3.0f));

    // Writing the value directly raises no event, so the change is announced by hand before the
    // next step.
    made.system->defaultGroup.localSpace.value = false;
    NotifyStepValue(made.system->defaultGroup.localSpace);
    made.system->Step(1.0f);
    ASSERT_EQ(made.system->activeParticles.size(), 2u);
    // The older particle is not mapped: it has only moved by its speed of 2 for one second, from x
    // 1 to 3.
    EXPECT_EQ(local->position, Vector3(3.0f, 2.0f, 3.0f));
    EFxParticle* mapped = made.system->activeParticles.back();
    ExpectNear(mapped->position, Vector3(6.0f, 3.0f, 10.0f), "mapped at birth");
    ExpectNear(mapped->direction, Vector3(2.0f, 0.0f, 0.0f), "a translation keeps the direction");
}

// UpdateBounds computes the working box afresh from the active particles and merges the extent
// into the bounding box, which therefore never shrinks. In local space the bounding box stays in
// the system's own coordinates, while the working box is moved by the holder, here by 10 in z.
TEST(ParticleStepTest, TheWorkingBoxIsTheExtentAndTheBoundingBoxOnlyGrows) {
    ParticleScene made(0, 3);
    WorldTest::Place(made.holder, 0.0f, 0.0f, 10.0f);
    made.system->SetDefaultDimensions(0.2f, 0.4f);
    made.system->ConfigurePoolAndRenderer();
    const Vector3 places[] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 3.0f}};
    for (const Vector3& place : places) {
        made.system->CreateParticle()->position = place;
    }
    // The last particle, at z 3, gets a larger half size than the others. It alone sets the lower
    // y, 0 - 0.5 = -0.5, and the upper z, 3 + 0.5 = 3.5.
    EFxParticle* own = made.system->activeParticles.back();
    own->ownDimensions = true;
    own->width = 1.0f;
    own->height = 0.5f;
    made.system->UpdateBounds();
    // Half of the larger default side is 0.2; the particle with its own size has 0.5.
    const Geometry::BoundingBox& bounds = made.system->GetBoundingBoxRef();
    ExpectNear(bounds.min, Vector3(-1.2f, -0.5f, -0.2f), "bounding min");
    ExpectNear(bounds.max, Vector3(1.2f, 2.2f, 3.5f), "bounding max");
    const Geometry::BoundingBox working = made.system->GetParticleBounds();
    ExpectNear(working.min, Vector3(-1.2f, -0.5f, 9.8f), "working min, placed");
    ExpectNear(working.max, Vector3(1.2f, 2.2f, 13.5f), "working max, placed");

    // With all three on one point the largest half size, 0.5, decides the extent: y 0.5 to 1.5,
    // and z 0.5 to 1.5 before the holder adds 10.
    for (EFxParticle* particle : made.system->activeParticles) {
        particle->position = Vector3(0.0f, 1.0f, 1.0f);
    }
    made.system->UpdateBounds();
    ExpectNear(made.system->GetParticleBounds().min, Vector3(-0.5f, 0.5f, 10.5f), "working box shrinks");
    ExpectNear(made.system->GetParticleBounds().max, Vector3(0.5f, 1.5f, 11.5f), "working box shrinks");
    ExpectNear(made.system->GetBoundingBox().min, Vector3(-1.2f, -0.5f, -0.2f), "bounding box keeps");
    ExpectNear(made.system->GetBoundingBox().max, Vector3(1.2f, 2.2f, 3.5f), "bounding box keeps");

    // Splicing empties the active list without a step, so no lifetime or renderer call takes part.
    // The working box must then be invalid rather than keep its last extent.
    made.system->freeParticles.splice(made.system->freeParticles.end(), made.system->activeParticles);
    made.system->UpdateBounds();
    EXPECT_FALSE(made.system->GetParticleBounds().IsValid());
    ExpectNear(made.system->GetBoundingBox().min, Vector3(-1.2f, -0.5f, -0.2f), "kept without particles");
    ExpectNear(made.system->GetBoundingBox().max, Vector3(1.2f, 2.2f, 3.5f), "kept without particles");
}

TEST(ParticleStepTest, WithLocalSpaceOffTheWorkingBoxIsTheExtentAndTheBoundingBoxItMappedBack) {
    // Turned 45 degrees about z. In local space the extent goes into the bounding box and, through
    // the holder's matrix, into the working box; in world space the extent is the working box and
    // goes through the inverse matrix into the bounding box. Either way the mapped box is wider.
    const float sinHalf = 0.38268343f;
    struct SpaceCase {
        bool localSpace;
        float boundingMaxX;
        float workingMaxY;
    };
    // 1.6970563 is 2.4 × cos 45 degrees. The forward turn carries the corner (1.2, 1.2) to the
    // largest y and the inverse turn carries it to the largest x, which is why the working box is
    // checked in y and the bounding box in x.
    const SpaceCase cases[] = {{true, 1.2f, 1.6970563f}, {false, 1.6970563f, 1.2f}};
    for (const SpaceCase& c : cases) {
        ParticleScene made(0, 2);
        WorldTest::GroupOf(made.holder)->SetLocalRotation(0.0f, 0.0f, sinHalf, 0.92387953f);
        made.system->SetDefaultDimensions(0.4f, 0.4f);
        made.system->defaultGroup.localSpace.value = c.localSpace;
        made.system->ConfigurePoolAndRenderer();
        // Particles taken by hand are not mapped: the position counts as local or world according
        // to the switch.
        made.system->CreateParticle()->position = Vector3(1.0f, 0.0f, 0.0f);
        made.system->CreateParticle()->position = Vector3(-1.0f, 1.0f, 0.0f);
        made.system->UpdateBounds();
        // Extent x -1.2..1.2, y -0.2..1.2: turned, a corner reaches (1.2 + 1.2) x cos 45 degrees.
        EXPECT_NEAR(made.system->GetBoundingBox().max.x, c.boundingMaxX, 1e-4f) << c.localSpace;
        EXPECT_NEAR(made.system->GetParticleBounds().max.y, c.workingMaxY, 1e-4f) << c.localSpace;
    }
}

// A container without a parent has no place in a world, so the step skips emission and
// NotifyCamera skips the sort. Ageing, motion and the renderer calls still go on.
TEST(ParticleStepTest, WithoutAParentNothingIsEmittedOrSortedYetTheStepRuns) {
    ParticleTest::RecordingRenderer recorder;
    WorldTest::WorldScene scene;
    Gui::EGuiGlobals::Reset();
    Gui::EGuiModuleInit();
    Component::Container* eye = scene.Child();
    WorldTest::Place(eye, 0.0f, 0.0f, 10.0f);
    recorder.camera = scene.AddCamera(eye);
    recorder.sortMode = 1;
    auto loose = std::make_unique<Component::Container>();
    loose->CreateComponent(EngineNames::TransformGroup);
    auto* system =
        static_cast<Particle::EFxParticleSystem*>(loose->CreateComponent(EngineNames::EFxParticleSystem));
    ASSERT_NE(system, nullptr);
    // Both values are set before OnLoaded, which builds the pool from the count; the four free
    // particles below show it.
    system->defaultGroup.particleCount.value = 4;
    system->defaultGroup.sorted.value = true;
    system->OnLoaded();
    system->SetRendererForTesting(&recorder);
    system->Step(1.0f);
    EXPECT_TRUE(system->activeParticles.empty());
    EXPECT_EQ(system->freeParticles.size(), 4u);

    // Two particles taken by hand: the nearer first, so a sort would swap them.
    EFxParticle* nearer = system->CreateParticle();
    EFxParticle* farther = system->CreateParticle();
    nearer->position = Vector3(0.0f, 0.0f, 5.0f);
    // Less than the step of 1, so this one expires in it, while the other goes from 3 to 2.
    nearer->timeToLive = 0.5f;
    farther->timeToLive = 3.0f;
    recorder.calls.clear();
    // The camera still reaches the renderer, as the SetCamera entry below shows, but the order
    // stays as it was.
    system->NotifyCamera(recorder.camera);
    EXPECT_EQ(system->activeParticles.front(), nearer);
    system->Step(1.0f);
    system->SubmitParticles();
    EXPECT_EQ(recorder.Folded(), (std::vector<std::string>{"SetCamera", "OnParticleExpired",
                                                           "OnParticlesMoved", "UpdateGeometry(1,0)"}));
    ASSERT_EQ(system->activeParticles.size(), 1u);
    EXPECT_EQ(system->activeParticles.front(), farther);
    EXPECT_EQ(farther->timeToLive, 2.0f);
    Gui::EGuiGlobals::Reset();
}

// Mode 0 sorts by depth along the view direction and mode 1 by distance from the camera. The equal
// case also requires a stable sort: particles that compare equal must keep their emission order.
TEST(ParticleStepTest, TheCameraSortOrdersEmittedParticles) {
    struct SortCase {
        const char* what;
        bool sorted;
        int mode;
        float area;
    };
    // Without an area and at speed 0 every particle sits on the emitter: all distances are equal.
    const SortCase cases[] = {
        {"unsorted", false, 0, 4.0f},
        {"by view direction", true, 0, 4.0f},
        {"equal distances", true, 1, 0.0f},
    };
    for (const SortCase& c : cases) {
        ParticleTest::RecordingRenderer recorder;
        ParticleScene made(1, 50);
        Component::Container* eye = made.scene.Child();
        WorldTest::Place(eye, 0.0f, 0.0f, 10.0f);
        recorder.camera = made.scene.AddCamera(eye);
        recorder.sortMode = c.mode;
        made.system->SetRendererForTesting(&recorder);
        made.system->defaultGroup.sorted.value = c.sorted;
        made.system->emitterGroup.areaSize.value = Vector3(c.area, c.area, c.area);
        made.emitter->SetDirection(Vector3(0.0f, 0.0f, 1.0f));
        made.emitter->SetSpeed(0.0f);
        made.emitter->SetRate(12.0f);
        // Seeding in each round gives the first two cases the same particles, so only the sort
        // switch can account for a different order.
        Random::Seed(31);
        made.system->Step(1.0f);
        const std::vector<int> emitted = made.ActiveOrder();
        ASSERT_EQ(emitted.size(), 12u);
        made.system->NotifyCamera(recorder.camera);
        const std::vector<int> after = made.ActiveOrder();
        if (c.mode == 0 && c.sorted) {
            const Vector3 view = recorder.camera->GetTransformGroup()->GetDirection();
            // The depth is the dot product with the view direction. Leaving out the camera's
            // position shifts each depth by the same amount and cannot change the order.
            std::vector<float> depths;
            for (EFxParticle* particle : made.system->activeParticles) {
                const Vector3& p = particle->position;
                depths.push_back(p.x * view.x + p.y * view.y + p.z * view.z);
            }
            // Sorted when read from the back means the farthest particle comes first. The check
            // after it makes sure that the emission order was not already sorted, which would
            // prove nothing.
            EXPECT_TRUE(std::is_sorted(depths.rbegin(), depths.rend())) << c.what;
            EXPECT_NE(after, emitted) << c.what;
        } else {
            EXPECT_EQ(after, emitted) << c.what;
        }
    }
}

// The step gathers the working box as it moves and emits; after every step it is the extent of the
// particles then active, with the half of each one's larger side.
TEST(ParticleStepTest, AfterEveryStepTheWorkingBoxIsTheExtentOfTheActiveParticles) {
    for (const int type : {0, 1}) {
        ParticleScene made(type, 50);
        WorldTest::Place(made.holder, 1.0f, 2.0f, 3.0f);
        made.system->SetDefaultDimensions(0.2f, 0.6f);
        made.emitter->SetDirection(Vector3(0.0f, 1.0f, 1.0f));
        made.emitter->SetAngle(0.8f);
        made.emitter->SetSpeedRange(1.0f, 3.0f);
        // Lifetimes of 2 to 8 steps make births and expiries overlap within the 12 steps.
        made.emitter->SetTTLRange(0.1f, 0.4f);
        made.emitter->SetRate(200.0f);
        made.system->defaultGroup.localSpace.value = true;
        Random::Seed(9);
        // UpdateBounds is not called in this loop: the box must come out of Step itself.
        for (int step = 0; step < 12; ++step) {
            // From the sixth step on the scaler gives every particle a size of its own.
            if (step == 6) {
                made.system->ToggleAffector("Scaler", true);
            }
            made.system->Step(0.05f);
            // Without an active particle the start values below would remain and the comparison
            // would mean nothing, so the test stops here.
            ASSERT_FALSE(made.system->activeParticles.empty());
            Vector3 low(1e30f, 1e30f, 1e30f);
            Vector3 high(-1e30f, -1e30f, -1e30f);
            for (const EFxParticle* p : made.system->activeParticles) {
                // 0.3 is half of 0.6, the larger default side.
                const float half = p->ownDimensions ? std::max(p->width, p->height) / 2 : 0.3f;
                low = Vector3(std::min(low.x, p->position.x - half), std::min(low.y, p->position.y - half),
                              std::min(low.z, p->position.z - half));
                high = Vector3(std::max(high.x, p->position.x + half), std::max(high.y, p->position.y + half),
                               std::max(high.z, p->position.z + half));
            }
            // The holder stands at (1, 2, 3): the working box is placed there.
            const Geometry::BoundingBox working = made.system->GetParticleBounds();
            ExpectNear(working.min, Vector3(low.x + 1.0f, low.y + 2.0f, low.z + 3.0f), "working min");
            ExpectNear(working.max, Vector3(high.x + 1.0f, high.y + 2.0f, high.z + 3.0f), "working max");
        }
    }
}
