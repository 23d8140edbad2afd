/*
 * Checks the log lines that the resource pools write when a load fails: their exact text, the
 * category mask that filters them, and the failures that stay silent. Most tests call LoadResource
 * directly on a local pool while a LogCapture collects the output, then compare the whole list, so
 * order and count matter as much as wording. The loaders sit in static kind members shared by the
 * whole program, which is why a test that needs a kind absent takes it out for its own scope. One
 * table test needs no pool and checks the message constants, and the last one checks how a scene
 * key is turned into a file name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Resource/ResourceAnimationPool.h"
#include "Resource/ResourceFbxPools.h"
#include "Resource/ResourceMaterialPool.h"
#include "Resource/ResourcePoolMessages.h"
#include "Resource/ResourceRawMeshPool.h"
#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourceSoundPool.h"
#include "Resource/ResourceTexturePool.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "Resource/ResourceVerticesPools.h"
#include "ResourceTestSupport.h"

using namespace Tovra::Resource;
using ResourceTest::LogCapture;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::FileIO::Path;

namespace {

// Takes a kind out of its pool for one test and puts back what was installed, so the
// test does not depend on which other tests of the program ran before it.
template <class Seam>
struct KindTakenOut {
    // The initialiser list copies the installed loader and destroyer into saved before the body
    // overwrites them with null. Clearing the seam first would save the nulls and lose the real
    // pair.
    explicit KindTakenOut(Seam& installed) : seam(installed), saved(installed) {
        seam.Install(nullptr, nullptr);
    }
    // Runs on any way out of the test, including the early return of a failed ASSERT, so later
    // tests find the kind as it was.
    ~KindTakenOut() { seam = saved; }
    // A reference to the pool's static member: writes through it change what every pool of that
    // type sees.
    Seam& seam;
    // Held by value, so it keeps the old pair while the static member is null.
    Seam saved;
};

TEST(ResourcePoolMessagesTest, TextsAndCategoriesAreExact) {
    // The expected values are spelled out again here instead of being taken from PoolMessage, so a
    // change to a constant shows up as a failure.
    struct Case {
        ResourcePoolMessage message;
        const char* text;
        int32_t category;
    };
    // The spacing is part of the contract: several texts have two blanks before %s, and the two
    // "Create Error" texts start with a blank. Categories are bit values: 8 for the shader texts,
    // 0x20000 for the other failures, and 0 for the one line that is not tied to a mask bit.
    const Case cases[] = {
        {PoolMessage::ShaderCompileError, "Resource::Shader Compile Error %s", 8},
        {PoolMessage::ShaderFileOpenError, "Resource::Shader File Open %s Error", 8},
        {PoolMessage::ProgramCompileError, "Resource::Shader Program Compile Error %s %s", 8},
        {PoolMessage::ProgramFileOpenError, "Resource::Shader Program File Open %s %s Error", 8},
        {PoolMessage::CompilerText, "%s", 8},
        {PoolMessage::MaterialFileError, "Resource::MaterialFile  %s Error", 0x20000},
        {PoolMessage::VerticesCreateErrorPair, " Resource::VerticesFormatted Create Error %s %s", 0x20000},
        {PoolMessage::VerticesCreateError, " Resource::VerticesFormatted Create Error %s", 0x20000},
        {PoolMessage::VerticesError, "Resource::VerticesFormatted  %s Error", 0x20000},
        {PoolMessage::TextureFileOpenError, "Texture File Open %s Error", 0x20000},
        {PoolMessage::FbxSceneError, "Fbx::SceneRoot  %s Error", 0x20000},
        {PoolMessage::FbxVBOMeshError, "Fbx::FbxVBOMesh  %s Error", 0x20000},
        {PoolMessage::FbxAnimationError, "Fbx::FbxAnimation  %s Error", 0x20000},
        {PoolMessage::FbxMeshError, "Fbx::Mesh  %s Error", 0x20000},
        {PoolMessage::VRDIClientError, "Resource::VRDIClient  %s Error", 0x20000},
        {PoolMessage::AnimationError, "Animation::Animation  %s Error", 0x20000},
        {PoolMessage::RawMeshError, "Resource::RawMesh  %s Error", 0x20000},
        {PoolMessage::FbxAnimationCreate, "ResourceFbxAnimation::Create %s", 0},
    };
    for (const Case& c : cases) {
        // STREQ compares characters. EXPECT_EQ on two const char pointers would compare addresses.
        EXPECT_STREQ(c.message.text, c.text);
        EXPECT_EQ(c.message.category, c.category) << c.text;
    }
}

TEST(ResourcePoolMessagesTest, LinesGoOutOnlyUnderTheirCategory) {
    {
        // 0x20000 and 8 share no bit, so the shader line sent below is dropped, while the texture
        // line passes.
        LogCapture log(0x20000);
        LogPoolMessage(PoolMessage::TextureFileOpenError, "a.png");
        LogPoolMessage(PoolMessage::ShaderCompileError, "Default");
        LogPoolMessage(PoolMessage::FbxAnimationCreate, "walk.fani");
        // ASSERT instead of EXPECT, because the next lines index the vector and would read past
        // its end if a line were missing.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], "Texture File Open a.png Error");
        EXPECT_EQ(log.lines[1], "ResourceFbxAnimation::Create walk.fani") << "no category: always written";
    }
    {
        // With mask 8 the program line passes and the raw-mesh line, category 0x20000, is dropped.
        LogCapture log(0x8);
        LogPoolMessage(PoolMessage::ProgramFileOpenError, "2DScreen", "");
        LogPoolMessage(PoolMessage::RawMeshError, "");
        ASSERT_EQ(log.lines.size(), 1u);
        // The empty second name still leaves the blanks around its %s, hence two blanks before
        // "Error".
        EXPECT_EQ(log.lines[0], "Resource::Shader Program File Open 2DScreen  Error");
    }
}

// The loaders log their "Error" line for an empty key (which only a direct call
// can pass: Acquire and the handles refuse empty keys first), and nothing when
// a kind that is not installed yet fails to load.
TEST(ResourcePoolMessagesTest, NamedPoolsLogTheirEmptyKeyLine) {
    // A render context installs the real shader loaders; this case needs none.
    KindTakenOut<decltype(ResourceShaderPool::kind)> noShaders(ResourceShaderPool::kind);
    // Both guards are declared ahead of the pools and are therefore destroyed after them, so the
    // pools are gone before the loaders come back.
    KindTakenOut<decltype(ResourceShaderProgramPool::kind)> noPrograms(ResourceShaderProgramPool::kind);
    LogCapture log;
    ResourceShaderPool shaders;
    ResourceShaderProgramPool programs;
    ResourceVRDIClientPool clients;
    // LoadResource is called directly because Acquire would turn the empty key away before the
    // message is reached.
    EXPECT_EQ(shaders.LoadResource(InternString(), 1), nullptr);
    // One empty name out of two is enough to fail, and the line still prints the name that was
    // given.
    EXPECT_EQ(programs.LoadResource(InternString("2DScreen"), InternString()), nullptr);
    EXPECT_EQ(clients.LoadResource(String()), nullptr);
    // These keys are not empty, so the three calls get as far as the absent loader. They add
    // nothing to the log, which the three-line list below confirms.
    EXPECT_EQ(shaders.Acquire(InternString("Default"), 0), nullptr);
    EXPECT_EQ(programs.Acquire(InternString("Default"), InternString("Default")), nullptr);
    EXPECT_EQ(clients.Acquire(String("glove")), nullptr);
    // The VRDIClient line has three blanks: two from the format before %s, nothing for the key,
    // and one after it.
    const std::vector<std::string> expected = {
        "Resource::Shader File Open  Error",
        "Resource::Shader Program File Open 2DScreen  Error",
        "Resource::VRDIClient   Error",
    };
    EXPECT_EQ(log.lines, expected);
}

// A key with no relative text under a base folder: the material pool prints the
// resolved path, the Fbx pools the file-system text, texture, atlas and raw-mesh
// pools the (empty) relative text. The sound pool leaves the key to its loader, which a render
// context installs: without one it stays quiet.
TEST(ResourcePoolMessagesTest, FilePoolsLogTheirEmptyKeyLineWithTheRightText) {
    KindTakenOut<decltype(ResourceSoundPool::kind)> noSounds(ResourceSoundPool::kind);
    Path folder("/data/project");
    Path empty;
    // The key has a base folder but an empty relative part. It counts as empty for the pools
    // although its full path has text.
    empty.SetRelativeToPath(&folder, "");
    // Both texts are read from the key itself, so the expectations follow whatever form Path gives
    // them instead of a fixed separator.
    const std::string full = empty.GetFullPath().GetText();
    const std::string os = empty.GetWindowsPath().GetText();
    // A good second key for the two-key pools. It does not appear in their lines, which print the
    // empty first key.
    const Path mesh("box.stl");

    LogCapture log;
    ResourceMaterialPool materials;
    ResourceVerticesMaterialFilePool byFiles;
    ResourceVerticesMaterialPool byObject;
    ResourceTexturePool textures;
    ResourceFbxPool scenes;
    ResourceFbxVBOMeshPool vboMeshes;
    ResourceFbxAnimationPool fbxAnimations;
    ResourceFbxMeshPool fbxMeshes;
    ResourceSoundPool sounds;
    ResourceAtlasPool atlases;
    ResourceAnimationPool curves;
    // Twelve calls follow, in the order of the expected lines. There are eleven lines, because the
    // sound pool adds none.
    EXPECT_EQ(materials.LoadResource(empty), nullptr);
    EXPECT_EQ(byFiles.LoadResource(empty, mesh), nullptr);
    EXPECT_EQ(byObject.LoadResource(empty, nullptr), nullptr);
    EXPECT_EQ(textures.LoadResource(empty), nullptr);
    EXPECT_EQ(scenes.LoadResource(empty), nullptr);
    EXPECT_EQ(vboMeshes.LoadResource(empty, mesh, 0), nullptr);
    EXPECT_EQ(fbxAnimations.LoadResource(empty), nullptr);
    EXPECT_EQ(fbxMeshes.LoadResource(empty), nullptr);
    EXPECT_EQ(sounds.LoadResource(empty, 0), nullptr);
    // The atlas pool shares the texture pool's message, so that text is expected twice.
    EXPECT_EQ(atlases.LoadResource(empty), nullptr);
    // The curve pool prints the same file-system text as the Fbx pools.
    EXPECT_EQ(curves.LoadResource(empty), nullptr);
    // This pool is reached through its shared instance instead of a local object.
    EXPECT_EQ(ResourceRawMeshPool::Instance()->LoadResource(empty), nullptr);
    const std::vector<std::string> expected = {
        "Resource::MaterialFile  " + full + " Error",
        "Resource::VerticesFormatted   Error",
        "Resource::VerticesFormatted   Error",
        "Texture File Open  Error",
        "Fbx::SceneRoot  " + os + " Error",
        "Fbx::FbxVBOMesh  " + os + " Error",
        "Fbx::FbxAnimation  " + os + " Error",
        "Fbx::Mesh  " + os + " Error",
        "Texture File Open  Error",
        "Animation::Animation  " + os + " Error",
        "Resource::RawMesh   Error",
    };
    EXPECT_EQ(log.lines, expected);
    // Shows that the resolved text is not empty. Otherwise the material line would match even if
    // the pool printed the empty relative part.
    EXPECT_NE(full.find("/data/project"), std::string::npos);
}

TEST(ResourcePoolMessagesTest, EmptyKeyLinesAreFilteredAsResourceLoadErrors) {
    // Every bit except 0x20000 is set, giving 0xFFFDFFFF, so an empty log can be due to that
    // single category.
    LogCapture log(0xFFFFFFFFu & ~0x20000u);
    ResourceTexturePool textures;
    ResourceMaterialPool materials;
    // The null result does not depend on the mask: filtering hides the line and leaves the failure
    // as it is.
    EXPECT_EQ(textures.LoadResource(Path()), nullptr);
    EXPECT_EQ(materials.LoadResource(Path()), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

// Until the kinds are installed, a good key fails without a line, except where
// the pool itself reports that the set could not be made.
TEST(ResourcePoolMessagesTest, UninstalledKindsFailQuietlyButVertexSetsReportTheFailedCreate) {
    KindTakenOut<decltype(ResourceTexturePool::kind)> noTextures(ResourceTexturePool::kind);
    KindTakenOut<decltype(ResourceMaterialPool::kind)> noMaterials(ResourceMaterialPool::kind);
    KindTakenOut<decltype(ResourceFbxPool::kind)> noScenes(ResourceFbxPool::kind);
    KindTakenOut<decltype(ResourceVerticesMaterialFilePool::kind)> noByFiles(
        ResourceVerticesMaterialFilePool::kind);
    KindTakenOut<decltype(ResourceVerticesMaterialPool::kind)> noByObject(ResourceVerticesMaterialPool::kind);
    LogCapture log;
    ResourceTexturePool textures;
    ResourceMaterialPool materials;
    ResourceFbxPool scenes;
    ResourceVerticesMaterialFilePool byFiles;
    ResourceVerticesMaterialPool byObject;
    EXPECT_EQ(textures.Acquire(Path("a.png")), nullptr);
    EXPECT_EQ(materials.Acquire(Path("m.fmat")), nullptr);
    EXPECT_EQ(scenes.Acquire(Path("car.fbx")), nullptr);
    // A failed load leaves no record behind, so the three counts add up to zero.
    EXPECT_EQ(textures.GetRecordCount() + materials.GetRecordCount() + scenes.GetRecordCount(), 0);
    // With two file keys the line names both. The call below has a null object as its second key
    // and uses the text with a single name.
    EXPECT_EQ(byFiles.Acquire(Path("m/a.fmat"), Path("box.stl")), nullptr);
    EXPECT_EQ(byObject.Acquire(Path("box.stl"), nullptr), nullptr);
    const std::vector<std::string> expected = {
        " Resource::VerticesFormatted Create Error m/a.fmat box.stl",
        " Resource::VerticesFormatted Create Error box.stl",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST(ResourcePoolMessagesTest, SceneFileLosesItsLeadingTagButTheKeyKeepsIt) {
    struct Case {
        const char* key;
        const char* file;
    };
    // Only a tag at the start of the file name goes. "<1>car" and "<2>car" lead to the same file
    // while staying different keys, a lone "<" is dropped as well, and "car<1>" is left alone
    // because its tag is not leading.
    const Case cases[] = {
        {"models/<1>car.fbx", "models/car.fbx"},    {"models/<2>car.fbx", "models/car.fbx"},
        {"models/<car.fbx", "models/car.fbx"},      {"<1>car.fbx", "car.fbx"},
        {"models/car<1>.fbx", "models/car<1>.fbx"},
    };
    // FileToLoad is static, so the mapping is checked without a pool, a loader or a file on disk.
    for (const Case& c : cases)
        EXPECT_STREQ(ResourceFbxPool::FileToLoad(Path(c.key)).GetRelative().GetText(), c.file) << c.key;
}

}  // namespace
