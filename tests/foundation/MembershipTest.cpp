#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CallbackList.h"
#include "foundation/CallbackSet.h"
#include "foundation/Membership.h"

using namespace Tovra::DataCollection;

namespace {
struct Joiner {
    explicit Joiner(char name = '?') : member(this), name(name) {}
    uint64_t CreationNumber() const { return made; }
    Member<Joiner> member;
    char name;
    const uint64_t made = NextCreationNumber();
};
// Joins as a Joiner through a joining side of its own, further into the object.
struct WideJoiner : Joiner {
    WideJoiner() : wide(this) {}
    char padding[40] = {};
    Member<Joiner> wide;
};
}  // namespace

TEST(MembershipTest, JoinAndLeaveReportOnce) {
    Membership<Joiner> group;
    Joiner j;
    EXPECT_FALSE(j.member.Leave());  // never joined
    EXPECT_TRUE(j.member.Join(&group));
    EXPECT_FALSE(j.member.Join(&group));
    EXPECT_EQ(group.members.GetCount(), 1);
    EXPECT_TRUE(j.member.Leave());
    EXPECT_FALSE(j.member.Leave());
    EXPECT_EQ(group.members.GetCount(), 0);
    EXPECT_EQ(j.member.membership, nullptr);
}

TEST(MembershipTest, JoiningAnotherLeavesTheFirstAndDestructionLeaves) {
    Membership<Joiner> first, second;
    {
        Joiner j;
        Joiner k;
        j.member.Join(&first);
        k.member.Join(&first);
        EXPECT_EQ(first.members.GetCount(), 2);
        EXPECT_TRUE(j.member.Join(&second));
        EXPECT_EQ(first.members.GetCount(), 1);
        EXPECT_EQ(first.members[0], &k);
        EXPECT_EQ(second.members[0], &j);
    }
    EXPECT_EQ(first.members.GetCount(), 0);
    EXPECT_EQ(second.members.GetCount(), 0);
}

// The list keeps the order in which its members were made, whatever order they join in and wherever
// they lie: the joiners here are made from the highest address down, so that the address order is
// the other way round. A pass steps them in the same order.
TEST(MembershipTest, MembersKeepTheOrderTheyWereMadeIn) {
    enum class Act { Join, Leave, Remake };  // Remake: destroyed, and a new one made in its place
    struct Case {
        const char* name;
        std::vector<std::pair<Act, int>> acts;  // by the joiner's place in the making order
        std::string order;                      // the list's, by name
    } cases[] = {
        {"joined in the making order", {{Act::Join, 0}, {Act::Join, 1}, {Act::Join, 2}}, "abc"},
        {"joined the other way round", {{Act::Join, 2}, {Act::Join, 1}, {Act::Join, 0}}, "abc"},
        {"joined in a mixed order", {{Act::Join, 1}, {Act::Join, 2}, {Act::Join, 0}}, "abc"},
        {"one leaves and joins again",
         {{Act::Join, 0}, {Act::Join, 1}, {Act::Join, 2}, {Act::Leave, 1}, {Act::Join, 1}},
         "abc"},
        {"all leave and join again the other way round",
         {{Act::Join, 0},
          {Act::Join, 1},
          {Act::Join, 2},
          {Act::Leave, 0},
          {Act::Leave, 1},
          {Act::Leave, 2},
          {Act::Join, 2},
          {Act::Join, 1},
          {Act::Join, 0}},
         "abc"},
        // The new one lies at the highest address, the first one's.
        {"one made later joins", {{Act::Join, 1}, {Act::Join, 2}, {Act::Remake, 0}, {Act::Join, 0}}, "bcd"},
        {"one made later joins before the others",
         {{Act::Remake, 0}, {Act::Join, 0}, {Act::Join, 1}, {Act::Join, 2}},
         "bcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alignas(Joiner) unsigned char places[3][sizeof(Joiner)];
        Joiner* joiners[3];
        for (int i = 0; i < 3; ++i)
            joiners[i] = new (places[2 - i]) Joiner(static_cast<char>('a' + i));
        ASSERT_TRUE(std::less<Joiner*>()(joiners[2], joiners[0])) << "made from the highest address down";
        char next = 'd';
        Membership<Joiner> group;
        for (const auto& act : c.acts) {
            Joiner*& joiner = joiners[act.second];
            if (act.first == Act::Join) {
                joiner->member.Join(&group);
            } else if (act.first == Act::Leave) {
                joiner->member.Leave();
            } else {
                void* place = joiner;
                joiner->~Joiner();
                joiner = new (place) Joiner(next++);
            }
        }
        std::string listed;
        for (int i = 0; i < group.members.GetCount(); ++i)
            listed += group.members[i]->name;
        EXPECT_EQ(listed, c.order);
        std::string stepped;
        MembershipPass<Joiner> pass;
        StepMembers(group, pass, [&stepped](Joiner* member) { stepped += member->name; });
        EXPECT_EQ(stepped, c.order);
        for (Joiner* joiner : joiners)
            joiner->~Joiner();
    }
}

// The list goes first (a World deleted while a component of it waits for its deferred deletion):
// the members forget it, and leaving later reads nothing of it. Members of a class whose joining
// side sits elsewhere in the object are found as well.
TEST(MembershipTest, AListDestroyedFirstDetachesItsMembers) {
    Joiner first, second, outside;
    WideJoiner wide, wideOutside;
    {
        auto group = std::make_unique<Membership<Joiner>>();
        first.member.Join(group.get());
        wideOutside.wide.Join(group.get());
        wide.wide.Join(group.get());
        second.member.Join(group.get());
        outside.member.Join(group.get());
        EXPECT_TRUE(outside.member.Leave());
        EXPECT_TRUE(wideOutside.wide.Leave());
        EXPECT_EQ(group->members.GetCount(), 3);
    }
    EXPECT_EQ(first.member.membership, nullptr);
    EXPECT_EQ(second.member.membership, nullptr);
    EXPECT_EQ(wide.wide.membership, nullptr);
    EXPECT_FALSE(wide.wide.Leave());
    EXPECT_FALSE(first.member.Leave());
    Membership<Joiner> next;
    EXPECT_TRUE(second.member.Join(&next));
    EXPECT_EQ(next.members.GetCount(), 1);
}

// A pass begun inside another over the same list: each sees the list as it was when it began, and
// a member that leaves is skipped by both.
TEST(MembershipTest, NestedPassesEachSkipAMemberThatLeft) {
    Membership<Joiner> group;
    std::vector<std::unique_ptr<Joiner>> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.emplace_back(new Joiner);
        joiners.back()->member.Join(&group);
    }
    Joiner* last = group.members[2];
    MembershipPass<Joiner> kept;
    int outerSteps = 0;
    int innerSteps = 0;
    StepMembers(group, kept, [&](Joiner* member) {
        ++outerSteps;
        if (member != group.members[0])
            return;
        StepMembers(group, kept, [&](Joiner* inner) {
            ++innerSteps;
            if (inner == group.members[1])
                last->member.Leave();
        });
    });
    EXPECT_EQ(outerSteps, 2);
    EXPECT_EQ(innerSteps, 2);
    EXPECT_FALSE(kept.InUse());
}

namespace {
struct Journal {
    std::vector<std::string> calls;
};
bool Yes(void* c, int arg) {
    static_cast<Journal*>(c)->calls.push_back("yes" + std::to_string(arg));
    return true;
}
bool No(void* c, int arg) {
    static_cast<Journal*>(c)->calls.push_back("no" + std::to_string(arg));
    return false;
}
}  // namespace

// Members listed under numbers given (the order they began to wait, say): the array keeps them by
// number, and a pass's entry for one that left is not taken for an object that now has its address
// and was listed later.
TEST(MembershipTest, EntriesListedUnderGivenNumbersAreFoundOnlyUnderTheirOwn) {
    CreationOrderedArray<Joiner*> list;
    Joiner first('a');
    Joiner second('b');
    list.Add(&second, 10);
    list.Add(&first, 20);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], &second);
    const auto entries = list.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(list.Holds(entries[0]));
    EXPECT_EQ(list.IndexOf(&second, 20), -1);

    list.RemoveAt(list.IndexOf(&first, 20));
    list.RemoveAt(list.IndexOf(&second, 10));
    list.Add(&second, 30);  // the same address, listed again later
    EXPECT_FALSE(list.Holds(entries[0]));
    EXPECT_FALSE(list.Holds(entries[1]));
    EXPECT_TRUE(list.Holds(list.Entries()[0]));
}

// During a walk, members leave (the first, some in the middle, the last), others join and one that
// left joins again under its old number: the walk still finds each by its number, the count is that
// of the members listed, and when the walk ends the array holds the rest in the order of their
// numbers. A nested walk closes nothing until the outer one ends.
TEST(MembershipTest, MembersThatLeaveDuringAWalkGoWhenItEndsAndTheRestKeepTheirOrder) {
    struct Row {
        const char* name;
        std::vector<int> leaving;    // indices into the six listed under 10, 20, ... 60
        std::vector<int> joining;    // listed under 70 + index
        int rejoining;               // one of the leaving listed again under its number; -1 for none
        std::string after;
    };
    const Row rows[] = {
        {"first", {0}, {}, -1, "bcdef"},
        {"all", {0, 1, 2, 3, 4, 5}, {}, -1, ""},
        {"every other, two join", {0, 2, 4}, {0, 1}, -1, "bdfgh"},
        {"last, then back", {5, 1}, {}, 5, "acdef"},
        {"all, one joins", {5, 4, 3, 2, 1, 0}, {0}, -1, "g"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<Joiner>> joiners;
        for (char name = 'a'; name <= 'h'; ++name)
            joiners.push_back(std::make_unique<Joiner>(name));
        CreationOrderedArray<Joiner*> list;
        for (int i = 0; i < 6; ++i)
            list.Add(joiners[static_cast<size_t>(i)].get(), 10u * static_cast<unsigned>(i + 1));
        const auto entries = list.Entries();
        {
            const CreationOrderWalk<CreationOrderedArray<Joiner*>> walk(list);
            {
                const CreationOrderWalk<CreationOrderedArray<Joiner*>> nested(list);
                for (const int i : row.leaving)
                    list.RemoveAt(list.IndexOf(joiners[static_cast<size_t>(i)].get(), 10u * (i + 1u)));
            }
            EXPECT_EQ(list.GetCount(), 6 - static_cast<int>(row.leaving.size()));
            for (const int i : row.joining)
                list.Add(joiners[6u + static_cast<size_t>(i)].get(), 70u + static_cast<unsigned>(i));
            if (row.rejoining >= 0)
                list.Add(joiners[static_cast<size_t>(row.rejoining)].get(), 10u * (row.rejoining + 1u));
            for (const auto& entry : entries) {
                const int i = entry.member->name - 'a';
                const bool left = std::find(row.leaving.begin(), row.leaving.end(), i) != row.leaving.end();
                EXPECT_EQ(list.Holds(entry), !left || i == row.rejoining) << entry.member->name;
            }
            std::string walked;
            for (const auto& entry : list.Entries())
                walked += entry.member->name;
            EXPECT_EQ(walked, row.after);
        }
        std::string kept;
        for (int i = 0; i < list.GetCount(); ++i) {
            const char name = list[i]->name;
            kept += name;
            const unsigned number = name < 'g' ? 10u * static_cast<unsigned>(name - 'a' + 1)
                                               : 70u + static_cast<unsigned>(name - 'g');
            EXPECT_EQ(list.NumberAt(i), number) << name;
            EXPECT_EQ(list.IndexOf(list[i], number), i) << name;
        }
        EXPECT_EQ(kept, row.after);
    }
}

TEST(CallbackListTest, StopsAtFirstFalseAndCountsMissesWhileDisabled) {
    Journal first, second, third;
    CallbackList<int> list;
    list.Add(&first, &Yes);
    list.Add(&second, &No);
    list.Add(&third, &Yes);
    EXPECT_FALSE(list.Invoke(1));
    EXPECT_EQ(first.calls.size() + second.calls.size(), 2u);
    EXPECT_TRUE(third.calls.empty());

    list.enabled = false;
    EXPECT_FALSE(list.Invoke(2));
    EXPECT_FALSE(list.Invoke(3));
    EXPECT_EQ(list.missedCount, 2);
    EXPECT_EQ(first.calls.size(), 1u);

    list.enabled = true;
    EXPECT_TRUE(list.Remove(&second));
    EXPECT_FALSE(list.Remove(&second));
    EXPECT_TRUE(list.Invoke(4));
    EXPECT_EQ(list.missedCount, 0);
    EXPECT_EQ(third.calls, (std::vector<std::string>{"yes4"}));
}

namespace {
// An observer that, when called, removes the listed observers (itself among them perhaps).
struct Leaver {
    CallbackList<int>* list = nullptr;
    std::vector<void*> leaving;
    std::vector<int>* order = nullptr;
    int id = 0;
};
bool Leave(void* c, int) {
    auto* self = static_cast<Leaver*>(c);
    self->order->push_back(self->id);
    for (void* other : self->leaving) {
        self->list->Remove(other);
    }
    return true;
}
}  // namespace

TEST(CallbackListTest, ObserversRemovedWhileInvokingSkipNoOther) {
    // Each row: which observers the second one removes when called; all four are present at
    // the start and every one still present when its turn comes is called once.
    struct Case {
        std::vector<int> removedBySecond;
        std::vector<int> called;
    } cases[] = {
        {{1}, {0, 1, 2, 3}},     // itself
        {{0, 1}, {0, 1, 2, 3}},  // an earlier one and itself
        {{2}, {0, 1, 3}},        // a later one, which is then not called
        {{1, 3}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        CallbackList<int> list;
        std::vector<int> order;
        Leaver leavers[4];
        for (int i = 0; i < 4; ++i) {
            leavers[i] = {&list, {}, &order, i};
            list.Add(&leavers[i], &Leave);
        }
        for (int r : c.removedBySecond) {
            leavers[1].leaving.push_back(&leavers[r]);
        }
        EXPECT_TRUE(list.Invoke(0));
        EXPECT_EQ(order, c.called);
        // Later invocations see the list as it was left.
        order.clear();
        leavers[1].leaving.clear();
        list.Invoke(0);
        EXPECT_EQ(order.size(), 4u - c.removedBySecond.size());
    }
}

TEST(CallbackListTest, ContextOnlyObserversPassAndEmptyListIsTrue) {
    CallbackList<int> list;
    EXPECT_TRUE(list.Invoke(0));
    int token = 0;
    list.AddContext(&token);
    EXPECT_TRUE(list.Invoke(0));
    EXPECT_EQ(list.contexts[0], &token);
}

namespace {
std::vector<int> runOrder;
CallbackSet& StartupSet() {
    static CallbackSet set;
    return set;
}
void First() {
    runOrder.push_back(1);
}
void Second() {
    runOrder.push_back(2);
}
CallbackSetDefine defineFirst(StartupSet(), &First);
CallbackSetDefine defineSecond(StartupSet(), &Second);
}  // namespace

TEST(CallbackSetTest, StaticDefinitionsRegisterBeforeMainInOrder) {
    runOrder.clear();
    StartupSet().Invoke();
    EXPECT_EQ(runOrder, (std::vector<int>{1, 2}));
}
