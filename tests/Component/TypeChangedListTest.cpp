#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/TypeChangedList.h"
#include "Component/TypeEnumerator.h"
#include "Component/TypeInt.h"

namespace {

using Tovra::Component::TypeBase;
using Tovra::Component::TypeChangedList;
using Tovra::Component::TypeInt;

// Observers that write their letter into a shared log and answer what they were told to.
struct ChangedListProbe {
    char letter;
    bool answer;
    std::string* log;
    TypeChangedList* list;
    std::vector<ChangedListProbe*> removeOnCall;
    int addOnCall = 0;
};

bool ChangedListObserve(void* context, TypeBase*) {
    auto* probe = static_cast<ChangedListProbe*>(context);
    *probe->log += probe->letter;
    for (ChangedListProbe* other : probe->removeOnCall) {
        probe->list->Remove(other);
    }
    for (int i = 0; i < probe->addOnCall; ++i) {
        probe->list->Add(probe, &ChangedListObserve);
    }
    probe->addOnCall = 0;
    return probe->answer;
}

}  // namespace

TEST(TypeChangedListTest, ObserversRunInOrderUntilOneAnswersFalse) {
    struct Case {
        const char* what;
        bool answers[3];
        const char* calls;
        bool result;
    } cases[] = {
        {"all true", {true, true, true}, "abc", true},
        {"second false", {true, false, true}, "ab", false},
        {"first false", {false, true, true}, "a", false},
    };
    for (const Case& c : cases) {
        std::string log;
        TypeChangedList list;
        ChangedListProbe probes[3] = {{'a', c.answers[0], &log, &list, {}},
                                      {'b', c.answers[1], &log, &list, {}},
                                      {'c', c.answers[2], &log, &list, {}}};
        for (ChangedListProbe& probe : probes) {
            list.Add(&probe, &ChangedListObserve);
        }
        EXPECT_EQ(list.Invoke(nullptr), c.result) << c.what;
        EXPECT_EQ(log, c.calls) << c.what;
    }
}

TEST(TypeChangedListTest, RemoveAndDisableAndCountMissed) {
    std::string log;
    TypeChangedList list;
    EXPECT_TRUE(list.Invoke(nullptr)) << "an empty list answers true";
    ChangedListProbe a{'a', true, &log, &list, {}};
    ChangedListProbe b{'b', true, &log, &list, {}};
    list.Add(&a, &ChangedListObserve);
    list.Add(&b, &ChangedListObserve);
    list.AddContext(&log);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.Remove(&list));
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_EQ(list.GetCount(), 2);

    list.SetEnabled(false);
    EXPECT_FALSE(list.Invoke(nullptr));
    EXPECT_FALSE(list.Invoke(nullptr));
    EXPECT_EQ(list.GetMissedCount(), 2);
    EXPECT_EQ(log, "");
    list.SetEnabled(true);
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(list.GetMissedCount(), 0);
    EXPECT_EQ(log, "b");
}

// An observer that removes others, or adds many (the entries move to a larger block), during the call:
// the walk never reads past the live entries, and entries added during it wait for the next call.
TEST(TypeChangedListTest, ObserversChangingTheListDuringTheWalk) {
    std::string log;
    TypeChangedList list;
    ChangedListProbe a{'a', true, &log, &list, {}};
    ChangedListProbe b{'b', true, &log, &list, {}};
    ChangedListProbe c{'c', true, &log, &list, {}};
    a.removeOnCall = {&b, &c};
    list.Add(&a, &ChangedListObserve);
    list.Add(&b, &ChangedListObserve);
    list.Add(&c, &ChangedListObserve);
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(log, "a");
    EXPECT_EQ(list.GetCount(), 1);

    log.clear();
    a.removeOnCall.clear();
    a.addOnCall = 20;
    list.Add(&b, &ChangedListObserve);
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(list.GetCount(), 22);
    log.clear();
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(log, "ab" + std::string(20, 'a'));
}

// A value reports to its observers through its own list; nothing is made for a value nobody watches or
// animates.
TEST(TypeChangedListTest, ValuesReportThroughTheirOwnList) {
    std::string log;
    TypeInt value;
    EXPECT_EQ(value.changed.GetCount(), 0);
    EXPECT_EQ(value.GetAnimationTargetCount(), 0);
    ChangedListProbe probe{'v', true, &log, &value.changed, {}};
    value.changed.Add(&probe, &ChangedListObserve);
    value.changed.Invoke(&value);
    EXPECT_EQ(log, "v");
}

// The switch and the missed count live in the block made for the first observer: a list switched off
// before it has one, or while its entries move to a larger block, stays off and keeps its count.
TEST(TypeChangedListTest, ASwitchSetBeforeTheFirstObserverOrAcrossGrowthHolds) {
    for (int observers : {0, 1, 2, 5}) {
        SCOPED_TRACE(observers);
        std::string log;
        TypeChangedList list;
        EXPECT_TRUE(list.IsEnabled());
        EXPECT_EQ(list.GetMissedCount(), 0);
        list.SetEnabled(false);
        EXPECT_FALSE(list.Invoke(nullptr));
        std::vector<ChangedListProbe> probes(static_cast<size_t>(observers),
                                             ChangedListProbe{'x', true, &log, &list, {}});
        for (ChangedListProbe& probe : probes) {
            list.Add(&probe, &ChangedListObserve);
            EXPECT_FALSE(list.IsEnabled());
        }
        EXPECT_FALSE(list.Invoke(nullptr));
        EXPECT_EQ(list.GetMissedCount(), 2);
        EXPECT_EQ(list.GetCount(), observers);
        EXPECT_EQ(log, "");
        list.SetEnabled(true);
        EXPECT_TRUE(list.Invoke(nullptr));
        EXPECT_EQ(list.GetMissedCount(), 0);
        EXPECT_EQ(log, std::string(static_cast<size_t>(observers), 'x'));
    }
}

// A value's own enumerator is kept in parts made on first use: absent it the class's table answers, set
// it wins, cleared the class's table answers again.
TEST(TypeChangedListTest, AnOwnEnumeratorSetLaterWinsAndClears) {
    Tovra::Component::TypeEnumerator own;
    own.Add(Tovra::BasicType::InternString("Far"), 7);
    TypeInt value;
    EXPECT_EQ(value.OwnEnumerator(), nullptr);
    EXPECT_EQ(value.GetEnumerator(), nullptr);
    value.SetOwnEnumerator(nullptr);  // clearing what was never set makes nothing
    EXPECT_EQ(value.GetEnumerator(), nullptr);
    value.SetOwnEnumerator(&own);
    value.FromString("Far");
    EXPECT_EQ(value.value, 7);
    value.SetOwnEnumerator(nullptr);
    EXPECT_EQ(value.GetEnumerator(), nullptr);
    value.FromString("Far");
    EXPECT_EQ(value.value, 0);
}
