/*
 * Checks the binary form of the material block: which bytes a new block writes, that a filled
 * block survives a round trip, and how reading reacts to newer versions and broken data. The tests
 * save a block to bytes, sometimes alter those bytes, and load them into a new block. The filled
 * sample has a record of each nested kind, so one byte string reaches all the nested readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Resource/Material/MaterialImplementation.h"
#include "foundation/Archive.h"
#include "support/RecordBytes.h"

using namespace Tovra;
using Fbx::MaterialImplementation;

namespace {

using namespace FbxTest;

bool Load(MaterialImplementation& block, const Bytes& bytes, std::string& error) {
    return FbxTest::Load(block, bytes, &error);
}

// A block with one record of every kind, each holding a value of its own so its bytes occur once.
void Fill(MaterialImplementation& block) {
    block.name.AssignText("Stone");
    auto* entry = new Fbx::MaterialImplementationEntry();
    entry->name.AssignText("entry");
    entry->firstTexts.Add(BasicType::String("a"));
    block.entryList.entries.Add(entry);
    // The values set here differ from the defaults, which makes the saved bytes of each record
    // unlike those of the others. The version test needs that to find a record by searching.
    block.blockA.values[2] = 0.5;
    block.blockB.value = 0.25;
    auto* typed = new Fbx::TypedTexture();
    typed->name.AssignText("DiffuseColor");
    auto* texture = new Fbx::Texture();
    texture->name.AssignText("texture");
    auto* info = new Fbx::TextureInfo();
    info->firstText.AssignText("file.png");
    texture->infos.Add(info);
    typed->textures.Add(texture);
    block.typedTextures.Add(typed);
}

}  // namespace

TEST(MaterialImplementationTest, FreshBlockHoldsItsDefaults) {
    Record expected;
    // The expected bytes are appended in the order the block writes them. The whole string is
    // compared at once, so a changed order, width or default breaks the test.
    expected.I32(1).I32(-1).Text("").I32(0);
    expected.U16(1).Text("").U16(1).I32(0);  // entry list: 16-bit version, name, empty list
    expected.I32(1).F32s({0, 0, 0, 0}).F32s({0, 0, 0, 1}).F32s({0, 0, 0, 1}).F32s({0, 0, 0, 1});
    expected.F64(1.0).F64(0.0).F64(0.0);
    expected.I32(1).F32s({0, 0, 0, 1}).F32s({0, 0, 0, 0}).F32s({0, 0, 0, 0}).F64(1.0);
    expected.Text("");
    expected.U16(1).I32(0);  // no typed textures
    EXPECT_EQ(expected.data, Save(MaterialImplementation()));
}

TEST(MaterialImplementationTest, FilledBlockReproducesItsBytes) {
    MaterialImplementation block;
    Fill(block);
    const Bytes bytes = Save(block);
    MaterialImplementation loaded;
    std::string error;
    ASSERT_TRUE(Load(loaded, bytes, error));
    // Saving the loaded block again compares everything in one go, while the checks below confirm
    // that the values reached the right members.
    EXPECT_EQ(bytes, Save(loaded));
    ASSERT_EQ(1, loaded.typedTextures.GetCount());
    ASSERT_EQ(1, loaded.typedTextures[0]->textures.GetCount());
    ASSERT_EQ(1, loaded.typedTextures[0]->textures[0]->infos.GetCount());
    EXPECT_STREQ("file.png", loaded.typedTextures[0]->textures[0]->infos[0]->firstText.GetText());
    EXPECT_EQ(0.5, loaded.blockA.values[2]);
}

TEST(MaterialImplementationTest, NewerInnerRecordFailsTheBlockAndNamesItsLine) {
    MaterialImplementation block;
    Fill(block);
    const char* const material = "Object\\Fbx\\Base\\FbxMaterial";
    const char* const texture = "Object\\Fbx\\Base\\FbxTexture";
    // Width is the size of the version number that starts the record: 2 bytes for the entry list,
    // 4 for the rest. Source and line are part of the expected message text.
    const struct {
        const char* name;
        Bytes record;
        int width;
        const char* source;
        int line;
    } cases[] = {
        {"entry list", Save(block.entryList), 2, material, 339},
        {"entry", Save(*block.entryList.entries[0]), 4, material, 137},
        {"colour block A", Save(block.blockA), 4, material, 216},
        {"colour block B", Save(block.blockB), 4, material, 276},
        {"typed texture", Save(*block.typedTextures[0]), 4, texture, 198},
        {"texture", Save(*block.typedTextures[0]->textures[0]), 4, texture, 143},
        {"texture info", Save(*block.typedTextures[0]->textures[0]->infos[0]), 4, texture, 78},
        {"block", Save(block), 4, material, 509},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Save(block);
        // Finds the nested record inside the saved block by its bytes. Its version comes first, so
        // the place found is where the new version goes.
        auto at = std::search(bytes.begin(), bytes.end(), c.record.begin(), c.record.end());
        ASSERT_NE(bytes.end(), at);
        const int32_t two = 2;
        // On a little-endian machine the low bytes come first, so copying just 2 bytes of the
        // number still writes a 16-bit 2.
        std::memcpy(&*at, &two, c.width);
        MaterialImplementation loaded;
        std::string error;
        EXPECT_FALSE(Load(loaded, bytes, error));
        EXPECT_EQ(std::string("Get Latest Engine for Read Object Version 2(current 1)\r\nProgram ") +
                      c.source + " Line " + std::to_string(c.line),
                  error);
    }
}

TEST(MaterialImplementationTest, ImpossibleCountsAreRefusedBeforeAllocating) {
    MaterialImplementation block;
    Fill(block);
    const Bytes good = Save(block);
    // Puts two huge numbers and -1 at every byte offset, so each count field is hit along with
    // everything else.
    for (size_t offset = 0; offset + 4 <= good.size(); ++offset) {
        for (int32_t value : {0x7FFFFFFF, 0x10000000, -1}) {
            Bytes bytes = good;
            std::memcpy(bytes.data() + offset, &value, 4);
            MaterialImplementation loaded;
            std::string error;
            // The result is ignored, because some offsets hold plain values for which these
            // numbers are valid.
            Load(loaded, bytes, error);  // no crash, no huge allocation
        }
    }
    // Every shorter prefix, the empty one included, must be reported as a failure.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        MaterialImplementation loaded;
        std::string error;
        EXPECT_FALSE(Load(loaded, Bytes(good.begin(), good.begin() + cut), error)) << cut;
    }
}
