#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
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

// Many distinct observer functions, each writing its own number: a one-observer list keeps its
// function as a small index, which must name the same function however many there are.
template <int N>
bool ChangedListNumbered(void* context, TypeBase*) {
    static_cast<std::vector<int>*>(context)->push_back(N);
    return N % 2 == 0;
}

template <int... N>
std::array<TypeChangedList::Function, sizeof...(N)> ChangedListNumberedTable(
    std::integer_sequence<int, N...>) {
    return {&ChangedListNumbered<N>...};
}

// Keeps the context of its last call.
void* changedListLastContext = nullptr;
bool ChangedListNoteContext(void* context, TypeBase*) {
    changedListLastContext = context;
    return true;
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

// One observer lives in the list's own word; a second moves both into a block, in order. Removing
// either side of that move, switching the list off with one observer, and an observer that adds a
// second one during its own call all keep who is called and in what order.
TEST(TypeChangedListTest, AnObserverAddedAndRemovedAcrossTheMoveToABlock) {
    std::string log;
    TypeChangedList list;
    ChangedListProbe a{'a', true, &log, &list, {}};
    ChangedListProbe b{'b', true, &log, &list, {}};
    ChangedListProbe c{'c', false, &log, &list, {}};

    list.Add(&a, &ChangedListObserve);
    EXPECT_FALSE(list.HasBlock()) << "one observer needs no block";
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.Remove(&b));
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(log, "a");

    list.Add(&b, &ChangedListObserve);
    EXPECT_TRUE(list.HasBlock());
    EXPECT_EQ(list.GetCount(), 2);
    log.clear();
    EXPECT_TRUE(list.Invoke(nullptr));
    EXPECT_EQ(log, "ab");

    // The first (once inline) entry goes; the block keeps the second.
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_FALSE(list.Remove(&a));
    list.Add(&c, &ChangedListObserve);
    log.clear();
    EXPECT_FALSE(list.Invoke(nullptr)) << "c answers false";
    EXPECT_EQ(log, "bc");

    // Removed down to none and filled again: a single observer answers its own value.
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_TRUE(list.Remove(&c));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Invoke(nullptr));
    list.Add(&c, &ChangedListObserve);
    log.clear();
    EXPECT_FALSE(list.Invoke(nullptr));
    EXPECT_EQ(log, "c");

    // An inline observer removed and another added: only the new one is called.
    TypeChangedList single;
    ChangedListProbe d{'d', true, &log, &single, {}};
    ChangedListProbe e{'e', false, &log, &single, {}};
    single.Add(&d, &ChangedListObserve);
    EXPECT_TRUE(single.Remove(&d));
    EXPECT_EQ(single.GetCount(), 0);
    single.Add(&e, &ChangedListObserve);
    EXPECT_FALSE(single.HasBlock());
    log.clear();
    EXPECT_FALSE(single.Invoke(nullptr));
    EXPECT_EQ(log, "e");

    // Switched off with its one observer: counted, not called; on again, called.
    single.SetEnabled(false);
    EXPECT_FALSE(single.Invoke(nullptr));
    EXPECT_EQ(single.GetMissedCount(), 1);
    EXPECT_EQ(single.GetCount(), 1);
    single.SetEnabled(true);
    log.clear();
    EXPECT_FALSE(single.Invoke(nullptr));
    EXPECT_EQ(log, "e");
    EXPECT_EQ(single.GetMissedCount(), 0);

    // The lone observer adds another during its own call: the new one waits for the next call.
    TypeChangedList growing;
    ChangedListProbe f{'f', true, &log, &growing, {}};
    f.addOnCall = 1;
    growing.Add(&f, &ChangedListObserve);
    log.clear();
    EXPECT_TRUE(growing.Invoke(nullptr));
    EXPECT_EQ(log, "f");
    EXPECT_EQ(growing.GetCount(), 2);
    log.clear();
    EXPECT_TRUE(growing.Invoke(nullptr));
    EXPECT_EQ(log, "ff");

    // A lone observer that removes itself during its call.
    TypeChangedList leaving;
    ChangedListProbe g{'g', true, &log, &leaving, {}};
    g.removeOnCall = {&g};
    leaving.Add(&g, &ChangedListObserve);
    log.clear();
    EXPECT_TRUE(leaving.Invoke(nullptr));
    EXPECT_EQ(log, "g");
    EXPECT_EQ(leaving.GetCount(), 0);
    log.clear();
    EXPECT_TRUE(leaving.Invoke(nullptr));
    EXPECT_EQ(log, "");
}

// Hundreds of distinct observer functions, each alone on its list and then all on one list: every
// list calls its own function with its own context, and answers what that function answers.
TEST(TypeChangedListTest, ManyObserverFunctionsEachCallTheirOwn) {
    const auto functions = ChangedListNumberedTable(std::make_integer_sequence<int, 300>());
    std::vector<std::vector<int>> calls(functions.size());
    std::vector<TypeChangedList> lists(functions.size());
    for (size_t i = 0; i < functions.size(); ++i) {
        lists[i].Add(&calls[i], functions[i]);
    }
    for (size_t i = 0; i < functions.size(); ++i) {
        EXPECT_EQ(lists[i].Invoke(nullptr), i % 2 == 0) << i;
        ASSERT_EQ(calls[i], std::vector<int>{static_cast<int>(i)}) << i;
    }
    std::vector<int> all;
    TypeChangedList shared;
    for (size_t i = 1; i < functions.size(); i += 2) {
        shared.Add(&all, functions[i]);
    }
    shared.Add(&all, functions[0]);
    EXPECT_FALSE(shared.Invoke(nullptr)) << "the first, odd, answers false and ends the walk";
    EXPECT_EQ(all, std::vector<int>{1});
}

// A context whose address does not fit the list's word (high bits set) goes into a block, and the
// observer still gets exactly that context; a null context fits the word and comes back null.
TEST(TypeChangedListTest, AContextTheWordCannotHoldGoesIntoABlock) {
    void* const high = reinterpret_cast<void*>(uintptr_t(0x7) << 60 | 0x123);
    TypeChangedList far;
    far.Add(high, &ChangedListNoteContext);
    EXPECT_TRUE(far.HasBlock());
    EXPECT_TRUE(far.Invoke(nullptr));
    EXPECT_EQ(changedListLastContext, high);
    EXPECT_TRUE(far.Remove(high));
    EXPECT_EQ(far.GetCount(), 0);

    TypeChangedList none;
    none.Add(nullptr, &ChangedListNoteContext);
    EXPECT_FALSE(none.HasBlock());
    changedListLastContext = high;
    EXPECT_TRUE(none.Invoke(nullptr));
    EXPECT_EQ(changedListLastContext, nullptr);
}
