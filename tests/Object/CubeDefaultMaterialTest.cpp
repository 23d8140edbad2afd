// Cubes without a material file share one fresh default material until something may change
// theirs: however one cube's material is changed, the other cubes keep theirs, before and after a
// save and reload, and the saved bytes are those of a material of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/PrimitiveShapes.h"
#include "Resource/Material/DefaultMaterialShare.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/VerticesFormatted.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "support/RecordBytes.h"
#include "support/TestFolders.h"
#include "support/StoredIds.h"

namespace CubeMaterialTest {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Math3D::Color;
using Tovra::Resource::MaterialFile;
using Tovra::Scene::Cube;

// Differs from the fresh colour in red and in alpha, so the two can't be mistaken for each other.
const Color kSharedMaterialRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kSharedMaterialFresh(0.0f, 0.0f, 0.0f, 0.0f);  // a fresh material's DiffuseColor

std::vector<uint8_t> SharedMaterialSaveBytes(Tovra::FileIO::ArchiveTarget& target) {
    return FbxTest::Save(target);
}

bool SharedMaterialLoadBytes(Tovra::FileIO::ArchiveTarget& target, const std::vector<uint8_t>& bytes) {
    Tovra::FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end of the data; without the rewind the load would start
    // there and find nothing to read.
    memory.Rewind();
    Tovra::FileIO::Archive ar(&memory);
    return target.Load(ar);
}

// A root with `count` children, each a transform group and a cube, built as a load builds them.
std::unique_ptr<Container> SharedMaterialScene(int count) {
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    // With a count of 0 the root stays empty, which is what the tests load a saved scene into. The
    // child counts they check afterwards then come from the record alone.
    for (int i = 0; i < count; ++i) {
        Container* child = root->CreateChild(InternString("Container"));
        child->CreateComponent(InternString("TransformGroup"));
        child->CreateComponent(InternString("Cube"));
    }
    root->OnLoaded();
    return root;
}

// The index must name an existing child, as the result of GetChild is used unchecked; tests that
// load a scene assert the child count first. A child without a cube gives null.
Cube* SharedMaterialCube(Container& root, int index) {
    return static_cast<Cube*>(root.GetChild(index)->FindComponentOfKind(InternString("Cube")));
}

// What the cube draws with, read without asking for a material the caller may change.
MaterialFile* SharedMaterialDrawn(Cube& cube) {
    // GetDefaultMaterial would not do here: it gives the cube a material of its own and so ends
    // the very sharing the tests want to observe.
    return cube.meshProperty.drawer.GetGeometryMaterial();
}

Tovra::Component::PropertyGroup* SharedMaterialGroupNamed(Tovra::Component::ComponentBase& component,
                                                          const char* name) {
    const int count = component.GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        Tovra::Component::PropertyGroup* group = component.GetPropertyGroup(i);
        // Null entries in the list are skipped, and the first group with the name wins.
        if (group && std::string(group->name.GetText()) == name)
            return group;
    }
    return nullptr;
}

// Writes through the property's generic value, found by key, and not through the typed member. A
// failing ASSERT leaves just this helper, so the caller goes on and the colour checks after it
// fail too.
void SharedMaterialSetRed(Tovra::Component::PropertyGroup* group) {
    ASSERT_NE(group, nullptr);
    Tovra::Component::Property* property = group->FindProperty("DiffuseColor");
    ASSERT_NE(property, nullptr);
    Tovra::Component::TypeColor red;
    red.value = kSharedMaterialRed;
    red.CopyValueTo(*property->value);
}

class CubeDefaultMaterialTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        // The scenes create their components by name, so the engine's types have to be registered
        // before a test body runs.
        Tovra::Tool::RegisterEngine();
    }

    // The two untouched cubes still share the fresh material; the changed one draws red with its own.
    static void ExpectOnlyMiddleRed(Container& root, const std::string& how) {
        Cube* first = SharedMaterialCube(root, 0);
        Cube* middle = SharedMaterialCube(root, 1);
        Cube* last = SharedMaterialCube(root, 2);
        // A failure ends this helper but not the calling test, so the message says which way of
        // writing and which stage it was.
        ASSERT_TRUE(first && middle && last) << how;
        ASSERT_NE(SharedMaterialDrawn(*first), nullptr) << how;
        ASSERT_NE(SharedMaterialDrawn(*middle), nullptr) << how;
        // The sharing has to be checked before GetMaterialProperty is called on the outer cubes.
        // That call splits each from the shared material, and these expectations would then fail.
        EXPECT_FALSE(first->meshProperty.drawer.HasOwnDefaultMaterial()) << how;
        EXPECT_FALSE(last->meshProperty.drawer.HasOwnDefaultMaterial()) << how;
        EXPECT_EQ(SharedMaterialDrawn(*first), SharedMaterialDrawn(*last)) << how;
        EXPECT_EQ(SharedMaterialDrawn(*first)->material.diffuseColor.value, kSharedMaterialFresh) << how;
        EXPECT_NE(SharedMaterialDrawn(*middle), SharedMaterialDrawn(*first)) << how;
        EXPECT_EQ(SharedMaterialDrawn(*middle)->material.diffuseColor.value, kSharedMaterialRed) << how;
        EXPECT_EQ(middle->GetMaterialProperty()->diffuseColor.value, kSharedMaterialRed) << how;
        // Reading the others the way a writer would gives each a fresh material of its own.
        EXPECT_EQ(first->GetMaterialProperty()->diffuseColor.value, kSharedMaterialFresh) << how;
        EXPECT_EQ(last->GetMaterialProperty()->diffuseColor.value, kSharedMaterialFresh) << how;
        EXPECT_NE(first->GetMaterialProperty(), last->GetMaterialProperty()) << how;
    }
};

TEST_F(CubeDefaultMaterialTest, ChangingOneCubeLeavesTheOthersThroughSaveAndReload) {
    // A record of a cube whose material is red, for the load path.
    std::vector<uint8_t> redRecord;
    {
        // The block destroys this cube before the scenes are built, so just its bytes live on. The
        // lambda of the last entry refers to them, and they outlive the list.
        Cube red;
        red.meshProperty.drawer.GetDefaultMaterial().material.diffuseColor.value = kSharedMaterialRed;
        redRecord = SharedMaterialSaveBytes(red);
    }
    // One way of changing a cube's material; the name goes into the failure messages.
    struct WritePath {
        const char* name;
        std::function<void(Cube&)> change;
    };
    const std::vector<WritePath> paths = {
        {"public value member",
         [](Cube& cube) { cube.GetMaterialProperty()->diffuseColor.value = kSharedMaterialRed; }},
        {"drawer's default material",
         [](Cube& cube) {
             cube.meshProperty.drawer.GetDefaultMaterial().material.diffuseColor.value = kSharedMaterialRed;
         }},
        {"dynamic property groups",
         [](Cube& cube) {
             Tovra::Component::PropertyGroupArray groups;
             cube.CollectDynamicPropertyGroups(groups);
             // The material's group has to be the sole dynamic one, since the write below takes
             // index 0.
             ASSERT_EQ(groups.GetCount(), 1);
             SharedMaterialSetRed(groups[0]);
         }},
        {"group list as scripts walk it",
         [](Cube& cube) { SharedMaterialSetRed(SharedMaterialGroupNamed(cube, "Material")); }},
        {"group found by name and key",
         [](Cube& cube) {
             // The key is read from the material the cube draws with. The group found by it is
             // written to, so it must belong to the middle cube alone, or its neighbours would
             // turn red as well.
             const int key = cube.meshProperty.drawer.GetDrawingDefaultMaterial()->material.key;
             SharedMaterialSetRed(cube.FindPropertyGroup(InternString("Material"), key));
         }},
        {"loaded record",
         [&redRecord](Cube& cube) {
             // Loading over a cube that already shares a material has to replace it with one of
             // its own, as the record is not that of a fresh material. OnLoaded follows, as after
             // the load of a scene.
             ASSERT_TRUE(SharedMaterialLoadBytes(cube, redRecord));
             cube.OnLoaded();
         }},
    };
    for (const WritePath& path : paths) {
        // Each way of writing starts from a new scene, so no change carries over to the next.
        std::unique_ptr<Container> scene = SharedMaterialScene(3);
        ASSERT_EQ(SharedMaterialDrawn(*SharedMaterialCube(*scene, 0)),
                  SharedMaterialDrawn(*SharedMaterialCube(*scene, 1)))
            << "fresh cubes share one material";
        path.change(*SharedMaterialCube(*scene, 1));
        ExpectOnlyMiddleRed(*scene, std::string(path.name) + ", before saving");

        std::unique_ptr<Container> rebuilt = SharedMaterialScene(0);
        // The check before saving has already given the outer cubes materials of their own. They
        // still hold fresh values, so their records are those of a fresh material and the reloaded
        // cubes are expected to share again.
        ASSERT_TRUE(SharedMaterialLoadBytes(*rebuilt, SharedMaterialSaveBytes(*scene))) << path.name;
        ASSERT_EQ(rebuilt->GetChildCount(), 3) << path.name;
        ExpectOnlyMiddleRed(*rebuilt, std::string(path.name) + ", reloaded");
    }
}

TEST_F(CubeDefaultMaterialTest, SharedMaterialSavesTheBytesOfAnOwnFreshOne) {
    Cube shared;
    Cube own;
    shared.OnLoaded();
    own.OnLoaded();
    // Asking for the material is enough to make the cube own one. Nothing is changed, so its
    // record has to match the shared one's in length and content.
    own.meshProperty.drawer.GetDefaultMaterial();
    ASSERT_FALSE(shared.meshProperty.drawer.HasOwnDefaultMaterial());
    ASSERT_TRUE(own.meshProperty.drawer.HasOwnDefaultMaterial());
    // The material record closes the cube's record (before it only the cubes' ids differ): a fresh
    // material file's record.
    const std::vector<uint8_t> sharedBytes = SharedMaterialSaveBytes(shared);
    const std::vector<uint8_t> ownBytes = SharedMaterialSaveBytes(own);
    MaterialFile fresh;
    const std::vector<uint8_t> freshBytes = SharedMaterialSaveBytes(fresh);
    ASSERT_EQ(sharedBytes.size(), ownBytes.size());
    // Guards the iterator arithmetic below: stepping back by the fresh record's size is valid only
    // in a longer buffer. The equal sizes asserted above extend this to ownBytes.
    ASSERT_GT(sharedBytes.size(), freshBytes.size());
    EXPECT_TRUE(std::equal(freshBytes.begin(), freshBytes.end(), sharedBytes.end() - freshBytes.size()));
    EXPECT_TRUE(std::equal(freshBytes.begin(), freshBytes.end(), ownBytes.end() - freshBytes.size()));
}

TEST_F(CubeDefaultMaterialTest, RecordsThatDifferAnywhereLoadIntoAnOwnMaterial) {
    // The fresh record with one changed byte: the material id at its very end.
    Cube marked;
    MaterialFile& own = marked.meshProperty.drawer.GetDefaultMaterial();
    own.AssignNewId();
    const uint64_t id = own.GetId();
    ASSERT_NE(id, 0u);
    const std::vector<uint8_t> markedBytes = SharedMaterialSaveBytes(marked);
    // The marked cube is still alive, so its id is given back first and the loaded material can
    // take the same one. The scene below gets the same effect by destroying its source before the
    // load.
    TestSupport::FreeStoredId(own);
    Cube loaded;
    ASSERT_TRUE(SharedMaterialLoadBytes(loaded, markedBytes));
    ASSERT_TRUE(loaded.meshProperty.drawer.HasOwnDefaultMaterial());
    EXPECT_EQ(loaded.meshProperty.drawer.GetDefaultMaterial().GetId(), id);

    // The same in a scene: the next sibling still loads from the right place.
    std::unique_ptr<Container> source = SharedMaterialScene(3);
    Cube* middle = SharedMaterialCube(*source, 1);
    middle->meshProperty.drawer.GetDefaultMaterial().AssignNewId();
    const uint64_t middleId = middle->meshProperty.drawer.GetDefaultMaterial().GetId();
    const std::vector<uint8_t> bytes = SharedMaterialSaveBytes(*source);
    source.reset();
    std::unique_ptr<Container> rebuilt = SharedMaterialScene(0);
    ASSERT_TRUE(SharedMaterialLoadBytes(*rebuilt, bytes));
    ASSERT_EQ(rebuilt->GetChildCount(), 3);
    // The outer cubes' records are those of a fresh material, so both load into the shared one
    // even though the record between them doesn't.
    EXPECT_FALSE(SharedMaterialCube(*rebuilt, 0)->meshProperty.drawer.HasOwnDefaultMaterial());
    EXPECT_TRUE(SharedMaterialCube(*rebuilt, 1)->meshProperty.drawer.HasOwnDefaultMaterial());
    EXPECT_EQ(SharedMaterialCube(*rebuilt, 1)->meshProperty.drawer.GetDefaultMaterial().GetId(), middleId);
    EXPECT_FALSE(SharedMaterialCube(*rebuilt, 2)->meshProperty.drawer.HasOwnDefaultMaterial());
    EXPECT_EQ(SharedMaterialDrawn(*SharedMaterialCube(*rebuilt, 0)),
              SharedMaterialDrawn(*SharedMaterialCube(*rebuilt, 2)));
}

// Two fresh cubes saved in a scene file.
std::string SharedMaterialSceneFile(const TestSupport::ScratchFolder& folder) {
    const std::string file = folder / "cubes.fsf";
    std::unique_ptr<Container> scene = SharedMaterialScene(2);
    // EXPECT, because ASSERT can't be used in a function that returns a value. The scene is
    // destroyed on return, before a test loads the file.
    EXPECT_TRUE(scene->SaveToPath(Tovra::FileIO::Path(file.c_str())));
    return file;
}

TEST_F(CubeDefaultMaterialTest, OwnCopyRemembersTheFileTheRecordCameFrom) {
    TestSupport::ScratchFolder folder;
    const std::string file = SharedMaterialSceneFile(folder);
    std::unique_ptr<Container> loaded = SharedMaterialScene(0);
    ASSERT_TRUE(loaded->LoadFromPath(Tovra::FileIO::Path(file.c_str())));
    ASSERT_EQ(loaded->GetChildCount(), 2);
    Cube* cube = SharedMaterialCube(*loaded, 0);
    // The load itself leaves the cube sharing. Its own material is first made by the
    // GetMaterialProperty call below, after the load has ended, and still has to know the path of
    // the file.
    EXPECT_FALSE(cube->meshProperty.drawer.HasOwnDefaultMaterial());
    // Textures of a changed material are looked for next to that file first, as before.
    const Tovra::FileIO::Path& remembered = cube->GetMaterialProperty()->GetMaterialPath();
    // Full paths are compared, so it doesn't matter in which form each path holds its text.
    EXPECT_STREQ(remembered.GetFullPath().GetText(),
                 Tovra::FileIO::Path(file.c_str()).GetFullPath().GetText());
}

TEST_F(CubeDefaultMaterialTest, FreshIdsLoadGiveEveryMaterialItsOwnId) {
    TestSupport::ScratchFolder folder;
    const std::string file = SharedMaterialSceneFile(folder);
    std::unique_ptr<Container> loaded = SharedMaterialScene(0);
    ASSERT_TRUE(loaded->LoadFromPathWithNewIds(Tovra::FileIO::Path(file.c_str())));
    ASSERT_EQ(loaded->GetChildCount(), 2);
    Cube* first = SharedMaterialCube(*loaded, 0);
    Cube* second = SharedMaterialCube(*loaded, 1);
    // A load with new ids gives each material an id, so neither is like a fresh one any more. Two
    // cubes sharing one material would share its id too, hence each must have its own.
    ASSERT_TRUE(first->meshProperty.drawer.HasOwnDefaultMaterial());
    ASSERT_TRUE(second->meshProperty.drawer.HasOwnDefaultMaterial());
    EXPECT_NE(first->meshProperty.drawer.GetDefaultMaterial().GetId(), 0u);
    EXPECT_NE(first->meshProperty.drawer.GetDefaultMaterial().GetId(),
              second->meshProperty.drawer.GetDefaultMaterial().GetId());
}

TEST_F(CubeDefaultMaterialTest, SharedMaterialLivesWhileACubeHoldsIt) {
    // The counts are relative to this value, so the test doesn't rely on the count starting at 0.
    const int before = Tovra::Resource::DefaultMaterialShare::GetLiveCount();
    {
        std::unique_ptr<Container> scene = SharedMaterialScene(3);
        EXPECT_EQ(Tovra::Resource::DefaultMaterialShare::GetLiveCount(), before + 1);
        std::unique_ptr<Container> more = SharedMaterialScene(2);
        // Five cubes under two separate roots still add one material: sharing is not per scene.
        EXPECT_EQ(Tovra::Resource::DefaultMaterialShare::GetLiveCount(), before + 1) << "one for all";
    }
    // Both scenes are gone at the end of the block, and the material has to go with its last cube.
    EXPECT_EQ(Tovra::Resource::DefaultMaterialShare::GetLiveCount(), before);
}

}  // namespace CubeMaterialTest
