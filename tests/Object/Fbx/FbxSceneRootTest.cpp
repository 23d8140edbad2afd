/*
 * Checks the stored form of a model's scene root by loading byte strings into a record and
 * comparing its fields, or by saving a record and comparing the bytes. Older layouts are made from
 * a version 5 record by rewriting its leading version number and cutting its tail, newer ones by
 * raising the version of one nested block. These tests work in memory, while the last one loads
 * through a file path inside a render context that has to outlive the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "FbxNodeRecords.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "foundation/Path.h"
#include "render/Context.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace FbxTest;

namespace {

// The readers put this source name into their version errors, so it must match that text character
// for character.
const char* const kSceneSource = "Object\\Fbx\\Base\\FbxSceneRoot";

// A scene root record as the builder writes it: two nodes, one path in each list.
Bytes BuiltScene(uint8_t flip = 0, int32_t axis = 4) {
    // With the root itself, the saved scene holds three nodes: the root, "Arm" and its child
    // "Hand".
    Fbx::ModelBuilder model;
    Fbx::Node* arm = model.AddNode(nullptr, "Arm");
    model.AddNode(arm, "Hand");
    model.AddMesh("mesh/arm.fmesh", arm);
    model.AddMaterial("material/arm.fmat");
    model.AddAnimation("anim/wave.fani");
    model.Finish();
    model.GetScene().flip = flip;
    model.GetScene().axisCode = axis;
    return Save(model.GetScene());
}

// The same record stored at an older version: version 1 ends before the flip
// flag, version 2 before the axis code.
Bytes AtVersion(Bytes bytes, int32_t version) {
    SetI32(bytes, 0, version);
    // The tail is a one-byte flag and a four-byte axis code. Version 1 therefore loses five bytes,
    // version 2 loses four, and any other version keeps its length.
    bytes.resize(bytes.size() - (version == 1 ? 5 : version == 2 ? 4 : 0));
    return bytes;
}

}  // namespace

TEST(FbxSceneRootTest, OlderVersionsSetTheFlipFlagAndAxisCode) {
    const struct {
        const char* name;
        Bytes bytes;
        int flip;
        int axis;
        int nodes;
        int meshPaths;
    } cases[] = {
        {"version 0", Record().I32(0).data, 1, 1, 1, 0},
        {"version 1", AtVersion(BuiltScene(0), 1), 1, 1, 3, 1},
        {"version 2", AtVersion(BuiltScene(0), 2), 0, 1, 3, 1},
        {"version 5", BuiltScene(0, 4), 0, 4, 3, 1},
    };
    // The built records store a flip of 0, so the 1 found for version 1 is set by the loader,
    // while version 2 keeps its stored 0 and only the axis code falls back to 1. Version 0 is
    // nothing but its number and leaves the root as the sole node.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fbx::SceneRootRecord scene;
        ASSERT_TRUE(Load(scene, c.bytes));
        EXPECT_EQ(c.flip, scene.flip);
        EXPECT_EQ(c.axis, scene.axisCode);
        EXPECT_EQ(c.nodes, scene.nodeList.GetCount());
        EXPECT_EQ(c.meshPaths, scene.meshPaths.GetCount());
        // The root is a member of the record and also entry 0 of its node list, which is why an
        // empty scene counts one node.
        EXPECT_EQ(&scene.root, scene.nodeList[0]);
    }
}

TEST(FbxSceneRootTest, OlderVersionSavedAgainSpellsOutVersionFive) {
    Fbx::SceneRootRecord scene;
    const Bytes old = AtVersion(BuiltScene(0), 1);
    ASSERT_TRUE(Load(scene, old));
    // Saving writes the current version and adds the tail that version 1 lacks: a flag of 1 and an
    // axis code of 1, the values the loader filled in.
    Bytes expected = old;
    SetI32(expected, 0, 5);
    Record tail;
    tail.U8(1).I32(1);
    expected.insert(expected.end(), tail.data.begin(), tail.data.end());
    EXPECT_EQ(expected, Save(scene));
}

TEST(FbxSceneRootTest, FreshSceneRootSavesEveryField) {
    Record expected;
    expected.I32(5).Zeros(8);
    expected.I32(1).Text("").Zeros(24).Text("");  // header: the six integers between the texts
    expected.I32(1);
    for (int i = 0; i < 6; ++i)
        expected.Text("");
    expected.I32(1).Zeros(16).Text("").Text("").Zeros(16);  // settings
    expected.Append(NodeRecord(NodeFields()));
    expected.Append(EmptyBox());
    for (int list = 0; list < 3; ++list)
        expected.U16(1).I32(0);
    // A newly constructed scene has a flip of 1 and an axis code of 6, unlike the axis code of 1
    // given to old records.
    expected.U8(1).I32(6);
    Fbx::SceneRootRecord scene;
    EXPECT_EQ(expected.data, Save(scene));
}

TEST(FbxSceneRootTest, StoredBlocksSurviveSaveAndReload) {
    Fbx::SceneRootRecord scene;
    scene.storedWords = 0x1122334455667788ull;
    scene.header.firstText.AssignText("first");
    scene.header.values[5] = 9;
    scene.header.secondText.AssignText("second");
    scene.info.texts[3].AssignText("info");
    // The last element of each array is set (raw[15], values[5]), so a loop that stops one short
    // would lose it.
    scene.settings.raw[15] = 0xEE;
    scene.settings.secondText.AssignText("unit");
    scene.settings.second = 42;
    scene.animationPaths.Add(BasicType::String("anim/a.fani"));
    Fbx::SceneRootRecord loaded;
    ASSERT_TRUE(Load(loaded, Save(scene)));
    EXPECT_EQ(0x1122334455667788ull, loaded.storedWords);
    EXPECT_STREQ("second", loaded.header.secondText.GetText());
    EXPECT_EQ(9, loaded.header.values[5]);
    EXPECT_STREQ("info", loaded.info.texts[3].GetText());
    EXPECT_EQ(42u, loaded.settings.second);
    // Comparing both saved forms also covers the fields not checked one by one, such as raw[15]
    // and the first header text.
    EXPECT_EQ(Save(scene), Save(loaded));
}

TEST(FbxSceneRootTest, NewerVersionsFailWithTheirSourceAndLine) {
    Fbx::SceneRootRecord fresh;
    // Each block gets a mark of its own, as its saved bytes are what BumpVersion is given to find
    // it in the whole record.
    fresh.header.values[0] = 0x3131;
    fresh.info.texts[0].AssignText("info-block");
    fresh.settings.raw[0] = 0x42;
    const struct {
        const char* name;
        Bytes record;
        int line;
    } cases[] = {
        {"header", Save(fresh.header), 135},
        {"info", Save(fresh.info), 75},
        {"settings", Save(fresh.settings), 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Save(fresh);
        ASSERT_TRUE(BumpVersion(bytes, c.record, 2));
        Fbx::SceneRootRecord scene;
        std::string error;
        EXPECT_FALSE(Load(scene, bytes, &error));
        // The expected message holds the version found, the version supported and the reader's
        // source line, so the line numbers in the table have to follow the reader.
        EXPECT_EQ(VersionMessage(2, 1, kSceneSource, c.line), error);
        EXPECT_EQ(1, scene.nodeList.GetCount()) << "the node list is rebuilt from what was read";
        EXPECT_EQ(6, scene.axisCode);
    }
    Fbx::SceneRootRecord scene;
    std::string error;
    // The record ends after its version number: a version of 6 is refused before any more data is
    // needed.
    EXPECT_FALSE(Load(scene, Record().I32(6).data, &error));
    EXPECT_EQ(
        "Get Latest Engine for Read Object Version 6(current 5)\r\nProgram Object\\Fbx\\Base\\FbxSceneRoot "
        "Line 329",
        error);
}

TEST(FbxSceneRootTest, FileThatFailsToOpenKeepsTheConstructedValues) {
    TestSupport::ScratchFolder folder;
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        // The inner block ends the scene's life before the contexts are destroyed below.
        Fbx::SceneRoot scene;
        EXPECT_FALSE(scene.LoadFile(FileIO::Path((folder / "absent.ffbx").c_str())));
        EXPECT_EQ(6, scene.axisCode);
        EXPECT_EQ(1, scene.flip);
        EXPECT_EQ(1, scene.nodeList.GetCount());
        EXPECT_EQ(0, scene.meshes.GetCount());
    }
    Context::Context::DestroyAll();
}
