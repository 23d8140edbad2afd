// A particle system as the scene creator makes it, drawn offscreen under a camera: its billboards
// show as soft grey spots around the emitter on the plain background.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleContainerSet.h"
#include "app/FrameCapture.h"
#include "foundation/Random.h"

// The fixture names the capture tool as the scene tests see it.
using namespace Tovra;
#include "ParticleFrameFixture.h"

namespace {

class ParticleRenderedSceneTest : public ParticleTest::ParticleFrameFixture {};

TEST_F(ParticleRenderedSceneTest, TheCreatorsSystemShowsParticlesAroundTheEmitter) {
    constexpr int kSize = 64;
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();  // at (0, 0, -3), looking at the emitter
    camera->property.backgroundType.value = 0;
    Random::Seed(11);
    Component::Container* holder = Particle::CreateParticleContainer(scene->root.get());
    ASSERT_NE(holder, nullptr);
    auto* system = static_cast<Particle::EFxParticleSystem*>(
        holder->FindComponentOfKind(EngineNames::EFxParticleSystem));
    ASSERT_NE(system, nullptr);
    // The first update makes the renderer; the frame before the steps shows the empty scene.
    system->Update();
    ASSERT_NE(dynamic_cast<Particle::EFxBillboardParticleRenderer*>(system->GetRenderer()), nullptr);
    Frame();
    const std::vector<uint8_t> empty = BackBuffer();
    for (int i = 0; i < 8; ++i) {
        system->Step(0.1f);
        system->SubmitParticles();
    }
    ASSERT_GT(system->activeParticles.size(), 10u);
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    ASSERT_EQ(image.size(), size_t(kSize) * kSize * 4);
    if (const char* out = std::getenv("VL_PARTICLE_FRAME")) {
        WorldTest::WritePpm(out, image, kSize);
    }
    const std::array<int, 3> background = At(empty, kSize / 2, kSize / 2);
    EXPECT_TRUE(Near(background, At(empty, 2, 2))) << "the empty frame is plain";
    EXPECT_TRUE(Near(background, At(image, 2, 2))) << "the corner stays background";
    // The particles rise from the emitter at the middle: the changed pixels lie around it and are
    // the faded white spot blended over the background, never the missing texture's magenta.
    int changed = 0, away = 0, coloured = 0, brightest = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::array<int, 3> p = At(image, x, y);
            if (Near(p, background, 12)) {
                continue;
            }
            ++changed;
            brightest = std::max(brightest, p[1] - background[1]);
            if (std::abs(x - kSize / 2) > kSize / 4) {
                ++away;
            }
            // Red and green start equal in the background: grey keeps them equal.
            if (std::abs((p[0] - background[0]) - (p[1] - background[1])) > 12) {
                ++coloured;
            }
        }
    }
    EXPECT_GT(changed, 20) << "particle pixels are drawn";
    EXPECT_GT(brightest, 60) << "the spots are bright in the middle";
    EXPECT_LT(away, changed / 4) << "around the emitter, not across the frame";
    EXPECT_EQ(coloured, 0) << "grey spots, not the missing-texture checker";
}

}  // namespace
