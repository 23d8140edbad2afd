// The GUI object's record is the rigid mesh's: saved in a scene and loaded into a fresh root, the
// object joins the new World's update list and the GUI takes that World.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiRecordTestSupport.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Saves GUI objects to bytes in memory and reads them back, checking both the record and what
// loading does to the surroundings. One test sends a whole scene through an archive into a new
// root and follows the object into that root's World; the other edits the version bytes and
// expects the load to fail. Both start from reset GUI globals with the module initialised.
class GuiBaseObjectRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
    }
    void TearDown() override { Globals::Reset(); }
};

}  // namespace

TEST_F(GuiBaseObjectRecordTest, SceneRoundTripJoinsTheLoadedWorld) {
    std::vector<uint8_t> bytes;
    {
        WorldTest::WorldScene scene;
        Container* holder = scene.Child();
        holder->Rename("Panel");
        ASSERT_NE(holder->CreateComponent(EngineNames::EGuiBaseObject), nullptr);
        bytes = GuiRecordTest::SavedBytes(*scene.root);
        scene.root->RemoveAllChildren();
    }
    // Attaching in the first scene had set the GUI World; clearing it means the World found below
    // can only come from the load.
    Globals::Reset();
    Container fresh;
    fresh.SetRootContainer(&fresh);
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end, so the archive would otherwise find nothing to read.
    memory.Rewind();
    FileIO::Archive ar(&memory);
    ASSERT_TRUE(fresh.Load(ar));
    // The World is the root's second component, at index 1.
    auto* world = dynamic_cast<Scene::World*>(fresh.GetComponent(1));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(fresh.GetChildCount(), 1);
    auto* object = Gui::GetComponent<Gui::EGuiBaseObject>(fresh.GetChild(0));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "Panel");
    EXPECT_EQ(object->updateMember.membership, world->GetUpdateMembers());
    EXPECT_EQ(Globals::GetWorld(), world);
    EXPECT_EQ(fresh.GetChild(0)->GetInstance().layer.value, 8);
    world->Update();
    EXPECT_FALSE(object->IsStartPending());
    fresh.RemoveAllChildren();
}

TEST_F(GuiBaseObjectRecordTest, RecordIsTheRigidMeshRecordAndRefusesNewerVersions) {
    Gui::EGuiBaseObject object;
    Scene::RigidMesh mesh;
    std::vector<uint8_t> guiBytes = GuiRecordTest::SavedBytes(object);
    ASSERT_GE(guiBytes.size(), 2u);
    EXPECT_EQ(guiBytes[0], 2);
    EXPECT_EQ(guiBytes[1], 0);
    EXPECT_EQ(guiBytes.size(), GuiRecordTest::SavedBytes(mesh).size());

    // Bytes 2, 0 hold the version low byte first, so 3, 0 reads as version 3, one above the
    // current 2.
    guiBytes[0] = 3;
    FileIO::MemFile memory;
    memory.Write(guiBytes.data(), static_cast<int32_t>(guiBytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    Gui::EGuiBaseObject loaded;
    EXPECT_FALSE(loaded.Load(ar));
    EXPECT_NE(std::strstr(ar.GetErrorText().GetText(), "Read Object Version 3(current 2)"), nullptr)
        << ar.GetErrorText().GetText();
}
