#include "Component/ComponentTestSupport.h"
#include "Component/Linkable.h"
#include "Component/TypeComponent.h"
#include "foundation/FileServices.h"
#include "foundation/InternString.h"
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Tovra::Component;
using namespace ComponentTest;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::FileIO::Archive;
using Tovra::FileIO::MemFile;

namespace {

// Stands in for the component base: an id holder that answers IsKindOf and may carry a Name.
class FakeComponent : public Linkable<FakeComponent> {
public:
    explicit FakeComponent(const char* componentName = nullptr) : name(componentName) {}
    bool IsKindOf(InternString className) const {
        return className == InternString("ComponentBase") ||
               (name != nullptr && className == InternString("ComponentArchivable"));
    }
    const char* name;
};

void ComponentNameText(FakeComponent& object, String& out) {
    out.AssignText(object.name);
}

using FakeLink = Link<FakeComponent>;
using Manager = LinkableManager<FakeComponent>;

// Ids far from the clock-based ones that fresh ids take.
uint64_t TestId(uint64_t n) {
    return 0x00000001'00000000ull * 7 + n;
}

bool LoadId(Linkable<FakeComponent>& object, uint64_t stored, uint64_t offset) {
    MemFile file;
    Fill(file, RecordBuilder().U64(stored).bytes);
    Archive ar(&file);
    ar.SetIdOffset(static_cast<int64_t>(offset));
    return object.Load(ar);
}

bool LoadLink(FakeLink& link, uint64_t stored, uint64_t offset = 0) {
    MemFile file;
    Fill(file, RecordBuilder().U64(stored).bytes);
    Archive ar(&file);
    ar.SetIdOffset(static_cast<int64_t>(offset));
    return link.Load(ar);
}

}  // namespace

TEST(LinkTest, WaitingLinksBindWhenTheTargetRegisters) {
    const uint64_t id = TestId(1);
    FakeLink first, second;
    ASSERT_TRUE(LoadLink(first, id));
    ASSERT_TRUE(LoadLink(second, id));
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(Manager::Instance().CountWaitingLinks(id), 2);  // one record for both

    FakeComponent target;
    ASSERT_TRUE(LoadId(target, id, 0));
    EXPECT_EQ(first.target, &target);
    EXPECT_EQ(second.Get(), &target);
    EXPECT_EQ(target.linkManager.GetCount(), 2);
    EXPECT_EQ(Manager::Instance().CountWaitingLinks(id), 0);
}

TEST(LinkTest, DestroyingTheTargetEmptiesItsLinks) {
    FakeLink link;
    {
        FakeComponent target;
        target.AssignNewId();
        link.Set(&target);
        EXPECT_EQ(link.id, target.id);
        EXPECT_EQ(link.Get(), &target);
    }
    EXPECT_EQ(link.id, 0u);
    EXPECT_EQ(link.Get(), nullptr);
}

TEST(LinkTest, LinkFoundByLookupIsBoundAndEmptiedWhenTheTargetDies) {
    FakeLink link;
    auto target = std::make_unique<FakeComponent>();
    target->AssignNewId();
    link.id = target->id;  // an id set without binding, as a copied record leaves it
    EXPECT_EQ(link.Get(), target.get());
    EXPECT_TRUE(target->linkManager.Contains(&link));
    target.reset();
    EXPECT_EQ(link.target, nullptr);
    EXPECT_EQ(link.Get(), nullptr);
}

TEST(LinkTest, DestroyedLinksLeaveTheirTargetAndTheWaitingTable) {
    FakeComponent target;
    target.AssignNewId();
    {
        FakeLink cleared;
        cleared.Set(&target);
        cleared.Set(nullptr);
        EXPECT_EQ(cleared.id, 0u);
        EXPECT_EQ(target.linkManager.GetCount(), 0);
        FakeLink bound;
        bound.Set(&target);
        EXPECT_EQ(target.linkManager.GetCount(), 1);
        FakeLink waiting;
        LoadLink(waiting, TestId(2));
        EXPECT_EQ(Manager::Instance().CountWaitingLinks(TestId(2)), 1);
    }
    EXPECT_EQ(target.linkManager.GetCount(), 0);
    EXPECT_EQ(Manager::Instance().CountWaitingLinks(TestId(2)), 0);
}

TEST(LinkTest, LoadsWithFreshIdsNeverCollide) {
    const uint64_t stored = TestId(10);
    const uint64_t offset = 1000;
    FakeComponent original;
    ASSERT_TRUE(LoadId(original, stored, 0));
    FakeComponent taken;
    ASSERT_TRUE(LoadId(taken, stored + offset, 0));  // the sum is registered already

    FakeComponent copy;
    ASSERT_TRUE(LoadId(copy, stored, offset));
    EXPECT_NE(copy.id, stored);
    EXPECT_NE(copy.id, stored + offset);
    EXPECT_EQ(Manager::Instance().Find(copy.id), &copy);

    FakeComponent otherCopy;
    ASSERT_TRUE(LoadId(otherCopy, stored + 1, offset));
    EXPECT_EQ(otherCopy.id, stored + 1 + offset);  // a free sum is kept
}

// A plain load of an id another live object holds: the loaded object gets a fresh id, the holder
// keeps its own, and a free stored id is kept.
TEST(LinkTest, APlainLoadOfAHeldIdGivesAFreshOne) {
    const uint64_t id = TestId(20);
    FakeComponent holder;
    ASSERT_TRUE(LoadId(holder, id, 0));
    EXPECT_EQ(holder.id, id);
    FakeComponent loaded;
    ASSERT_TRUE(LoadId(loaded, id, 0));
    EXPECT_NE(loaded.id, id);
    EXPECT_NE(loaded.id, 0u);
    EXPECT_EQ(Manager::Instance().Find(id), &holder);
    EXPECT_EQ(Manager::Instance().Find(loaded.id), &loaded);
    // Loading its own id again changes nothing.
    const uint64_t own = loaded.id;
    ASSERT_TRUE(LoadId(loaded, own, 0));
    EXPECT_EQ(loaded.id, own);
}

// Ids made of the clock's second and a counter repeat those of a file that another process wrote in
// the same second: a fresh id is never one that an object holds or a link waits for.
TEST(LinkTest, FreshIdsSkipHeldAndAwaitedIds) {
    // The ids the counter makes next, in this second and the two after it.
    const uint64_t now = static_cast<uint64_t>(time(nullptr)) & 0xFFFFFFFFu;
    const uint32_t next = Tovra::FileIO::UniqueIdCounter() + 1;
    std::set<uint64_t> taken;
    std::vector<std::unique_ptr<FakeComponent>> holders;
    std::vector<std::unique_ptr<FakeLink>> waiting;
    for (uint64_t second = now; second < now + 3; ++second) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint64_t id = (second << 32) | (next + k);
            taken.insert(id);
            if (k % 2 == 0) {
                holders.push_back(std::make_unique<FakeComponent>());
                ASSERT_TRUE(Manager::Instance().SetId(holders.back().get(), id));
            } else {
                waiting.push_back(std::make_unique<FakeLink>());
                ASSERT_TRUE(LoadLink(*waiting.back(), id));
            }
        }
    }
    FakeComponent fresh;
    fresh.AssignNewId();
    EXPECT_EQ(taken.count(fresh.id), 0u) << fresh.id;
    EXPECT_EQ(Manager::Instance().Find(fresh.id), &fresh);
    FakeComponent loaded;  // stored under an id the first holder has
    ASSERT_TRUE(LoadId(loaded, holders.front()->id, 0));
    EXPECT_EQ(taken.count(loaded.id), 0u) << loaded.id;
    for (const auto& link : waiting) {
        EXPECT_EQ(link->Get(), nullptr);
        EXPECT_EQ(Manager::Instance().CountWaitingLinks(link->id), 1);
    }
}

// One load's records in file order: a link and a component value naming x before the object stored
// as x, a value naming z before the object stored as z, the object x, a link and a value naming x
// after it, a link to y (an object outside the load), the object z. The program's own objects hold
// x (the sum with a copy's offset) and y. The load's x gets a fresh id; everything of the load that
// names x follows it, the program's objects and links stay as they were, z keeps its id.
TEST(LinkTest, ALoadsLinksAndValuesFollowItsOwnObjectWhereverItsIdWent) {
    for (const uint64_t offset : {uint64_t{0}, uint64_t{1000}}) {
        SCOPED_TRACE(offset);
        const uint64_t x = TestId(60), y = TestId(61), z = TestId(62);
        FakeComponent liveX, liveY;
        ASSERT_TRUE(Manager::Instance().SetId(&liveX, x + offset));
        ASSERT_TRUE(Manager::Instance().SetId(&liveY, y));
        FakeLink liveLink;
        liveLink.Set(&liveX);

        MemFile file;
        Fill(file, RecordBuilder().U64(x).U64(x).U64(x).U64(z).U64(x).U64(x).U64(x).U64(y).U64(z).bytes);
        Archive ar(&file);
        ar.SetIdOffset(static_cast<int64_t>(offset));
        FakeLink before, after, outside;
        TypeComponent<FakeComponent> valueBefore, valueAfter, valueZ;
        FakeComponent loadedX, loadedZ;
        ASSERT_TRUE(before.Load(ar));
        {
            FakeLink gone;  // waits, then is destroyed before its object is read
            ASSERT_TRUE(gone.Load(ar));
        }
        ASSERT_TRUE(valueBefore.Load(ar));
        ASSERT_TRUE(valueZ.Load(ar));
        ASSERT_TRUE(loadedX.Load(ar));
        ASSERT_TRUE(after.Load(ar));
        ASSERT_TRUE(valueAfter.Load(ar));
        ASSERT_TRUE(outside.Load(ar));
        ASSERT_TRUE(loadedZ.Load(ar));

        EXPECT_EQ(liveX.id, x + offset);
        EXPECT_NE(loadedX.id, x + offset);
        EXPECT_NE(loadedX.id, 0u);
        EXPECT_EQ(Manager::Instance().Find(liveX.id), &liveX);
        EXPECT_EQ(Manager::Instance().Find(loadedX.id), &loadedX);
        for (FakeLink* link : {&before, &after}) {
            EXPECT_EQ(link->target, &loadedX);
            EXPECT_EQ(link->id, loadedX.id);
        }
        EXPECT_EQ(loadedX.linkManager.GetCount(), 2);
        EXPECT_EQ(valueBefore.id, loadedX.id);
        EXPECT_EQ(valueAfter.id, loadedX.id);
        EXPECT_EQ(liveLink.Get(), &liveX);
        EXPECT_EQ(liveX.linkManager.GetCount(), 1);
        EXPECT_EQ(loadedZ.id, z + offset);
        EXPECT_EQ(valueZ.id, z + offset);
        // Outside the load a link takes the stored id plus the offset, a value the stored id.
        EXPECT_EQ(outside.id, y + offset);
        EXPECT_EQ(outside.Get(), offset == 0 ? &liveY : nullptr);

        // The remap holds for its own load only: another load naming x finds the program's x.
        if (offset == 0) {
            FakeLink other;
            ASSERT_TRUE(LoadLink(other, x));
            EXPECT_EQ(other.Get(), &liveX);
        }
    }
}

// Three objects registered under one id, taken away one at a time in every order, or one of them
// re-keyed: the newest of those left is found, and each removal takes only its own record.
TEST(LinkTest, EqualIdsAnswerTheNewestLeftWhicheverGoesFirst) {
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        for (bool rekey : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << order[0] << order[1] << order[2] << (rekey ? " re-keyed" : ""));
            const uint64_t id = TestId(25);
            const uint64_t elsewhere = TestId(26);
            const int before = Manager::Instance().GetCount();
            std::unique_ptr<FakeComponent> objects[3];
            for (auto& object : objects) {
                object = std::make_unique<FakeComponent>();
                ASSERT_TRUE(Manager::Instance().SetId(object.get(), id));
            }
            EXPECT_EQ(Manager::Instance().GetCount(), before + 3);
            bool left[3] = {true, true, true};
            for (int step = 0; step < 3; ++step) {
                const int gone = order[step];
                if (rekey) {
                    ASSERT_TRUE(Manager::Instance().SetId(objects[gone].get(), elsewhere));
                    EXPECT_EQ(Manager::Instance().Find(elsewhere), objects[gone].get());
                }
                objects[gone].reset();
                left[gone] = false;
                EXPECT_EQ(Manager::Instance().GetCount(), before + 2 - step);
                FakeComponent* newest = nullptr;
                for (int i = 0; i < 3; ++i) {
                    if (left[i]) {
                        newest = objects[i].get();
                    }
                }
                EXPECT_EQ(Manager::Instance().Find(id), newest);
                EXPECT_EQ(Manager::Instance().Find(elsewhere), nullptr);
            }
            // A record is removed once: the id is free again.
            FakeComponent stranger;
            EXPECT_FALSE(Manager::Instance().RemoveRecord(id, &stranger));
        }
    }
}

TEST(LinkTest, RekeyingMovesTheObjectsRecord) {
    FakeComponent object;
    object.AssignNewId();
    const uint64_t fresh = object.id;
    object.AssignNewId();  // an object with an id keeps it
    EXPECT_EQ(object.id, fresh);
    ASSERT_TRUE(LoadId(object, TestId(30), 0));
    EXPECT_EQ(Manager::Instance().Find(fresh), nullptr);
    EXPECT_EQ(Manager::Instance().Find(TestId(30)), &object);
    EXPECT_FALSE(Manager::Instance().SetId(&object, 0));
    EXPECT_EQ(object.id, TestId(30));
}

TEST(LinkTest, LinkLoadAddsTheOffsetWithoutReplacingIt) {
    FakeComponent target;
    ASSERT_TRUE(LoadId(target, TestId(40) + 5, 0));
    FakeLink link;
    ASSERT_TRUE(LoadLink(link, TestId(40), 5));
    EXPECT_EQ(link.target, &target);
    FakeLink cut;
    MemFile file;
    Fill(file, Bytes{1, 2, 3});
    Archive ar(&file);
    EXPECT_FALSE(cut.Load(ar));
    EXPECT_EQ(cut.id, 0u);
}

// A link stored as 0 is empty whatever the load's offset: it leaves what it named before, waits for
// nothing, and an object that later takes the offset's id is not bound to it.
TEST(LinkTest, ALinkStoredAsZeroStaysEmptyWithAndWithoutAnOffset) {
    for (const uint64_t offset : {uint64_t{0}, TestId(70)}) {
        SCOPED_TRACE(offset);
        FakeComponent before;
        before.AssignNewId();
        FakeLink link;
        link.Set(&before);
        const int waitingIds = Manager::Instance().GetWaitingIdCount();
        ASSERT_TRUE(LoadLink(link, 0, offset));
        EXPECT_EQ(link.id, 0u);
        EXPECT_EQ(link.target, nullptr);
        EXPECT_EQ(before.linkManager.GetCount(), 0);
        EXPECT_EQ(Manager::Instance().GetWaitingIdCount(), waitingIds);
        if (offset != 0) {
            EXPECT_EQ(Manager::Instance().CountWaitingLinks(offset), 0);
            FakeComponent atOffset;
            ASSERT_TRUE(LoadId(atOffset, offset, 0));
            EXPECT_EQ(link.target, nullptr);
            EXPECT_EQ(atOffset.linkManager.GetCount(), 0);
        }
        EXPECT_EQ(link.Get(), nullptr);
    }
}

TEST(LinkTest, ComponentReferenceTexts) {
    FakeComponent cube("Cube");
    ASSERT_TRUE(LoadId(cube, 5, 0));
    FakeComponent plain;
    ASSERT_TRUE(LoadId(plain, TestId(50), 0));

    TypeComponent<FakeComponent> value;
    EXPECT_EQ(value.typeId, 22);
    String text;
    value.id = 5;
    value.ToString(text);
    EXPECT_STREQ(text.GetText(), "Cube(5)");
    value.id = TestId(50);
    value.ToString(text);
    EXPECT_EQ(std::string(text.GetText()), std::to_string(TestId(50)));
    value.id = 0;
    value.ToString(text);
    EXPECT_STREQ(text.GetText(), "0 - unknown");
    value.id = TestId(51);
    value.ToString(text);
    EXPECT_STREQ(text.GetText(), "0 - unknown");

    struct Case {
        const char* text;
        uint64_t id;
    } cases[] = {{"Cube(12345)", 12345}, {"777", 777}, {"My (box)(42)", 0}, {"(9)", 9}, {"none", 0}, {"", 0}};
    for (const Case& c : cases) {
        value.id = 1;
        value.FromString(c.text);
        EXPECT_EQ(value.id, c.id) << c.text;
    }
}

TEST(LinkTest, ComponentReferenceIsEightBytesAndClones) {
    TypeComponent<FakeComponent> value;
    value.id = 0x0102030405060708ull;
    value.classFilter = InternString("Container");
    EXPECT_EQ(SaveValue(value), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(value.GetValueSize(), 8);
    std::unique_ptr<TypeBase> copy(value.Clone());
    auto* clone = dynamic_cast<TypeComponent<FakeComponent>*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->id, value.id);
    EXPECT_EQ(clone->classFilter, value.classFilter);
    EXPECT_TRUE(clone->Equals(value));
    std::unique_ptr<TypeBase> created(TypeBase::CreateByTypeId(22));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->typeId, 22);
}

TEST(LinkTest, FindComponentByIdOfZeroIsNull) {
    EXPECT_EQ(FindComponentById(0), nullptr);
    EXPECT_EQ(Manager::Instance().Find(0), nullptr);
}
