// The particle system's record: the component record and its own version. Values equal to the class
// defaults stay out of the groups (the enumerations are always written), a scene round trip keeps
// what the groups held, and a newer version is refused with its place named.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiRecordTestSupport.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleContainerSet.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Particle::EFxParticleSystem;

namespace {

// The number of values a group record holds: after its u16 version and u8 flag.
int32_t WrittenValueCount(const std::vector<uint8_t>& groupRecord) {
    // Stays -1 for a record too short to hold a count, which no expected value can match.
    int32_t count = -1;
    // 2 bytes of version, 1 of flag and 4 of count make 7. The count starts at offset 3, where an
    // int32_t is not aligned, hence the memcpy.
    if (groupRecord.size() >= 7) {
        std::memcpy(&count, groupRecord.data() + 3, 4);
    }
    return count;
}

// The particle system of the only child of a freshly loaded root.
EFxParticleSystem* LoadedParticleSystem(Container& fresh, const std::vector<uint8_t>& bytes) {
    // The container stands alone, so it is made its own root before it loads.
    fresh.SetRootContainer(&fresh);
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end; the archive has to read from the start.
    memory.Rewind();
    FileIO::Archive ar(&memory);
    // ASSERT cannot be used in a function that returns a value. A failed load is recorded here,
    // and a child count other than 1 then gives the caller a null pointer to check.
    EXPECT_TRUE(fresh.Load(ar)) << ar.GetErrorText().GetText();
    if (fresh.GetChildCount() != 1) {
        return nullptr;
    }
    return Gui::GetComponent<EFxParticleSystem>(fresh.GetChild(0));
}

// The globals outlive a single test, so they are reset on both sides: no test sees the world or
// settings of the one before it.
class ParticleSystemRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
    }
    void TearDown() override { Gui::EGuiGlobals::Reset(); }
};

}  // namespace

TEST_F(ParticleSystemRecordTest, DefaultValuesLeaveOnlyTheEnumerationsInTheGroups) {
    EFxParticleSystem system;
    // The three values are the billboard type, origin and rotation type. The affector group has no
    // enumeration and writes 0, and the emitter group writes only its type.
    EXPECT_EQ(WrittenValueCount(GuiRecordTest::SavedBytes(system.defaultGroup)), 3);
    EXPECT_EQ(WrittenValueCount(GuiRecordTest::SavedBytes(system.affectorGroup)), 0);
    EXPECT_EQ(WrittenValueCount(GuiRecordTest::SavedBytes(system.emitterGroup)), 1);
    // A changed value is written.
    system.emitterGroup.rate.value = 30.0f;
    // The type, which is written in any case, and the changed rate.
    EXPECT_EQ(WrittenValueCount(GuiRecordTest::SavedBytes(system.emitterGroup)), 2);

    // The system's record is the component record followed by its version 1.
    EFxParticleSystem plain;
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(plain);
    // The plain base component gives the size of the part that comes before the system's own data.
    Component::ContainerComponent bare;
    const size_t baseSize = GuiRecordTest::SavedBytes(bare).size();
    // Also keeps the two indices below from wrapping around, since size() is unsigned.
    ASSERT_GE(bytes.size(), baseSize + 2);
    // The version is a 16-bit number with its low byte first, so 1 is stored as 1, 0.
    EXPECT_EQ(bytes[bytes.size() - 2], 1);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
}

TEST_F(ParticleSystemRecordTest, DefaultSystemReloadsWithAPointEmitterAndNothingElse) {
    std::vector<uint8_t> bytes;
    {
        // The scene lives only in this block. What the reload finds can then come only from the
        // saved bytes.
        WorldTest::WorldScene scene;
        Container* holder = scene.Child();
        ASSERT_NE(holder->CreateComponent(EngineNames::EFxParticleSystem), nullptr);
        bytes = GuiRecordTest::SavedBytes(*scene.root);
        scene.root->RemoveAllChildren();
    }
    Gui::EGuiGlobals::Reset();
    Container fresh;
    EFxParticleSystem* system = LoadedParticleSystem(fresh, bytes);
    ASSERT_NE(system, nullptr);
    // The record holds the emitter's type as a value, and loading builds the emitter from it: the
    // default type gives a point emitter.
    ASSERT_EQ(system->emitters.size(), 1u);
    EXPECT_NE(dynamic_cast<Particle::EFxPointEmitter*>(system->GetEmitter()), nullptr);
    EXPECT_TRUE(system->affectors.empty());
    EXPECT_EQ(system->defaultGroup.particleCount.value, 0);
    // Index 4 is the origin whose text form is CENTER.
    EXPECT_EQ(system->defaultGroup.billboardOrigin.value, 4);
    auto* world = dynamic_cast<Scene::World*>(fresh.GetComponent(1));
    ASSERT_NE(world, nullptr);
    // Loading must also connect the system: it joins the update list of the world that came with
    // the record, and the global world is that same one.
    EXPECT_EQ(system->updateMember.membership, world->GetUpdateMembers());
    EXPECT_EQ(Gui::EGuiGlobals::GetWorld(), world);
    fresh.RemoveAllChildren();
}

TEST_F(ParticleSystemRecordTest, CreatorSystemReloadsWithItsValues) {
    std::vector<uint8_t> bytes;
    {
        WorldTest::WorldScene scene;
        Container* child = Particle::CreateParticleContainer(scene.root.get());
        ASSERT_NE(child, nullptr);
        auto* system = Gui::GetComponent<EFxParticleSystem>(child);
        // These three are set by the test on top of what the creator chose. No change is
        // announced, because only the stored values matter for saving.
        system->emitterGroup.type.value = 3;
        system->defaultGroup.billboardType.value = 2;
        system->affectorGroup.colorInterpolatorTime6.value = 4.5f;
        bytes = GuiRecordTest::SavedBytes(*scene.root);
        scene.root->RemoveAllChildren();
    }
    Container fresh;
    EFxParticleSystem* system = LoadedParticleSystem(fresh, bytes);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(Gui::ContainerName(fresh.GetChild(0)), "Particle");
    // The count of 200, the sorting and the force of -0.5 in y come from the creator and differ
    // from the class defaults, so they must have been written to survive.
    EXPECT_EQ(system->defaultGroup.particleCount.value, 200);
    EXPECT_TRUE(system->defaultGroup.sorted.value);
    EXPECT_EQ(system->defaultGroup.billboardType.value, 2);
    EXPECT_FLOAT_EQ(system->affectorGroup.colorInterpolatorTime6.value, 4.5f);
    EXPECT_FLOAT_EQ(system->affectorGroup.linearForceVector.value.y, -0.5f);
    ASSERT_NE(system->GetEmitter(), nullptr);
    // The emitter is built to match the stored type 3, not the default.
    EXPECT_EQ(system->GetEmitter()->GetTypeIndex(), 3);
    // The first and the last of the four follow the order of the affector group's keys, where
    // ColorFader leads and the scale keys end the list.
    ASSERT_EQ(system->affectors.size(), 4u);
    EXPECT_EQ(system->affectors[0]->GetTypeName(), "ColorFader");
    EXPECT_EQ(system->affectors[3]->GetTypeName(), "Scaler");
    fresh.RemoveAllChildren();
}

// The version is the last thing in the record, so it can be changed or cut without touching the
// data before it.
TEST_F(ParticleSystemRecordTest, NewerVersionIsRefusedNamingItsPlace) {
    EFxParticleSystem system;
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(system);
    ASSERT_GE(bytes.size(), 2u);
    // The low byte of the version, raised from 1 to 2.
    bytes[bytes.size() - 2] = 2;
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EFxParticleSystem loaded;
    EXPECT_FALSE(loaded.Load(ar));
    const std::string error = ar.GetErrorText().GetText();
    // The message gives the version that was read and the one the class supports.
    EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
    // The place is matched as literal text, number included, so any change to that text fails
    // here.
    EXPECT_NE(error.find("Program Sources\\ParticleSystem\\EFxParticleSystem Line 286"), std::string::npos)
        << error;

    // A record cut inside its version fails too.
    bytes.pop_back();
    // Only one of the two version bytes is left. The second read gets its own file, archive and
    // system, so nothing of the first failure carries over.
    FileIO::MemFile cut;
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    cut.Rewind();
    FileIO::Archive cutAr(&cut);
    EFxParticleSystem short_;
    EXPECT_FALSE(short_.Load(cutAr));
}
