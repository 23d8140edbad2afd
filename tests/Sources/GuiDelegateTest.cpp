// Delegate lists: a run works on a copy, so a delegate added while a list runs waits for the next
// run; null entries and delegates without a callable are skipped; a run survives a callback that
// empties the list it came from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Sources/GuiDelegate.h"

using namespace Tovra;
using Gui::AddDelegate;
using Gui::ExecuteDelegates;
using Gui::GuiDelegate;
using Gui::GuiDelegateList;

TEST(GuiDelegateTest, DelegateAddedDuringARunRunsFromTheNextRun) {
    GuiDelegateList list;
    std::vector<std::string> ran;
    AddDelegate(list, [&](Component::Container*) {
        ran.push_back("first");
        if (list.GetCount() == 1) {
            AddDelegate(list, [&](Component::Container*) { ran.push_back("added"); });
        }
    });
    ExecuteDelegates(list);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(list.GetCount(), 2);
    ran.clear();
    ExecuteDelegates(list);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
}

TEST(GuiDelegateTest, NullAndEmptyEntriesAreSkippedAndTheOthersRunInOrder) {
    GuiDelegateList list;
    std::vector<int> ran;
    AddDelegate(list, [&](Component::Container*) { ran.push_back(1); });
    list.Append(nullptr);
    list.Append(std::make_shared<GuiDelegate>());  // no callable
    GuiDelegate* oneShot = AddDelegate(
        list, [&](Component::Container*) { ran.push_back(2); }, true);
    // The same callable twice runs twice: no duplicate check.
    auto third = [&](Component::Container*) { ran.push_back(3); };
    AddDelegate(list, third);
    AddDelegate(list, third);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_TRUE(oneShot->oneShot);
    EXPECT_EQ(oneShot->argument, nullptr);
    EXPECT_TRUE(oneShot->text.empty());
    ExecuteDelegates(list);
    ExecuteDelegates(list);
    // oneShot is recorded, not obeyed: it runs every time and stays.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 3, 1, 2, 3, 3}));
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(GuiDelegateTest, ArgumentIsHandedToTheCallable) {
    GuiDelegateList list;
    Component::Container* seen = nullptr;
    GuiDelegate* entry = AddDelegate(list, [&](Component::Container* c) { seen = c; });
    auto* marker = reinterpret_cast<Component::Container*>(&list);
    entry->argument = marker;
    ExecuteDelegates(list);
    EXPECT_EQ(seen, marker);
}

TEST(GuiDelegateTest, RunSurvivesACallbackThatDestroysItsList) {
    auto list = std::make_unique<GuiDelegateList>();
    int ran = 0;
    AddDelegate(*list, [&](Component::Container*) {
        ++ran;
        list.reset();  // the owner goes away in the middle of the run (ASan checks the rest)
    });
    AddDelegate(*list, [&](Component::Container*) { ++ran; });
    ExecuteDelegates(*list);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(list, nullptr);
}
