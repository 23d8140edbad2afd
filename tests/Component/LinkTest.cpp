#include "Component/ComponentTestSupport.h"
#include "Component/Linkable.h"
#include "Component/TypeComponent.h"
#include "foundation/InternString.h"
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

TEST(LinkTest, PlainLoadsKeepDuplicatesAndEachObjectRemovesItsOwnRecord) {
    const uint64_t id = TestId(20);
    const int before = Manager::Instance().GetCount();
    auto first = std::make_unique<FakeComponent>();
    FakeComponent second;
    ASSERT_TRUE(LoadId(*first, id, 0));
    ASSERT_TRUE(LoadId(second, id, 0));
    EXPECT_EQ(Manager::Instance().GetCount(), before + 2);
    first.reset();
    EXPECT_EQ(Manager::Instance().GetCount(), before + 1);
    EXPECT_EQ(Manager::Instance().Find(id), &second);
}

// Three objects under one id, taken away one at a time in every order, or one of them re-keyed: the
// newest of those left is found, and each removal takes only its own record.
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
                ASSERT_TRUE(LoadId(*object, id, 0));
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
