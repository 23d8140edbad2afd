// Particle systems and GUI widgets made under an object that is already off wait: they step only
// once their object and every object above it are on, and then start as one made at that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GuiTweenTestSupport.h"
#include "ParticleTestSupport.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
namespace HiddenParentStep {

using Component::Container;

constexpr int kFrameMs = 50;
constexpr int kShownAt = 40;
constexpr int kFramesShown = 6;

// Where a system is made: under a pool that is off, on its own object that is off, or (the
// reference) on an object that is on, made at the frame the others are shown.
enum class Made { UnderHiddenPool, OnItsOwnHiddenObject, AtTheShowingFrame };

struct Placed {
    Container* shown = nullptr;
    Container* holder = nullptr;
};

// The holder for the way asked, its switch in shown.
Placed Place(WorldTest::WorldScene& scene, Made made) {
    Placed placed;
    if (made == Made::UnderHiddenPool) {
        placed.shown = scene.Child();
        placed.shown->SetEnabledValue(false);
        placed.holder = scene.Child(placed.shown);
    } else {
        placed.holder = scene.Child();
        placed.shown = placed.holder;
        if (made == Made::OnItsOwnHiddenObject)
            placed.shown->SetEnabledValue(false);
    }
    return placed;
}

// The active particles' places after each frame from the one the system is shown in.
std::vector<std::vector<float>> ParticlePlacesAfterShowing(Made made) {
    // Made before the scene: the system lets go of its visuals through it as the scene ends.
    ParticleTest::RecordingRenderer renderer;
    GuiTweenTest::TweenScene world;
    WorldTest::WorldScene& scene = world.scene;
    renderer.camera = scene.AddCamera(scene.Child());
    Placed placed;
    Particle::EFxParticleSystem* system = nullptr;
    const auto make = [&] {
        placed = Place(scene, made);
        system = static_cast<Particle::EFxParticleSystem*>(
            placed.holder->CreateComponent(EngineNames::EFxParticleSystem));
        // Ten a second, straight along x at one unit a second: each particle's place is its age.
        system->defaultGroup.particleCount.value = 50;
        system->OnLoaded();
        system->SetRendererForTesting(&renderer);
    };
    if (made != Made::AtTheShowingFrame)
        make();
    for (int frame = 1; frame < kShownAt; ++frame)
        world.Frame(kFrameMs);
    if (made == Made::AtTheShowingFrame)
        make();
    else
        placed.shown->SetEnabledValue(true);
    std::vector<std::vector<float>> frames;
    for (int frame = 0; frame < kFramesShown; ++frame) {
        world.Frame(kFrameMs);
        std::vector<float> places;
        for (const Particle::EFxParticle* particle : system->activeParticles)
            places.push_back(particle->position.x);
        std::sort(places.begin(), places.end());
        frames.push_back(places);
    }
    return frames;
}

TEST(HiddenParentStepTest, AParticleSystemMadeUnderAnObjectThatIsOffStartsWhenShownAsOneMadeThen) {
    const std::vector<std::vector<float>> reference = ParticlePlacesAfterShowing(Made::AtTheShowingFrame);
    ASSERT_EQ(reference.size(), size_t(kFramesShown));
    ASSERT_GT(reference.back().size(), 1u) << "the reference emits";
    struct Case {
        const char* name;
        Made made;
    };
    const Case cases[] = {{"under a pool that is off", Made::UnderHiddenPool},
                          {"on its own object that is off", Made::OnItsOwnHiddenObject}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<float>> seen = ParticlePlacesAfterShowing(c.made);
        for (int frame = 0; frame < kFramesShown; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(reference[frame].size(), seen[frame].size()) << "particles alive";
            for (size_t i = 0; i < seen[frame].size(); ++i)
                EXPECT_NEAR(reference[frame][i], seen[frame][i], 1e-4f) << "particle " << i;
        }
    }
}

// The values a tween hands on in the frames after its menu is shown.
std::vector<float> TweenValuesAfterShowing(Made made) {
    GuiTweenTest::TweenScene world;
    Placed placed;
    GuiTweenTest::RecordingTween* tween = nullptr;
    const auto make = [&] {
        placed = Place(world.scene, made);
        tween = new GuiTweenTest::RecordingTween;
        tween->style = Gui::TweenOnce;
        tween->duration = 2.0f;
        placed.holder->AddComponent(tween);
    };
    if (made != Made::AtTheShowingFrame)
        make();
    for (int frame = 1; frame < kShownAt; ++frame)
        world.Frame(kFrameMs);
    if (made == Made::AtTheShowingFrame)
        make();
    else
        placed.shown->SetEnabledValue(true);
    for (int frame = 0; frame < kFramesShown; ++frame)
        world.Frame(kFrameMs);
    std::vector<float> values;
    for (const GuiTweenTest::Sampled& sample : tween->samples)
        values.push_back(sample.value);
    return values;
}

// A two-second tween on a widget of a menu that is off: shown after two seconds it starts from its
// beginning, as a tween made then, not at its end.
TEST(HiddenParentStepTest, ATweenUnderAMenuThatIsOffStartsWhenShownAsOneMadeThen) {
    const std::vector<float> reference = TweenValuesAfterShowing(Made::AtTheShowingFrame);
    ASSERT_FALSE(reference.empty());
    EXPECT_LT(reference.back(), 0.5f) << "the reference is early in its course";
    for (Made made : {Made::UnderHiddenPool, Made::OnItsOwnHiddenObject}) {
        SCOPED_TRACE(made == Made::UnderHiddenPool ? "under a menu that is off"
                                                   : "on its own object that is off");
        const std::vector<float> seen = TweenValuesAfterShowing(made);
        ASSERT_EQ(reference.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(reference[i], seen[i], 1e-4f) << "value " << i;
    }
}

}  // namespace HiddenParentStep
