/*
 * Exercises the pool templates for one, two and three keys through small pools whose loader builds
 * a CountedResource instead of reading a file. The tests call Acquire and Release and judge the
 * result by the number of loads, the records in the pool and the static count of live resources.
 * The fixture zeroes that count before a test and expects zero afterwards. Pools are locals of the
 * test bodies, so their destructors have already deleted what was still held when TearDown looks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Resource/ResourcePool.h"
#include "ResourceTestSupport.h"

using namespace Tovra::Resource;
using ResourceTest::CountedResource;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;

// The header merely declares this static member, and the program needs exactly one definition.
// Test files that include the header share this counter.
int ResourceTest::CountedResource::live = 0;

namespace {

// A text-keyed pool whose loads are counted; keys starting with "bad" fail.
class CountingStringPool : public ResourcePoolString<CountedResource> {
public:
    // Acquire calls this when it finds no record for a key. A null result makes the Acquire fail.
    CountedResource* LoadResource(const String& key) override {
        // Counted before the key is looked at, so failed attempts show up too.
        ++loads;
        // rfind with position 0 can match only at the start: "bad.png" gives 0, while a "bad"
        // further in gives npos and loads normally.
        if (std::string(key.GetText()).rfind("bad", 0) == 0)
            return nullptr;
        return new CountedResource(key.GetText());
    }
    // Tells the pool how to dispose of a resource. It has to match the new in LoadResource.
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
    int loads = 0;
};

class CountingNamePool : public ResourcePoolInternStringKey<CountedResource> {
public:
    CountedResource* LoadResource(const InternString& name, const int32_t& kind) override {
        ++loads;
        // Name and kind both go into the text, for example "Default/1", so a mixed-up argument
        // would be visible.
        return new CountedResource(std::string(name.GetText()) + "/" + std::to_string(kind));
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
    int loads = 0;
};

class CountingNamePairPool : public ResourcePoolInternStringPair<CountedResource> {
public:
    CountedResource* LoadResource(const InternString& a, const InternString& b) override {
        return new CountedResource(std::string(a.GetText()) + "+" + b.GetText());
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
};

class CountingTriplePool : public ResourcePoolTripleKey<CountedResource, int32_t, int32_t, int32_t> {
public:
    // Orders by the first key that differs: for (1,2,3) against (1,2,4) the first two comparisons
    // give 0 and the third decides. All three must take part, or different triples would share a
    // record.
    int CompareKeys(const int32_t& a1, const int32_t& a2, const int32_t& a3, const int32_t& b1,
                    const int32_t& b2, const int32_t& b3) const override {
        if (int c = ComparePoolValues(a1, b1))
            return c;
        if (int c = ComparePoolValues(a2, b2))
            return c;
        return ComparePoolValues(a3, b3);
    }
    // Only the first key can make a triple invalid. Zero is accepted in the other two places.
    bool IsKeyValid(const int32_t& k1) const override { return k1 != 0; }
    CountedResource* LoadResource(const int32_t& a, const int32_t& b, const int32_t& c) override {
        return new CountedResource(std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    Destroyer GetResourceDestroyer() const override { return &DeleteResource; }
};

class ResourcePoolTest : public ::testing::Test {
protected:
    void SetUp() override { CountedResource::live = 0; }
    // A positive count means a resource was left behind, a negative one that something was deleted
    // twice.
    void TearDown() override { EXPECT_EQ(CountedResource::live, 0); }
};

TEST_F(ResourcePoolTest, SharesOneResourcePerKeyAndDeletesOnLastRelease) {
    CountingStringPool pool;
    CountedResource* a = pool.Acquire(String("a"));
    CountedResource* again = pool.Acquire(String("a"));
    CountedResource* b = pool.Acquire(String("b"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    // Three acquires but two keys: the second "a" is served from its record.
    EXPECT_EQ(pool.loads, 2);
    EXPECT_EQ(CountedResource::live, 2);

    // a and again are the same pointer with two references, so it takes two releases to delete it.
    EXPECT_TRUE(pool.Release(a));
    EXPECT_EQ(CountedResource::live, 2) << "the first release leaves the second user's copy";
    EXPECT_TRUE(pool.Release(again));
    EXPECT_EQ(CountedResource::live, 1);
    EXPECT_EQ(pool.GetRecordCount(), 1);
    // The object behind a is gone by now, so the lookup has to work from the address alone.
    EXPECT_FALSE(pool.Release(a)) << "a deleted resource is held by no record";
    EXPECT_TRUE(pool.Release(b));
    EXPECT_EQ(pool.GetRecordCount(), 0);
}

TEST_F(ResourcePoolTest, FailedLoadIsNotCachedAndIsTriedAgain) {
    CountingStringPool pool;
    EXPECT_EQ(pool.Acquire(String("bad.png")), nullptr);
    EXPECT_EQ(pool.Acquire(String("bad.png")), nullptr);
    // Two calls and two loads: the first failure is not remembered, so a file that appears later
    // can still be picked up.
    EXPECT_EQ(pool.loads, 2);
    EXPECT_EQ(pool.GetRecordCount(), 0);
}

TEST_F(ResourcePoolTest, RefusedKeyNeverReachesTheLoader) {
    CountingStringPool pool;
    EXPECT_EQ(pool.Acquire(String("")), nullptr);
    // Zero loads shows that the empty key was turned away before LoadResource.
    EXPECT_EQ(pool.loads, 0);
}

TEST_F(ResourcePoolTest, ReleaseOfAResourceNoRecordHoldsAnswersFalse) {
    CountingStringPool pool;
    CountedResource* held = pool.Acquire(String("held"));
    // Lives on the stack and counts itself in live. If the pool deleted it, its own destructor
    // would run a second time.
    CountedResource stranger("stranger");
    EXPECT_FALSE(pool.Release(&stranger));
    EXPECT_FALSE(pool.Release(nullptr));
    ASSERT_EQ(pool.GetRecordCount(), 1);
    EXPECT_EQ(pool.GetRecord(0)->refCount, 1) << "a refused release changes nothing";
    EXPECT_TRUE(pool.Release(held));
}

TEST_F(ResourcePoolTest, KeyPointersViewTheRecordsOwnCopies) {
    CountingStringPool pool;
    const String* first = nullptr;
    const String* second = nullptr;
    {
        // The caller's key dies at the end of this block. Reading first afterwards works because
        // it points at the record's copy and not at this object.
        String key("textures/a.png");
        pool.Acquire(key, &first);
    }
    pool.Acquire(String("textures/a.png"), &second);
    ASSERT_NE(first, nullptr);
    // A hit hands out the address of the same stored key, not a new copy.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetText(), "textures/a.png");
    // Starts as a non-null pointer, so the null checked below must have been written by the failed
    // Acquire.
    const String* none = first;
    EXPECT_EQ(pool.Acquire(String("bad"), &none), nullptr);
    EXPECT_EQ(none, nullptr) << "a failed acquire points at no key";
    // The results of the two good acquires were not kept, so the resource is fetched from the
    // record and cast back to its type.
    CountedResource* r =
        const_cast<CountedResource*>(static_cast<const CountedResource*>(pool.GetRecord(0)->resource));
    // One release for each acquire that succeeded. The failed one took no reference.
    pool.Release(r);
    pool.Release(r);
}

TEST_F(ResourcePoolTest, DestroyingThePoolDeletesEveryCachedResource) {
    {
        CountingStringPool pool;
        // "a" comes twice, which makes three resources. The pool's destructor has to delete that
        // one once, even though its reference count is 2.
        for (const char* key : {"c", "a", "b", "a"})
            pool.Acquire(String(key));
        EXPECT_EQ(CountedResource::live, 3);
    }
    EXPECT_EQ(CountedResource::live, 0);
}

TEST_F(ResourcePoolTest, RecordsStaySortedAndFoundWhateverTheInsertionOrder) {
    CountingStringPool pool;
    // Ten different keys in no order. "a" and "A" are separate, and the last but one starts with
    // byte 0xC3.
    const char* keys[] = {"m", "c", "x", "a", "q", "b", "z", "d", "\xC3\xA9", "A"};
    for (const char* key : keys)
        pool.Acquire(String(key));
    for (int i = 1; i < pool.GetRecordCount(); ++i) {
        const String* prev = static_cast<const String*>(pool.GetRecord(i - 1)->keys.key[0]);
        const String* next = static_cast<const String*>(pool.GetRecord(i)->keys.key[0]);
        // Strictly less, so the check rules out duplicates as well as wrong order.
        EXPECT_LT(ComparePoolTexts(prev->GetText(), next->GetText()), 0);
    }
    // 0xC3 is 195 as an unsigned byte and sorts after 'z' (122). As a signed char it would be -61
    // and come first.
    EXPECT_STREQ(
        static_cast<const String*>(pool.GetRecord(pool.GetRecordCount() - 1)->keys.key[0])->GetText(),
        "\xC3\xA9")
        << "bytes compare unsigned";
    for (const char* key : keys)
        pool.Acquire(String(key));
    // The second pass found all ten keys, so no load was added and each record now has two
    // references.
    EXPECT_EQ(pool.loads, 10);
    // Two releases empty the front record and remove it, so the loop moves on to the next and
    // ends.
    while (pool.GetRecordCount() > 0) {
        auto* r = static_cast<CountedResource*>(pool.GetRecord(0)->resource);
        pool.Release(r);
        pool.Release(r);
    }
}

TEST_F(ResourcePoolTest, ReleaseInAnyOrderDeletesOnlyItsOwnRecord) {
    CountingStringPool pool;
    std::vector<CountedResource*> made;
    // 37 is odd and so has no common factor with 64, which makes the 64 products distinct modulo
    // 64: 0, 37, 10, 47 and so on. The keys are unique and arrive scrambled.
    for (int i = 0; i < 64; ++i)
        made.push_back(pool.Acquire(String(std::to_string((i * 37) % 64).c_str())));
    // Every other one, from the middle outwards: each release must find its own record.
    for (int step = 0; step < 32; ++step) {
        // Gives 32, 30, 34, 28 and so on up to 62 and down to 0: the 32 even indexes, alternating
        // around the middle.
        const int i = (step % 2 == 0) ? 32 + step : 31 - step;
        CountedResource* gone = made[size_t((i + 64) % 64)];
        if (!gone)
            continue;
        EXPECT_NE(pool.FindRecord(gone), nullptr);
        EXPECT_TRUE(pool.Release(gone));
        EXPECT_EQ(pool.FindRecord(gone), nullptr);
        // Marks the entry as released, so the loops below skip a pointer whose object is gone.
        made[size_t((i + 64) % 64)] = nullptr;
    }
    int left = 0;
    for (CountedResource* r : made) {
        if (!r)
            continue;
        ++left;
        const auto* record = pool.FindRecord(r);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resource, r);
        // Takes a second reference through the record's own key. The Release that follows returns
        // it, leaving the count at one for the final loop.
        EXPECT_EQ(pool.Acquire(*static_cast<const String*>(record->keys.key[0])), r) << "still cached";
        pool.Release(r);
    }
    EXPECT_EQ(pool.GetRecordCount(), left);
    EXPECT_EQ(CountedResource::live, left);
    // Still the initial 64: the acquires in the loop above were all hits.
    EXPECT_EQ(pool.loads, 64);
    for (CountedResource* r : made) {
        if (r) {
            EXPECT_TRUE(pool.Release(r));
        }
    }
    EXPECT_EQ(pool.GetRecordCount(), 0);
}

TEST_F(ResourcePoolTest, NamePoolKeysByNameIdentityThenKind) {
    CountingNamePool pool;
    InternString name("Default");
    CountedResource* vertex = pool.Acquire(name, 0);
    CountedResource* pixel = pool.Acquire(InternString("Default"), 1);
    EXPECT_NE(vertex, pixel);
    // An InternString built anew from the same text finds the record made with the first one.
    EXPECT_EQ(pool.Acquire(InternString("Default"), 0), vertex);
    EXPECT_EQ(pool.loads, 2);
    EXPECT_EQ(pool.Key1ToText(name), String("Default"));
    EXPECT_EQ(pool.Key2ToText(-7), String("-7"));
    // Kinds at the ends of the int range must not wrap around when compared.
    CountedResource* low = pool.Acquire(name, INT32_MIN);
    // Ordering by subtraction would fail here: INT32_MIN minus INT32_MAX wraps to 1 in 32 bits,
    // which would place the lowest kind above the highest.
    CountedResource* high = pool.Acquire(name, INT32_MAX);
    EXPECT_EQ(pool.Acquire(name, INT32_MIN), low);
    EXPECT_EQ(pool.Acquire(name, INT32_MAX), high);
    // Kinds 0, 1 and the two extremes make four loads. The repeated acquires add none.
    EXPECT_EQ(pool.loads, 4);
}

TEST_F(ResourcePoolTest, NamePairPoolKeepsEachPairApart) {
    CountingNamePairPool pool;
    CountedResource* a = pool.Acquire(InternString("2DScreen"), InternString("2DTexture"));
    // Shares the first name, and its second name begins with the other pair's second name, so a
    // match on a prefix would be caught.
    CountedResource* b = pool.Acquire(InternString("2DScreen"), InternString("2DTextureSimple"));
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Acquire(InternString("2DScreen"), InternString("2DTexture")), a);
    EXPECT_EQ(b->key, "2DScreen+2DTextureSimple");
}

TEST_F(ResourcePoolTest, TripleKeyPoolUsesAllThreeKeys) {
    CountingTriplePool pool;
    const int32_t* k3 = nullptr;
    // The optional pointers after the keys receive the stored keys. Here only the third is asked
    // for.
    CountedResource* a = pool.Acquire(1, 2, 3, nullptr, nullptr, &k3);
    ASSERT_NE(k3, nullptr);
    EXPECT_EQ(*k3, 3);
    EXPECT_NE(pool.Acquire(1, 2, 4), a);
    EXPECT_EQ(pool.Acquire(1, 2, 3), a);
    EXPECT_EQ(pool.Acquire(0, 2, 3), nullptr) << "an invalid first key is refused";
    // Records for (1,2,3) and (1,2,4). The refused triple added nothing.
    EXPECT_EQ(pool.GetRecordCount(), 2);
}

}  // namespace
