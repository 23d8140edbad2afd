// A particle system that a script adds with AddNewComponent and gives values draws as the same system
// read from a scene file: the frames of both, read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Scene/ScriptStepMember.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "foundation/Random.h"
#include "script/QXInterfaceApi.h"
#include "support/TestFolders.h"

// The fixture names the capture tool as the scene tests see it.
using namespace Tovra;
#include "ParticleFrameFixture.h"

namespace ScriptAddedParticleTestParts {

using Component::Container;

uint32_t LowHalf(const Component::ComponentBase* object) {
    return static_cast<uint32_t>(object->GetId());
}
uint32_t HighHalf(const Component::ComponentBase* object) {
    return static_cast<uint32_t>(object->GetId() >> 32);
}

class ScriptAddedParticleTest : public ParticleTest::ParticleFrameFixture {
protected:
    // The holder's system after the first update (which makes its renderer) and eight steps of
    // 0.1 s, drawn from the camera.
    std::vector<uint8_t> Draw(Container* holder) {
        auto* system = static_cast<Particle::EFxParticleSystem*>(
            holder->FindComponentOfKind(BasicType::InternString("EFxParticleSystem")));
        EXPECT_NE(system, nullptr);
        if (system == nullptr) {
            return {};
        }
        Random::Seed(7);
        system->Update();
        for (int i = 0; i < 8; ++i) {
            system->Step(0.1f);
            system->SubmitParticles();
        }
        Frame();
        return BackBuffer();
    }
};

// A particle system that a script adds and gives a count, a size and a rate but no emitter type
// draws the particles that the same system read from a scene file draws: the same pixels.
TEST_F(ScriptAddedParticleTest, AScriptBuiltSystemDrawsTheParticlesOfTheLoadedOne) {
    constexpr int kSize = 64;
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();  // at (0, 0, -3), looking at the emitter
    camera->property.backgroundType.value = 0;
    Frame();
    const std::vector<uint8_t> empty = BackBuffer();

    Container* root = scene->root.get();
    Container* holder = nullptr;
    {
        // One call of a compiled script: its set-up runs when the call returns.
        Scene::ScriptCallScope call;
        const uint64_t holderId =
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(LowHalf(root), HighHalf(root)));
        holder = dynamic_cast<Container*>(Component::FindComponentById(holderId));
        ASSERT_NE(holder, nullptr);
        ENG_CAPI_Container_AddNewComponent(LowHalf(holder), HighHalf(holder), u"TransformGroup");
        const uint64_t id = static_cast<uint64_t>(
            ENG_CAPI_Container_AddNewComponent(LowHalf(holder), HighHalf(holder), u"EFxParticleSystem"));
        ASSERT_NE(id, 0u);
        const uint32_t lo = static_cast<uint32_t>(id);
        const uint32_t hi = static_cast<uint32_t>(id >> 32);
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetParticleCount(lo, hi, 60);
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetDefaultWidth(lo, hi, 0.4f);
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_SetDefaultHeight(lo, hi, 0.4f);
        ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetRate(lo, hi, 40.0f);
    }
    // The scene file of the same system, written before anything ran.
    TestSupport::ScratchFolder folder;
    FileIO::Path file;
    file.SetAbsolute((folder / "particles.fsf").c_str());
    ASSERT_TRUE(holder->SaveToPath(file));

    const std::vector<uint8_t> scripted = Draw(holder);
    root->RemoveChildAt(root->FindChildIndex(holder));
    Container::FlushDeferredDeletes();
    Container* loaded = root->LoadChildFromFile(file);
    ASSERT_NE(loaded, nullptr);
    const std::vector<uint8_t> fromFile = Draw(loaded);
    ASSERT_EQ(scripted.size(), size_t(kSize) * kSize * 4);
    ASSERT_EQ(fromFile.size(), scripted.size());
    if (const char* out = std::getenv("VL_SCRIPTED_PARTICLE_FRAME")) {
        WorldTest::WritePpm(out, scripted, kSize);
    }
    int drawn = 0;
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            drawn += Near(At(fromFile, x, y), At(empty, x, y), 12) ? 0 : 1;
            differing += Near(At(scripted, x, y), At(fromFile, x, y), 2) ? 0 : 1;
        }
    }
    EXPECT_GT(drawn, 20) << "the loaded system draws particles";
    EXPECT_EQ(differing, 0) << "the script's system draws the same ones";
}

}  // namespace ScriptAddedParticleTestParts
