/*
 * Drives the resource handles against the pools of a live render context, with fake loaders
 * installed in the pools' static kinds. A handle's Load reaches its pool in the current context,
 * the pool calls the installed loader when it has no record for the key, and the loader makes a
 * counted object. The tests then judge sharing and release by load counts, live objects and record
 * reference counts. Those counters, the kinds and the context outlast a single test, so the
 * fixture resets and installs them before each one. Afterwards it destroys the context before it
 * takes the kinds out.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Resource/ResourceAnimation.h"
#include "Resource/ResourceAnimationPool.h"
#include "Resource/ResourceFbxHandles.h"
#include "Resource/ResourceFbxPools.h"
#include "Resource/ResourceMaterial.h"
#include "Resource/ResourceMaterialPool.h"
#include "Resource/ResourceRawMesh.h"
#include "Resource/ResourceRawMeshPool.h"
#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourceSound.h"
#include "Resource/ResourceSoundPool.h"
#include "Resource/ResourceTexture.h"
#include "Resource/ResourceTexturePool.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "Resource/ResourceVerticesFormatted.h"
#include "Resource/ResourceVerticesPools.h"
#include "Resource/SharedResource.h"
#include "ResourceFakeKinds.h"
#include "render/Context.h"
#include "render/ContextImpl.h"

using namespace Tovra::Resource;
using ResourceTest::CountedResource;
using ResourceTest::FakeKind;
using ResourceTest::LogCapture;
using Tovra::BasicType::InternString;
using RenderContext = Tovra::Context::Context;
using Tovra::Context::ContextImpl;
using Tovra::FileIO::Path;

namespace {

// Gives the path with its alias in front, such as "$enginedata/textures/a.png", so a fake's key
// shows which folder it was loaded from.
std::string KeyText(const Path& path) {
    return path.ToAliasText().GetText();
}

// Loader for kinds keyed by a single path. It inherits the failure rule of FakeKind: "bad.png"
// counts as a load but returns null.
template <class T>
T* LoadByPath(const Path& path) {
    return FakeKind<T>::Make(KeyText(path));
}
// Both keys go into the text, so "bad" in either path makes the load fail.
VerticesFormatted* LoadVerticesByFiles(const Path& material, const Path& mesh) {
    return FakeKind<VerticesFormatted>::Make(KeyText(material) + "|" + KeyText(mesh));
}
// The material object is left out of the key text and never looked into, which lets a test pass
// any pointer for it.
VerticesFormatted* LoadVerticesByObject(const Path& mesh, MaterialFile*) {
    return FakeKind<VerticesFormatted>::Make(KeyText(mesh));
}
// The index ends the key text: "m.fmat", "car.fmesh" and 2 give "m.fmatcar.fmesh2".
Tovra::Fbx::FbxVBOMesh* LoadVBOMesh(const Path& material, const Path& mesh, int32_t index) {
    return FakeKind<Tovra::Fbx::FbxVBOMesh>::Make(KeyText(material) + KeyText(mesh) + std::to_string(index));
}
// Mode of the last sound load that reached the loader. A Load answered from an existing record
// leaves it as it was, and SetUp does not reset it, so read it right after a first load.
bool lastSoundPositional = false;
SoundFile* LoadSound(const Path& path, bool positional) {
    lastSoundPositional = positional;
    return FakeKind<SoundFile>::Make(KeyText(path));
}

// Counts calls of the material kind's onLoaded hook.
int postLoads = 0;
// Key text of the last path handed to the material kind's setFilePath hook.
std::string materialFilePath;

// The counters are static, one per kind, and would otherwise carry over from the test before.
template <class T>
void Reset() {
    FakeKind<T>::loads = 0;
}

// Gives each test fresh counters, fake loaders for the kinds under test and a new context, then
// checks that no counted object is left.
class ResourceHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountedResource::live = 0;
        postLoads = 0;
        materialFilePath.clear();
        Reset<Texture>(), Reset<Atlas>(), Reset<MaterialFile>(), Reset<VerticesFormatted>(),
            Reset<SoundFile>();
        Reset<Tovra::Fbx::SceneRoot>(), Reset<Tovra::Fbx::FbxVBOMesh>(), Reset<Tovra::Fbx::FbxAnimation>();
        Reset<Tovra::Fbx::Mesh>(), Reset<Tovra::Animation::AnimationRoot>(), Reset<RawMesh>();
        // The kinds are static members of the pool classes, so what is installed here does not
        // depend on any one context. Each loader is paired with the Destroy of the same FakeKind,
        // because the object behind the pointer is really a CountedResource and has to be deleted
        // as one.
        ResourceTexturePool::kind.Install(&LoadByPath<Texture>, &FakeKind<Texture>::Destroy);
        ResourceAtlasPool::kind.Install(&LoadByPath<Atlas>, &FakeKind<Atlas>::Destroy);
        ResourceMaterialPool::kind.Install(&LoadByPath<MaterialFile>, &FakeKind<MaterialFile>::Destroy);
        ResourceVerticesMaterialFilePool::kind.Install(&LoadVerticesByFiles,
                                                       &FakeKind<VerticesFormatted>::Destroy);
        ResourceVerticesMaterialPool::kind.Install(&LoadVerticesByObject,
                                                   &FakeKind<VerticesFormatted>::Destroy);
        ResourceFbxPool::kind.Install(&LoadByPath<Tovra::Fbx::SceneRoot>,
                                      &FakeKind<Tovra::Fbx::SceneRoot>::Destroy);
        ResourceFbxVBOMeshPool::kind.Install(&LoadVBOMesh, &FakeKind<Tovra::Fbx::FbxVBOMesh>::Destroy);
        ResourceFbxAnimationPool::kind.Install(&LoadByPath<Tovra::Fbx::FbxAnimation>,
                                               &FakeKind<Tovra::Fbx::FbxAnimation>::Destroy);
        ResourceFbxMeshPool::kind.Install(&LoadByPath<Tovra::Fbx::Mesh>,
                                          &FakeKind<Tovra::Fbx::Mesh>::Destroy);
        ResourceSoundPool::kind.Install(&LoadSound, &FakeKind<SoundFile>::Destroy);
        ResourceAnimationPool::kind.Install(&LoadByPath<Tovra::Animation::AnimationRoot>,
                                            &FakeKind<Tovra::Animation::AnimationRoot>::Destroy);
        ResourceRawMeshPool::kind.Install(&LoadByPath<RawMesh>, &FakeKind<RawMesh>::Destroy);
        // These hooks must not touch the MaterialFile they receive, since a fake has no such
        // object behind the pointer. They only note that they were called and with which path.
        ResourceMaterial::materialKind.onLoaded = [](MaterialFile*) { ++postLoads; };
        ResourceMaterial::materialKind.setFilePath = [](MaterialFile*, const Path& path) {
            materialFilePath = KeyText(path);
        };
        // Clears away any context made earlier in the process, so that the pools reached through
        // GetCurrent start without records.
        RenderContext::DestroyAll();
        RenderContext::Create();
    }
    void TearDown() override {
        // The context goes first, while the destroyers are still installed, so anything its pools
        // free at this point still goes through FakeKind. The handles local to the test body are
        // already gone by now.
        RenderContext::DestroyAll();
        EXPECT_EQ(CountedResource::live, 0);
        // Takes the fakes out of the static kinds, so that tests running later in this process do
        // not load through them.
        ResourceTexturePool::kind.Install(nullptr, nullptr);
        ResourceAtlasPool::kind.Install(nullptr, nullptr);
        ResourceMaterialPool::kind.Install(nullptr, nullptr);
        ResourceVerticesMaterialFilePool::kind.Install(nullptr, nullptr);
        ResourceVerticesMaterialPool::kind.Install(nullptr, nullptr);
        ResourceFbxPool::kind.Install(nullptr, nullptr);
        ResourceFbxVBOMeshPool::kind.Install(nullptr, nullptr);
        ResourceFbxAnimationPool::kind.Install(nullptr, nullptr);
        ResourceFbxMeshPool::kind.Install(nullptr, nullptr);
        ResourceSoundPool::kind.Install(nullptr, nullptr);
        ResourceAnimationPool::kind.Install(nullptr, nullptr);
        ResourceRawMeshPool::kind.Install(nullptr, nullptr);
        // Assigning a default-made kind drops both hooks set in SetUp together.
        ResourceMaterial::materialKind = ResourceMaterial::MaterialKind();
    }
    // Yields null when the slot is empty or holds another type. The tests use the result directly,
    // so the slot and the Pool type have to match.
    template <class Pool>
    Pool* PoolAt(ContextImpl::Slot slot) {
        return dynamic_cast<Pool*>(RenderContext::GetCurrent()->GetImpl()->GetSlot(slot));
    }
};

// Builds a path whose text is relative to a named folder; Aliased("project", "a.png") has the key
// text "$project/a.png".
Path Aliased(const char* alias, const char* relative) {
    Path path;
    path.SetAliased(InternString(alias), relative);
    return path;
}

TEST_F(ResourceHandleTest, ContextCreatesEveryPoolInItsSlot) {
    ContextImpl* body = RenderContext::GetCurrent()->GetImpl();
    // Entries stand in the order of the Slot values, so a new slot needs its entry at the same
    // position. If SlotCount grows beyond this list, the remaining elements are null, and the loop
    // then expects those slots to be empty.
    const std::type_info* expected[ContextImpl::SlotCount] = {&typeid(ResourceShaderPool),
                                                              &typeid(ResourceShaderProgramPool),
                                                              &typeid(ResourceMaterialPool),
                                                              &typeid(ResourceVerticesMaterialFilePool),
                                                              &typeid(ResourceVerticesMaterialPool),
                                                              &typeid(ResourceTexturePool),
                                                              &typeid(ResourceFbxPool),
                                                              &typeid(ResourceFbxVBOMeshPool),
                                                              &typeid(ResourceFbxAnimationPool),
                                                              &typeid(ResourceFbxMeshPool),
                                                              &typeid(ResourceSoundPool),
                                                              &typeid(SharedResource),
                                                              &typeid(ResourceVRDIClientPool),
                                                              &typeid(ResourceAtlasPool),
                                                              &typeid(ResourceAnimationPool)};
    for (int slot = 0; slot < ContextImpl::SlotCount; ++slot) {
        Tovra::Context::ContextObject* object = body->GetSlot(static_cast<ContextImpl::Slot>(slot));
        if (!expected[slot]) {
            EXPECT_EQ(object, nullptr) << slot;
            continue;
        }
        ASSERT_NE(object, nullptr) << slot;
        // typeid on the dereferenced object gives its dynamic type, so a class derived from the
        // expected pool would not pass.
        EXPECT_EQ(typeid(*object), *expected[slot]) << slot;
        EXPECT_EQ(object->GetContext(), RenderContext::GetCurrent()) << slot;
    }
    EXPECT_FALSE(PoolAt<ResourceSoundPool>(ContextImpl::SoundPool)->positional);
}

TEST_F(ResourceHandleTest, TwoHandlesShareATextureUntilTheSecondIsReleased) {
    ResourceTexture first, second;
    ASSERT_TRUE(first.Load(Aliased("project", "textures/wood.png")));
    ASSERT_TRUE(second.Load(Aliased("project", "textures/wood.png")));
    EXPECT_EQ(first.GetTexture(), second.GetTexture());
    EXPECT_EQ(first.GetKey(), second.GetKey()) << "both view the record's one key";
    EXPECT_EQ(FakeKind<Texture>::loads, 1);
    // The second handle still holds the texture, so it stays alive until that one lets go too.
    first.Release();
    EXPECT_EQ(CountedResource::live, 1);
    second.Release();
    EXPECT_EQ(CountedResource::live, 0);
}

TEST_F(ResourceHandleTest, SameRelativeTextUnderTwoAliasesGivesTwoTextures) {
    ResourceTexture project, engine;
    ASSERT_TRUE(project.Load(Aliased("project", "textures/a.png")));
    ASSERT_TRUE(engine.Load(Aliased("enginedata", "textures/a.png")));
    EXPECT_NE(project.GetTexture(), engine.GetTexture());
    // The alias is part of the key, which is why equal relative text leads to two loads here.
    EXPECT_EQ(FakeKind<Texture>::Of(engine.GetTexture())->key, "$enginedata/textures/a.png");
}

TEST_F(ResourceHandleTest, EmptyKeysAnswerEmptyWithoutThePoolOrAMessage) {
    LogCapture log;
    // An alias alone does not make a key: with no relative text the path counts as empty.
    const Path empty = Aliased("project", "");
    const Path mesh("meshes/box.stl");
    ResourceTexture texture;
    ResourceAtlas atlas;
    ResourceMaterial material;
    ResourceVerticesFormatted vertices;
    ResourceFbx scene;
    ResourceFbxVBOMesh vboMesh;
    ResourceFbxAnimation animation;
    ResourceFbxMesh fbxMesh;
    ResourceSound sound;
    ResourceAnimation curves;
    ResourceRawMesh rawMesh;
    EXPECT_FALSE(texture.Load(empty));
    EXPECT_FALSE(atlas.Load(empty));
    EXPECT_EQ(material.Load(empty), nullptr);
    // Handles with two paths are tried with the empty one in either position, as one empty part is
    // enough to refuse the load.
    EXPECT_EQ(vertices.LoadFiles(empty, mesh), nullptr);
    EXPECT_EQ(vertices.LoadWithMaterial(nullptr, empty), nullptr);
    EXPECT_EQ(scene.Load(empty), nullptr);
    EXPECT_EQ(vboMesh.Load(mesh, empty, 0), nullptr);
    EXPECT_EQ(vboMesh.Load(empty, mesh, 0), nullptr);
    EXPECT_EQ(animation.Create(empty), nullptr);
    EXPECT_EQ(fbxMesh.Load(empty), nullptr);
    EXPECT_EQ(sound.Load(empty, true), nullptr);
    EXPECT_EQ(curves.Load(empty), nullptr);
    EXPECT_EQ(rawMesh.Load(empty), nullptr);
    const int loads = FakeKind<Texture>::loads + FakeKind<Atlas>::loads + FakeKind<MaterialFile>::loads +
                      FakeKind<VerticesFormatted>::loads + FakeKind<Tovra::Fbx::SceneRoot>::loads +
                      FakeKind<Tovra::Fbx::FbxVBOMesh>::loads + FakeKind<Tovra::Fbx::FbxAnimation>::loads +
                      FakeKind<Tovra::Fbx::Mesh>::loads + FakeKind<SoundFile>::loads +
                      FakeKind<Tovra::Animation::AnimationRoot>::loads + FakeKind<RawMesh>::loads;
    // The sum over the kinds is zero only if no loader ran at all, and a failing load would count
    // as well.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(CountedResource::live, 0);
}

TEST_F(ResourceHandleTest, DoubleReleaseGivesTheTextureBackOnce) {
    ResourceTexture first, second;
    first.Load(Path("a.png"));
    second.Load(Path("a.png"));
    // The first Release takes the count from 2 to 1 and empties the handle. The repeated call must
    // find nothing to give back, or the count would reach 0 while the second handle still uses the
    // texture.
    first.Release();
    first.Release();
    auto* pool = PoolAt<ResourceTexturePool>(ContextImpl::TexturePool);
    ASSERT_EQ(pool->GetRecordCount(), 1);
    EXPECT_EQ(pool->GetRecord(0)->refCount, 1);
    EXPECT_EQ(first.GetKey(), nullptr);
}

TEST_F(ResourceHandleTest, AtlasExtensionsGoToTheAtlasPoolOnlyInLowerCase) {
    struct Case {
        const char* name;
        bool atlas;
    };
    // The extension is matched with its case and its dot: "ui/pages.XML" and "ui/xml" both go to
    // the texture pool.
    const Case cases[] = {{"ui/pages.xml", true},     {"ui/pages.fatlas", true}, {"ui/pages.XML", false},
                          {"ui/pages.FATLAS", false}, {"ui/pages.png", false},   {"ui/xml", false}};
    for (const Case& c : cases) {
        ResourceTexture texture;
        ASSERT_TRUE(texture.Load(Path(c.name))) << c.name;
        // Exactly one side of the handle may be filled, so the two checks are opposites.
        EXPECT_EQ(texture.GetAtlas().GetAtlas() != nullptr, c.atlas) << c.name;
        EXPECT_EQ(texture.GetTexture() != nullptr, !c.atlas) << c.name;
    }
    // Six cases, two of them atlases, leave four loads for the texture pool.
    EXPECT_EQ(FakeKind<Atlas>::loads, 2);
    EXPECT_EQ(FakeKind<Texture>::loads, 4);
}

TEST_F(ResourceHandleTest, LoadingAnotherPathGivesBackWhatWasHeld) {
    ResourceTexture texture;
    ASSERT_TRUE(texture.Load(Path("ui/pages.fatlas")));
    // Switching from an atlas to a texture has to release the atlas side as well, leaving one live
    // object.
    ASSERT_TRUE(texture.Load(Path("a.png")));
    EXPECT_EQ(texture.GetAtlas().GetAtlas(), nullptr);
    EXPECT_EQ(CountedResource::live, 1);
    // What was held is given back even when the new load fails, so the handle ends up empty
    // instead of keeping "a.png".
    EXPECT_FALSE(texture.Load(Path("bad.png")));
    EXPECT_EQ(CountedResource::live, 0);
    EXPECT_FALSE(texture.Load(Path("bad.png")));
    // One load for "a.png" and two for "bad.png": a failure leaves no record that would answer the
    // second try.
    EXPECT_EQ(FakeKind<Texture>::loads, 3) << "a failed texture is tried again";
}

TEST_F(ResourceHandleTest, PooledMaterialTakesItsPathAndAttachedOneStaysOutOfThePool) {
    ResourceMaterial pooled, other;
    MaterialFile* material = pooled.Load(Aliased("resource", "m/stone.fmat"));
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(pooled.IsPooled());
    EXPECT_EQ(materialFilePath, "$resource/m/stone.fmat");
    // Two handles now share the record, so its count is 2 before the attach below.
    EXPECT_EQ(other.Load(Aliased("resource", "m/stone.fmat")), material);

    // Lives on the stack and belongs to the test. If the pool ever took it over, its destroyer
    // would call delete on a local object.
    CountedResource own("own");
    MaterialFile* ownMaterial = reinterpret_cast<MaterialFile*>(&own);
    EXPECT_EQ(other.Attach(ownMaterial), ownMaterial);
    EXPECT_FALSE(other.IsPooled());
    // After two Loads and one Attach the hook has run once.
    EXPECT_EQ(postLoads, 1);
    auto* pool = PoolAt<ResourceMaterialPool>(ContextImpl::MaterialPool);
    ASSERT_EQ(pool->GetRecordCount(), 1);
    EXPECT_EQ(pool->GetRecord(0)->refCount, 1) << "attaching gave the pooled one back";
    // Has to come before the end of the test: own is declared after the handles and so is
    // destroyed first, which would leave this one holding a dead pointer.
    other.Release();
    EXPECT_EQ(pool->GetRecord(0)->refCount, 1) << "an attached material is never given to the pool";
}

TEST_F(ResourceHandleTest, SoundHandlesPassTheirModeAndGetTheirOwnSound) {
    ResourceSound flat, positional, secondFlat;
    SoundFile* a = flat.Load(Path("sfx/door.wav"), false);
    EXPECT_FALSE(lastSoundPositional);
    SoundFile* b = positional.Load(Path("sfx/door.wav"), true);
    EXPECT_TRUE(lastSoundPositional);
    // The mode is part of what identifies a sound, so one file gives two sounds, and the third
    // handle shares the flat one.
    EXPECT_NE(a, b);
    EXPECT_EQ(secondFlat.Load(Path("sfx/door.wav"), false), a);
    EXPECT_TRUE(positional.IsPooled());
}

TEST_F(ResourceHandleTest, VertexSetsComeFromTheirOwnPoolAndGoBackToIt) {
    ResourceVerticesFormatted byFiles, byObject;
    CountedResource owner("material");
    auto* material = reinterpret_cast<MaterialFile*>(&owner);
    // Both calls name the same mesh, but one is keyed by a material file and the other by a
    // material object, so they go through different pools and give two vertex sets.
    VerticesFormatted* a = byFiles.LoadFiles(Path("m.fmat"), Path("box.stl"));
    VerticesFormatted* b = byObject.LoadWithMaterial(material, Path("box.stl"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_STREQ(byFiles.GetMeshKey()->GetRelative().GetText(), "box.stl");
    byObject.Release();
    byFiles.Release();
    // The one left is owner, the local object that stands for the material; both vertex sets are
    // gone.
    EXPECT_EQ(CountedResource::live, 1);
}

TEST_F(ResourceHandleTest, ModelHandlesShareByKey) {
    ResourceFbx sceneA, sceneB;
    // The order in which the two Loads run is not fixed, and it does not matter: whichever comes
    // second shares the record of the first.
    EXPECT_EQ(sceneA.Load(Path("models/car.fbx")), sceneB.Load(Path("models/car.fbx")));
    ResourceFbxVBOMesh vboA, vboB, vboOther;
    EXPECT_EQ(vboA.Load(Path("m.fmat"), Path("car.fmesh"), 2),
              vboB.Load(Path("m.fmat"), Path("car.fmesh"), 2));
    // Same two files but index 3 instead of 2, so it needs a mesh of its own.
    EXPECT_NE(vboOther.Load(Path("m.fmat"), Path("car.fmesh"), 3), vboA.GetMesh());
    EXPECT_EQ(*vboOther.GetIndexKey(), 3);
    ResourceFbxMesh meshA, meshB;
    EXPECT_EQ(meshA.Load(Path("car.fmesh")), meshB.Load(Path("car.fmesh")));
    ResourceAnimation curvesA, curvesB;
    EXPECT_EQ(curvesA.Load(Path("door.fanim")), curvesB.Load(Path("door.fanim")));
    ResourceRawMesh rawA, rawB;
    // The key is text that names a shape and not a file; the pool shares it like any other path.
    EXPECT_EQ(rawA.Load(Path("<cube>1x1x1")), rawB.Load(Path("<cube>1x1x1")));
    EXPECT_EQ(FakeKind<RawMesh>::loads, 1);
    rawA.Release();
    rawB.Release();
}

TEST_F(ResourceHandleTest, FbxAnimationCreateLogsWhetherOrNotItLoaded) {
    LogCapture log(0);
    ResourceFbxAnimation walk, broken;
    EXPECT_NE(walk.Create(Aliased("project", "anim/walk.fani")), nullptr);
    EXPECT_EQ(broken.Create(Path("anim/bad.fani")), nullptr);
    // The logged text is the relative part without its alias, so "project" does not appear for the
    // first path. The second line is expected although that load returned null.
    const std::vector<std::string> expected = {"ResourceFbxAnimation::Create anim/walk.fani",
                                               "ResourceFbxAnimation::Create anim/bad.fani"};
    EXPECT_EQ(log.lines, expected);
}

}  // namespace
