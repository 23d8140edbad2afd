/*
 * Tests how material files are saved, loaded and shared. Most tests build a byte stream in memory,
 * either by saving an object or by hand with MaterialFileBytes, then load it and compare fields or
 * save it again and compare bytes. The hand-built streams cover the optional imported-model block,
 * damaged blocks, an older layout and a version that is too new. The pool tests use real files and
 * a context instead, because they load through ResourceMaterial handles, which share one material
 * for each path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../ResourceTestSupport.h"
#include "Component/ComponentBase.h"
#include "Component/Property.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImplementation.h"
#include "Resource/ResourceMaterial.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"
#include "foundation/MemFile.h"
#include "render/Context.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace Tovra::Resource;

namespace {

// Little-endian bytes in the archive's own field forms.
struct MaterialFileBytes {
    std::vector<uint8_t> data;
    // Copies the bytes as they lie in memory, so the integer writers below give little-endian
    // output only on a little-endian machine. Returning the object allows a record to be written
    // as one chain in field order.
    MaterialFileBytes& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    MaterialFileBytes& U8(uint8_t v) { return Raw(&v, 1); }
    MaterialFileBytes& U16(uint16_t v) { return Raw(&v, 2); }
    MaterialFileBytes& I32(int32_t v) { return Raw(&v, 4); }
    MaterialFileBytes& Zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // A text is its length, its characters and a closing zero that the length does not count.
    // Text("uv") gives 02 00 00 00, then 'u' and 'v', then 00: seven bytes.
    MaterialFileBytes& Text(const std::string& t) {
        I32(static_cast<int32_t>(t.size()));
        Raw(t.data(), t.size());
        return U8(0);
    }
    // The argument must be another object, since inserting a vector's own range into itself is not
    // allowed.
    MaterialFileBytes& Append(const MaterialFileBytes& other) {
        return Raw(other.data.data(), other.data.size());
    }
};

// A template because the records tested here need nothing in common but a Save method that takes
// an archive.
template <class Target>
std::vector<uint8_t> SaveToBytes(Target& target) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    EXPECT_TRUE(target.Save(ar));
    std::vector<uint8_t> out(static_cast<size_t>(memory.GetSize()));
    // Saving leaves the position at the end, so it must go back to the start before the bytes can
    // be read.
    memory.Rewind();
    memory.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// Returns the result of Load without asserting it, so tests can expect a failure. The error text,
// if asked for, is filled in on success too.
bool LoadFromBytes(FileIO::ArchiveTarget& target, const std::vector<uint8_t>& bytes,
                   std::string* error = nullptr) {
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    const bool ok = target.Load(ar);
    if (error)
        *error = ar.GetErrorText().GetText();
    return ok;
}

// An imported-model description with one entry, one typed texture holding one
// texture with one info record: every list and text kind of the record.
MaterialFileBytes ModelMaterialBlock() {
    // The records are built from the inside out, since each outer one copies the finished bytes of
    // the inner one.
    MaterialFileBytes entry;
    entry.I32(1).Text("Diffuse").Text("second").I32(3).U8(1).I32(4).Zeros(8).Text("third");
    // Four fixed-size fields, 100 bytes together. Their values do not matter here, only that the
    // reader takes exactly this many.
    entry.Zeros(8 + 12 + 16 + 64);
    // Three text lists in a row, each with version 1, a count of 2 and the two texts.
    for (int list = 0; list < 3; ++list)
        entry.U16(1).I32(2).Text("a").Text("bc");

    MaterialFileBytes info;
    info.I32(1).Text("file.png").I32(7).Text("uv").Zeros(8 + 8 + 1 + 16 + 4 + 32 + 12 + 8 + 8);
    MaterialFileBytes texture;
    // The list counts two elements but holds one record: the 1 before it marks an element that is
    // present, the 0 after it an empty one. Saving must keep the empty element as well.
    texture.I32(1).I32(-1).I32(-1).U16(1).I32(2).I32(1).Append(info).I32(0).Text("tex");
    MaterialFileBytes typed;
    typed.I32(1).I32(5).I32(6).Text("DiffuseColor").U16(1).I32(1).I32(1).Append(texture);

    MaterialFileBytes block;
    block.I32(1).I32(-1).Text("Stone").I32(0);
    block.U16(1).Text("entries").U16(1).I32(1).I32(1).Append(entry);
    // Each of the two colour blocks starts with a number. With 1, as here, values follow (88
    // bytes, then 56); with 0 nothing follows.
    block.I32(1).Zeros(4 * 16 + 3 * 8);
    block.I32(1).Zeros(3 * 16 + 8);
    block.Text("second name");
    block.U16(1).I32(1).I32(1).Append(typed);
    return block;
}

}  // namespace

TEST(MaterialFileTest, SavedFileStartsWithItsVersionsAndEndsWithTheFlag) {
    MaterialFile file;
    // The three values differ from the defaults, so the checks after loading cannot pass on a
    // material that read nothing.
    file.material.opacity.value = 0.25f;
    file.material.alphaBlending.value = 3;
    file.material.vertexShader.value.AssignText("Flat");
    const std::vector<uint8_t> bytes = SaveToBytes(file);
    // The next check takes the first six bytes, so a shorter file must stop the test here.
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ((std::vector<uint8_t>{100, 0, 1, 0, 2, 0}),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6))
        << "MaterialFile 100, ComponentArchivable 1, ComponentBase 2";
    EXPECT_EQ(0, bytes.back()) << "no imported-model description";

    MaterialFile loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, bytes));
    EXPECT_EQ(0.25f, loaded.material.opacity.value);
    EXPECT_EQ(3, loaded.material.alphaBlending.value);
    EXPECT_STREQ("Flat", loaded.material.vertexShader.value.GetText());
    EXPECT_EQ(nullptr, loaded.implementation);
    EXPECT_EQ(bytes, SaveToBytes(loaded)) << "a second save reproduces the file";
}

TEST(MaterialFileTest, ModelMaterialBlockIsKeptAndWrittenBackUnchanged) {
    MaterialFile file;
    file.material.diffuse.value = 0.5f;
    std::vector<uint8_t> bytes = SaveToBytes(file);
    // The last byte of a plain file is the flag for the model block. Setting it to 1 announces the
    // block that is appended next.
    bytes.back() = 1;
    const MaterialFileBytes block = ModelMaterialBlock();
    bytes.insert(bytes.end(), block.data.begin(), block.data.end());

    MaterialFile loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, bytes));
    ASSERT_NE(nullptr, loaded.implementation);
    // Comparing the block by itself first tells a fault in this record apart from one in the
    // surrounding file, which is compared whole at the end.
    EXPECT_EQ(block.data, SaveToBytes(*loaded.implementation));
    EXPECT_STREQ("Stone", loaded.implementation->name.GetText());
    ASSERT_EQ(1, loaded.implementation->typedTextures.GetCount());
    EXPECT_STREQ("DiffuseColor", loaded.implementation->typedTextures[0]->name.GetText());
    EXPECT_EQ(0.5f, loaded.material.diffuse.value);
    EXPECT_EQ(bytes, SaveToBytes(loaded));
}

TEST(MaterialFileTest, ModelMaterialBlockListsOfVersionZeroReadNothing) {
    MaterialFileBytes block;
    block.I32(1).I32(-1).Text("").I32(0);
    block.U16(0);         // entry list: no name, no list
    block.I32(0).I32(0);  // colour blocks without values
    block.Text("");
    // Unlike the entry list above, this list has version 1, so its count is present and must be
    // read even though it is zero.
    block.U16(1).I32(0);  // typed textures: empty list
    MaterialFileBytes file;
    file.Append(block).U8(0xAB);  // the next field after the block
    Fbx::MaterialImplementation record;
    // Set beforehand so that a name left alone can be told from one read as empty.
    record.entryList.name.AssignText("kept");
    FileIO::MemFile memory;
    memory.Write(file.data.data(), static_cast<int32_t>(file.data.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    ASSERT_TRUE(record.Load(ar));
    EXPECT_STREQ("kept", record.entryList.name.GetText()) << "a list of version 0 reads no name";
    EXPECT_EQ(0, record.entryList.entries.GetCount());
    EXPECT_EQ(0, record.typedTextures.GetCount());
    uint8_t next = 0;
    // Getting 0xAB shows that the record took exactly its own bytes; one field too many or too few
    // would return something else.
    ASSERT_TRUE(ar.ReadUInt8(next));
    EXPECT_EQ(0xAB, next);
}

TEST(MaterialFileTest, DamagedModelMaterialBlockIsDroppedWithoutFailingTheMaterial) {
    // Each block breaks at a different point: the data ends early, a text claims about two billion
    // characters, a list has -5 elements, or the block's version is 2 where 1 is known.
    const struct {
        const char* name;
        MaterialFileBytes block;
    } cases[] = {
        {"truncated", MaterialFileBytes().I32(1).I32(-1).Text("Stone").I32(0).U16(1)},
        {"huge text", MaterialFileBytes().I32(1).I32(-1).I32(0x7FFFFFF0)},
        {"negative count", MaterialFileBytes().I32(1).I32(-1).Text("").I32(0).U16(1).Text("").U16(1).I32(-5)},
        {"newer version", MaterialFileBytes().I32(2).I32(-1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialFile file;
        // The material's values lie before the block, so they have been read by the time the
        // damage is met and must survive it.
        file.material.specular.value = 0.75f;
        std::vector<uint8_t> bytes = SaveToBytes(file);
        bytes.back() = 1;
        bytes.insert(bytes.end(), c.block.data.begin(), c.block.data.end());
        MaterialFile loaded;
        EXPECT_TRUE(LoadFromBytes(loaded, bytes));
        EXPECT_EQ(nullptr, loaded.implementation);
        EXPECT_EQ(0.75f, loaded.material.specular.value);
    }
}

// The older layout opens with the component's version 2, where a current file opens with 100. A
// 16-bit number after the component tells whether a material group follows.
TEST(MaterialFileTest, LegacyFileReadsTheMaterialGroupAfterTheComponent) {
    Component::ComponentBase component;
    const std::vector<uint8_t> componentRecord = SaveToBytes(component);  // starts with its version 2
    PropertyMaterial values;
    values.opacity.value = 0.5f;
    values.cullBackFace.value = 2;
    const std::vector<uint8_t> group = SaveToBytes(values);

    MaterialFileBytes withGroup;
    withGroup.Raw(componentRecord.data(), componentRecord.size()).U16(1);
    // The closing zero is the flag for the model block, as in a current file.
    withGroup.Raw(group.data(), group.size()).U8(0);
    MaterialFile loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, withGroup.data));
    EXPECT_EQ(0.5f, loaded.material.opacity.value);
    EXPECT_EQ(2, loaded.material.cullBackFace.value);

    MaterialFileBytes withoutGroup;
    // With 0 the file ends right here, without even the model block's flag. Loading must still
    // succeed and leave the defaults.
    withoutGroup.Raw(componentRecord.data(), componentRecord.size()).U16(0);
    MaterialFile defaults;
    ASSERT_TRUE(LoadFromBytes(defaults, withoutGroup.data));
    EXPECT_EQ(1.0f, defaults.material.opacity.value);
    EXPECT_EQ(1, defaults.material.cullBackFace.value);
    EXPECT_STREQ("Default", defaults.material.pixelShader.value.GetText());
}

TEST(MaterialFileTest, OlderRecordsFillTheLegacyTextureValues) {
    // A group that stored its fourth extra texture under the name "TextureEtc4".
    PropertyMaterial writer;
    // The extra property makes Save write the value under the old name, which is how the reader
    // finds it. Index 3 is the fourth entry, hence the 4 in the name.
    writer.AddProperty(new Component::Property("TextureEtc4", "", "", &writer.legacyEtc[3], 0, 0, ""));
    writer.legacyEtc[3].value.SetAliased(BasicType::InternString("project"), "old/etc.png");
    const std::vector<uint8_t> group = SaveToBytes(writer);

    PropertyMaterial reader;
    // Counted before the load, because loading adds properties for the old names and must take
    // them out again.
    const int properties = reader.GetPropertyCount();
    ASSERT_TRUE(LoadFromBytes(reader, group));
    EXPECT_STREQ("old/etc.png", reader.legacyEtc[3].value.GetRelative().GetText());
    // The old value must arrive only in the legacy field; the current texture of the same index
    // stays empty.
    EXPECT_EQ(0, reader.textureEtc[3].value.GetRelative().GetLength());
    EXPECT_EQ(properties, reader.GetPropertyCount()) << "the temporary properties are gone again";
}

TEST(MaterialFileTest, NewerFileFailsItsVersionCheck) {
    MaterialFile file;
    std::string error;
    // 101 is one above the newest known version, and the two numbers are the whole file, so the
    // version check must fail before any values are needed.
    EXPECT_FALSE(LoadFromBytes(file, MaterialFileBytes().U16(101).U16(1).data, &error));
    EXPECT_NE(error.find("Get Latest Engine for Read Object Version 101(current 100)"), std::string::npos)
        << error;
    EXPECT_NE(error.find("Resource\\Material\\Base\\MaterialFile Line 142"), std::string::npos) << error;
}

TEST(MaterialFileTest, ClassTestsAndDisplayName) {
    MaterialFile file;
    EXPECT_STREQ("MaterialFile", file.GetClassName().GetText());
    for (const char* name : {"MaterialFile", "ComponentArchivable", "ComponentBase"})
        EXPECT_TRUE(file.IsKindOf(BasicType::InternString(name))) << name;
    EXPECT_FALSE(file.IsKindOf(BasicType::InternString("Container")));
    // The material points back to its file; the display name checked below changes with that
    // file's path.
    EXPECT_EQ(&file, file.material.file);
    EXPECT_EQ(-1, file.material.key);
    EXPECT_STREQ("", file.material.GetDisplayName().GetText());
    // The extension is accepted in capitals. With .txt the name becomes empty again, so it follows
    // the current path and is not kept from the earlier one.
    file.SetFilePath(FileIO::Path("/data/project/m/Stone.FMAT"));
    EXPECT_STREQ("Stone.FMAT", file.material.GetDisplayName().GetText());
    file.SetFilePath(FileIO::Path("/data/project/m/Stone.txt"));
    EXPECT_STREQ("", file.material.GetDisplayName().GetText());
}

// Gives each test a newly created context, so materials loaded by one test are not found by the
// next.
class MaterialPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Context::Context::DestroyAll();
        Context::Context::Create();
    }
    void TearDown() override { Context::Context::DestroyAll(); }
    TestSupport::ScratchFolder folder;
};

TEST_F(MaterialPoolTest, NewerFileStillGivesASharedMaterialWithDefaults) {
    const std::string file = folder / "newer.fmat";
    {
        // The stream is closed at the end of this block, so the bytes are on disk before the
        // material is loaded.
        std::ofstream out(file, std::ios::binary);
        // Version 101 in little-endian order, followed by a 1: the same too-new start as in the
        // in-memory test.
        const uint8_t bytes[] = {101, 0, 1, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    ResourceTest::LogCapture log(0x20000);  // the pool's load-error category only
    const FileIO::Path path(file.c_str());
    ResourceMaterial first;
    ResourceMaterial second;
    MaterialFile* material = first.Load(path);
    ASSERT_NE(nullptr, material);
    // The same pointer from two handles means one material is shared, although its file failed to
    // load.
    EXPECT_EQ(material, second.Load(path)) << "shared by the pool";
    EXPECT_EQ(1.0f, material->material.opacity.value);
    EXPECT_STREQ("Default", material->material.vertexShader.value.GetText());
    const std::string expected =
        "Resource::MaterialFile  " + std::string(path.GetFullPath().GetText()) + " Error";
    // Counts the matching lines instead of looking for one, so a second load attempt that logged
    // again would be noticed.
    int matches = 0;
    for (const std::string& line : log.lines)
        matches += line == expected ? 1 : 0;
    EXPECT_EQ(1, matches) << "loaded once, logged once";
    EXPECT_TRUE(material->GetOwnPath().Compare(path));
}

TEST_F(MaterialPoolTest, MissingFileGivesDefaultsAndSavedFileLoadsItsValues) {
    const std::string file = folder / "stone.fmat";
    {
        // The source object is gone before the load, and 0.125 is not the default, so the value
        // can only come from the file.
        MaterialFile source;
        source.material.shadowDarkness.value = 0.125f;
        ASSERT_TRUE(source.SaveToPath(FileIO::Path(file.c_str())));
    }
    ResourceMaterial handle;
    MaterialFile* material = handle.Load(FileIO::Path(file.c_str()));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(0.125f, material->material.shadowDarkness.value);
    EXPECT_STREQ("stone.fmat", material->material.GetDisplayName().GetText());

    // A path without a file still gives a usable material, here with the default 0.5 instead of
    // the 0.125 saved above.
    ResourceMaterial missing;
    MaterialFile* fallback = missing.Load(FileIO::Path((folder / "none.fmat").c_str()));
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(0.5f, fallback->material.shadowDarkness.value);
}

// Enumerations and file references of the material are always written, even at their defaults:
// the file's readers count on them.
TEST(MaterialFileTest, DefaultFileHoldsEnumerationsAndPathsAtTheirDefaults) {
    MaterialFile file;
    const std::vector<uint8_t> bytes = SaveToBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* name : {"ShadingModel", "AlphaBlending", "CullBackFace", "DepthFunc", "Addressing",
                             "MagFilter", "MinFilter", "TextureDiffuse", "TextureEtc"}) {
        // Texts are stored with a closing zero. Including it in the search makes the match stop at
        // the end of the name, so "TextureEtc4" would not count as "TextureEtc".
        EXPECT_NE(text.find(std::string(name) + '\0'), std::string::npos) << name;
    }
    EXPECT_EQ(text.find(std::string("Opacity") + '\0'), std::string::npos) << "a plain float at its default";
    EXPECT_GT(bytes.size(), 800u) << "the full form, not the minimal one of under a hundred bytes";
    MaterialFile loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, bytes));
    EXPECT_EQ(bytes, SaveToBytes(loaded));
}
