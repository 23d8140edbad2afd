/*
 * Exercises the pools keyed by paths, alone or joined with a second path, an object pointer or an
 * index, and then the sound pool. The small pools below supply a loader and a destroyer; Acquire
 * compares keys and calls the loader when no record matches. The tests tell sharing from a new
 * load by comparing pointers and counting loads. None of them gives a resource back by hand: each
 * pool is local and frees what it holds when it goes out of scope, before TearDown counts the live
 * objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Resource/ResourcePoolFile.h"
#include "Resource/ResourceSoundPool.h"
#include "ResourceTestSupport.h"

using namespace Tovra::Resource;
using ResourceTest::CountedResource;
using Tovra::BasicType::InternString;
using Tovra::FileIO::Path;

namespace {

// Makes a path under a named folder, whose key text reads "$alias/relative".
Path PoolFileAliased(const char* alias, const char* relative) {
    Path path;
    path.SetAliased(InternString(alias), relative);
    return path;
}

// Its load count rises on each miss, so a shared resource shows as a count that stays put.
class CountingFilePool : public ResourcePoolFile<CountedResource> {
public:
    CountedResource* LoadResource(const Path& path) override {
        ++loads;
        return new CountedResource(path.ToAliasText().GetText());
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
    int loads = 0;
};

class CountingFilePairPool : public ResourcePoolFilePair<CountedResource> {
public:
    CountedResource* LoadResource(const Path& a, const Path& b) override {
        // The first text is wrapped in a std::string so that + joins the texts; two plain char
        // pointers cannot be added.
        return new CountedResource(std::string(a.GetRelative().GetText()) + "|" + b.GetRelative().GetText());
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
};

// Has no content because the pool compares the pointer alone; two separate objects are two keys.
struct Owner {};

class CountingFileKeyPool : public ResourcePoolFileKey<CountedResource, Owner*> {
public:
    // The key type is Owner*, so the override takes a const reference to the pointer itself. The
    // loader ignores it, as telling owners apart is the pool's work.
    CountedResource* LoadResource(const Path& a, Owner* const&) override {
        return new CountedResource(a.GetRelative().GetText());
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
};

class CountingFilePairKeyPool : public ResourcePoolFilePairKey<CountedResource> {
public:
    CountedResource* LoadResource(const Path& a, const Path&, const int32_t&) override {
        return new CountedResource(a.GetRelative().GetText());
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
};

// Live objects are counted in a static, so the count starts from zero for each test.
class ResourcePoolFileTest : public ::testing::Test {
protected:
    void SetUp() override { CountedResource::live = 0; }
    void TearDown() override { EXPECT_EQ(CountedResource::live, 0); }
};

TEST_F(ResourcePoolFileTest, SameRelativeTextUnderAnotherAliasIsAnotherResource) {
    CountingFilePool pool;
    CountedResource* project = pool.Acquire(PoolFileAliased("project", "textures/a.png"));
    CountedResource* engine = pool.Acquire(PoolFileAliased("enginedata", "textures/a.png"));
    CountedResource* plain = pool.Acquire(Path("textures/a.png"));
    EXPECT_NE(project, engine);
    EXPECT_NE(project, plain);
    EXPECT_NE(engine, plain);
    EXPECT_EQ(pool.Acquire(PoolFileAliased("project", "textures/a.png")), project);
    // Four calls but three loads: the last one repeats the "project" key and finds its record.
    EXPECT_EQ(pool.loads, 3);
    EXPECT_EQ(project->key, "$project/textures/a.png");
    EXPECT_EQ(engine->key, "$enginedata/textures/a.png");
}

TEST_F(ResourcePoolFileTest, PathsUnderDifferentBasesAreDifferentKeys) {
    CountingFilePool pool;
    Path modelsA("/data/a/models");
    Path modelsB("/data/b/models");
    Path sameAsA("/data/a/models");
    Path underA, underB, underSame;
    underA.SetRelativeToPath(&modelsA, "skin.png");
    underB.SetRelativeToPath(&modelsB, "skin.png");
    // Has the same text as modelsA but is another object, which shows whether bases are compared
    // by text or by address.
    underSame.SetRelativeToPath(&sameAsA, "skin.png");
    CountedResource* a = pool.Acquire(underA);
    EXPECT_NE(pool.Acquire(underB), a);
    EXPECT_EQ(pool.Acquire(underSame), a) << "bases compare by their full text, not their address";
    EXPECT_EQ(pool.loads, 2);
}

TEST_F(ResourcePoolFileTest, KeyOutlivesTheBasePathItWasMadeWith) {
    CountingFilePool pool;
    const Path* held = nullptr;
    CountedResource* first = nullptr;
    {
        // The base path is destroyed at the end of this block, while the pool keeps the key. A key
        // that only pointed at its base would dangle after that.
        auto folder = std::make_unique<Path>("/data/models");
        Path texture;
        texture.SetRelativeToPath(folder.get(), "wood.png");
        // The second argument receives a pointer to the key the pool holds, so it can be examined
        // once the caller's own paths are gone.
        first = pool.Acquire(texture, &held);
    }
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->GetFullPath().GetText(), "/data/models/wood.png");
    Path folder("/data/models");
    Path again;
    again.SetRelativeToPath(&folder, "wood.png");
    // A newly built base with equal text finds the old record, so the load count stays at 1.
    EXPECT_EQ(pool.Acquire(again), first);
    EXPECT_EQ(pool.loads, 1);
}

TEST_F(ResourcePoolFileTest, EmptyRelativeTextIsRefusedAndKeyTextShowsTheAlias) {
    CountingFilePool pool;
    // Refused before the loader is called, so the load count stays at 0.
    EXPECT_EQ(pool.Acquire(PoolFileAliased("project", "")), nullptr);
    EXPECT_EQ(pool.loads, 0);
    EXPECT_STREQ(pool.Key1ToText(PoolFileAliased("project", "m/a.fmat")).GetText(), "$project/m/a.fmat");
}

TEST_F(ResourcePoolFileTest, PairAndObjectAndTripleKeysEachTakePart) {
    CountingFilePairPool pairs;
    CountedResource* ab = pairs.Acquire(Path("m.fmat"), Path("a.stl"));
    // Each part of the key is changed in turn while the others stay the same, and the first key is
    // asked for again to show that its record still answers.
    EXPECT_NE(pairs.Acquire(Path("m.fmat"), Path("b.stl")), ab);
    EXPECT_EQ(pairs.Acquire(Path("m.fmat"), Path("a.stl")), ab);
    EXPECT_NE(pairs.Acquire(Path("m.fmat"), PoolFileAliased("project", "a.stl")), ab)
        << "the second Path's alias counts";

    CountingFileKeyPool byOwner;
    Owner first, second;
    CountedResource* one = byOwner.Acquire(Path("a.stl"), &first);
    EXPECT_NE(byOwner.Acquire(Path("a.stl"), &second), one);
    EXPECT_EQ(byOwner.Acquire(Path("a.stl"), &first), one);
    // An object key has no text of its own, so it is shown as whether the pointer is set.
    EXPECT_STREQ(byOwner.Key2ToText(&first).GetText(), "true");
    EXPECT_STREQ(byOwner.Key2ToText(nullptr).GetText(), "false");

    CountingFilePairKeyPool triples;
    CountedResource* zero = triples.Acquire(Path("m.fmat"), Path("a.fmesh"), 0);
    EXPECT_NE(triples.Acquire(Path("m.fmat"), Path("a.fmesh"), 1), zero);
    EXPECT_EQ(triples.Acquire(Path("m.fmat"), Path("a.fmesh"), 0), zero);
    EXPECT_NE(triples.Acquire(PoolFileAliased("resource", "m.fmat"), Path("a.fmesh"), 0), zero);
}

// Stands in for the sound kind: the pool never looks inside what the loader makes.
struct FakeSound : CountedResource {
    FakeSound(std::string key, bool positional) : CountedResource(std::move(key)), positional(positional) {}
    bool positional;
};
int soundLoads = 0;
// Keeps the mode inside the fake, so the test can read back what the pool passed on.
SoundFile* LoadFakeSound(const Path& path, bool positional) {
    ++soundLoads;
    return reinterpret_cast<SoundFile*>(new FakeSound(path.GetRelative().GetText(), positional));
}
// Casts back to the type that was created, so that delete runs the right destructor and the live
// count goes down.
void DeleteFakeSound(SoundFile* sound) {
    delete reinterpret_cast<FakeSound*>(sound);
}

TEST_F(ResourcePoolFileTest, SoundPoolKeepsPositionalAndFlatSoundsApart) {
    ResourceSoundPool::kind.Install(&LoadFakeSound, &DeleteFakeSound);
    soundLoads = 0;
    {
        // The inner block ends the pool's life before the kind is cleared below, so its destroyer
        // is still installed when the two sounds are freed.
        ResourceSoundPool pool;
        pool.positional = false;
        SoundFile* flat = pool.Acquire(Path("sfx/door.wav"));
        // The mode is set on the pool and not passed to Acquire, so it has to be set before each
        // call that needs another one.
        pool.positional = true;
        SoundFile* positional = pool.Acquire(Path("sfx/door.wav"));
        ASSERT_NE(flat, nullptr);
        ASSERT_NE(positional, flat);
        EXPECT_TRUE(reinterpret_cast<FakeSound*>(positional)->positional);
        EXPECT_FALSE(reinterpret_cast<FakeSound*>(flat)->positional);
        EXPECT_EQ(pool.Acquire(Path("sfx/door.wav")), positional);
        pool.positional = false;
        EXPECT_EQ(pool.Acquire(Path("sfx/door.wav")), flat);
        // Four calls, two loads: one for each mode, and switching the mode back finds the earlier
        // sound again.
        EXPECT_EQ(soundLoads, 2);
    }
    ResourceSoundPool::kind.Install(nullptr, nullptr);
}

}  // namespace
