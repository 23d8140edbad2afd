#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CallbackList.h"
#include "foundation/CallbackSet.h"
#include "foundation/Membership.h"

using namespace Tovra::DataCollection;

namespace {
struct Joiner {
    Joiner() : member(this) {}
    Member<Joiner> member;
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
