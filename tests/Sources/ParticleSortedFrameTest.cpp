// Sorted particles in the holder's own space are drawn back to front whatever the holder's turn
// under its parent: the frames of the same world places under an unturned and a turned holder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleContainerSet.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"

// The fixture names the capture tool as the scene tests see it.
using namespace Tovra;
#include "ParticleFrameFixture.h"

namespace ParticleSortedFrameTestParts {

constexpr int kSize = 64;

class ParticleSortedFrameTest : public ParticleTest::ParticleFrameFixture {
protected:
    // The frame of two particles on the camera's axis, red at world z -1 (near the camera at z -3)
    // and blue at z 1 (far), listed red first (drawn first unless sorted), in the space of a holder
    // turned by yawDegrees about y under a parent at the origin.
    std::vector<uint8_t> DrawNearRedAndFarBlue(WorldTest::Camera* camera, float yawDegrees,
                                               bool accurateFacing) {
        // The previous run's parent goes; the camera stays.
        if (parent != nullptr) {
            scene->root->RemoveChildAt(scene->root->FindChildIndex(parent));
            Component::Container::FlushDeferredDeletes();
        }
        parent = scene->Child();
        Component::Container* holder = Particle::CreateParticleContainer(parent);
        EXPECT_NE(holder, nullptr);
        if (holder == nullptr) {
            return {};
        }
        const float half = yawDegrees * 3.14159265f / 360.0f;
        WorldTest::GroupOf(holder)->SetLocalRotation(0.0f, std::sin(half), 0.0f, std::cos(half));
        auto* system = static_cast<Particle::EFxParticleSystem*>(
            holder->FindComponentOfKind(BasicType::InternString("EFxParticleSystem")));
        system->emitterGroup.rate.value = 0.0f;
        system->defaultGroup.defaultWidth.value = 1.0f;
        system->defaultGroup.defaultHeight.value = 1.0f;
        // Accurate facing sorts by distance from the camera's place, else along its view.
        system->defaultGroup.billboardAccurateFacing.value = accurateFacing;
        system->defaultGroup.localSpace.value = true;
        system->defaultGroup.localSpace.changed.Invoke(&system->defaultGroup.localSpace);
        EXPECT_TRUE(system->defaultGroup.sorted.value);
        // The first update makes the renderer and the pool.
        system->Update();
        if (system->GetRenderer() == nullptr || system->particlePool.size() < 2) {
            ADD_FAILURE() << "no renderer or pool";
            return {};
        }
        // The same world places in the holder's space, whatever its turn.
        Scene::TransformGroup* group = WorldTest::GroupOf(holder);
        group->UpdateWorldMatrix();
        Particle::EFxParticle* red = system->particlePool[0];
        Particle::EFxParticle* blue = system->particlePool[1];
        red->position = Math3D::Vector3(0.0f, 0.0f, -1.0f);
        red->position.TransformCoord(group->inverseWorldMatrix);
        red->color = Math3D::Color(1.0f, 0.0f, 0.0f, 1.0f);
        blue->position = Math3D::Vector3(0.0f, 0.0f, 1.0f);
        blue->position.TransformCoord(group->inverseWorldMatrix);
        blue->color = Math3D::Color(0.0f, 0.0f, 1.0f, 1.0f);
        system->activeParticles.clear();
        system->activeParticles.push_back(red);
        system->activeParticles.push_back(blue);
        // A step of no time keeps the extent the scene culls the drawn box by, and changes nothing
        // else with the creator's affectors off.
        system->affectorGroup.colorFaderEnabled.value = false;
        system->affectorGroup.linearForceEnabled.value = false;
        system->affectorGroup.rotationEnabled.value = false;
        system->affectorGroup.scaleEnabled.value = false;
        system->Step(0.0f);
        // One frame of the system as the World runs it, without the step: sort for the camera that
        // draws it, hand the particles to the renderer, draw.
        system->NotifyCamera(camera);
        system->SubmitParticles();
        auto* renderer = dynamic_cast<Particle::EFxBillboardParticleRenderer*>(system->GetRenderer());
        cameraInHolder = renderer != nullptr ? renderer->CameraPosition() : Math3D::Vector3(-9, -9, -9);
        Frame();
        return BackBuffer();
    }

    Component::Container* parent = nullptr;
    // The camera's place in the holder's frame, as the renderer took it for the last draw.
    Math3D::Vector3 cameraInHolder;
};

TEST_F(ParticleSortedFrameTest, NearOverFarWhetherTheHolderIsTurnedOrNot) {
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();  // at (0, 0, -3), looking along +z
    camera->property.backgroundType.value = 0;
    for (bool accurate : {false, true}) {
        for (float yaw : {0.0f, 180.0f, 90.0f}) {
            const std::string run = std::to_string(int(yaw)) + (accurate ? "-accurate" : "");
            const std::vector<uint8_t> image = DrawNearRedAndFarBlue(camera, yaw, accurate);
            ASSERT_EQ(image.size(), size_t(kSize) * kSize * 4) << run;
            if (const char* out = std::getenv("VL_SORTED_PARTICLE_FRAME")) {
                WorldTest::WritePpm((std::string(out) + run + ".ppm").c_str(), image, kSize);
            }
            // The middle, where both quads lie: the near red one is drawn over the far blue one.
            const std::array<int, 3> middle = At(image, kSize / 2, kSize / 2);
            EXPECT_GT(middle[0], 100) << "red over blue, holder turned " << run;
            EXPECT_GT(middle[0], middle[2] + 60) << "red over blue, holder turned " << run;
            // The camera 3 m before the holder's origin along world -z: along the holder's -z
            // unturned, its +z turned half round, its x axis a quarter round.
            const float radians = yaw * 3.14159265f / 180.0f;
            EXPECT_NEAR(cameraInHolder.z, -3.0f * std::cos(radians), 1e-3f) << run;
            EXPECT_NEAR(std::fabs(cameraInHolder.x), 3.0f * std::fabs(std::sin(radians)), 1e-3f) << run;
            EXPECT_NEAR(cameraInHolder.y, 0.0f, 1e-3f) << run;
        }
    }
}

}  // namespace ParticleSortedFrameTestParts
