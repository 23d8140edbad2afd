#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/LinkableManager.h"
#include "Component/RemovedTree.h"
#include "foundation/InstanceArray.h"
#include "foundation/NamePath.h"
#include "SceneTestSupport.h"

using namespace SceneTest;
using BasicType::NamePath;

namespace {

// A root that counts the hooks its descendants call on it.
class CountingRoot : public Container {
public:
    bool OnDescendantAdded(Container*) override {
        ++added;
        return true;
    }
    bool OnDescendantRemoved(Container*) override {
        ++removedCount;
        return true;
    }
    int added = 0;
    int removedCount = 0;
};

bool MarkDestroyed(void* context, Container*) {
    *static_cast<bool*>(context) = true;
    return true;
}

// Notes its object's name as it is taken out and then, as a script's OnDestroy may, adds an object
// under addTo (when set) that notes its own end the same way.
class EndingComponent : public ContainerComponent {
public:
    EndingComponent(std::vector<std::string>* ends, Container* addTo) : ends(ends), addTo(addTo) {}
    bool OnRemoved() override {
        const std::string name = owner->GetName().GetText();
        ends->push_back(name);
        if (addTo != nullptr)
            AddNamedChild(addTo, ("after " + name).c_str())->AddComponent(new EndingComponent(ends, nullptr));
        return ContainerComponent::OnRemoved();
    }
    std::vector<std::string>* ends;
    Container* addTo;
};

// Runs a block as a script call runs: removed containers wait for the end of the frame.
template <class F>
void AsScriptCall(F body) {
    DataCollection::ImmediateDelete = false;
    body();
    DataCollection::ImmediateDelete = true;
}

// An observer that counts its calls in the int its context points at: a test's own local count,
// so that the test run again starts from 0.
template <class Argument>
bool CountCall(void* count, Argument*) {
    ++*static_cast<int*>(count);
    return true;
}

}  // namespace

TEST(ContainerTest, NewContainerDefaults) {
    RegisterTestClasses();
    const int live = LiveContainerCount;
    {
        Container container;
        EXPECT_EQ(LiveContainerCount, live + 1);
        EXPECT_STREQ(container.GetName().GetText(), "container");
        EXPECT_NE(container.id, 0u);
        EXPECT_EQ(container.GetRootContainer(), nullptr);
        EXPECT_EQ(container.GetParentContainer(), nullptr);
        EXPECT_EQ(container.GetChildCount(), 0);
    }
    EXPECT_EQ(LiveContainerCount, live);
}

TEST(ContainerTest, TransformGroupIsCreatedOnce) {
    std::unique_ptr<Container> root(NewRoot());
    ContainerComponent* first = root->CreateComponent(InternString("TransformGroup"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->CreateComponent(InternString("TransformGroup")), first);
    EXPECT_EQ(root->GetComponentCount(), 1);
    EXPECT_EQ(root->GetComponentBySlot(0), first);
    EXPECT_EQ(first->owner, root.get());
}

TEST(ContainerTest, SlotTableHoldsTheLastAttachedComponentOfEachSlot) {
    std::unique_ptr<Container> root(NewRoot());
    ContainerComponent* world = root->CreateComponent(InternString("World"));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(root->GetComponentBySlot(1), world);
    EXPECT_EQ(root->GetComponentBySlot(0), nullptr);
    EXPECT_EQ(root->GetComponentBySlot(7), nullptr);
    EXPECT_EQ(root->GetComponentBySlot(-1), nullptr);
    ContainerComponent* second = root->CreateComponent(InternString("World"));
    EXPECT_EQ(root->GetComponentBySlot(1), second);
    EXPECT_TRUE(root->RemoveComponentAt(1));
    EXPECT_EQ(root->GetComponentBySlot(1), nullptr);
    EXPECT_FALSE(root->RemoveComponentAt(5));
}

TEST(ContainerTest, UniqueClassIsRefusedWhileAnEnabledOneExists) {
    std::unique_ptr<Container> root(NewRoot());
    const int live = LiveComponentCount;
    ContainerComponent* first = root->CreateComponent(UniqueComponent::ClassName());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->CreateComponent(UniqueComponent::ClassName()), nullptr);
    EXPECT_EQ(LiveComponentCount, live + 1);
    first->SetEnabled(false);
    EXPECT_NE(root->CreateComponent(UniqueComponent::ClassName()), nullptr);
    EXPECT_EQ(root->CreateComponent(InternString("NoSuchComponentClass")), nullptr);
    // A registered class that is not a component is refused too.
    EXPECT_EQ(root->CreateComponent(InternString("Container")), nullptr);
    EXPECT_EQ(root->CreateChild(ValueComponent::ClassName()), nullptr);
}

TEST(ContainerTest, ComponentCallbacksReachEveryAncestor) {
    std::unique_ptr<Container> root(NewRoot());
    Container* child = AddNamedChild(root.get(), "child");
    int added = 0, removedCalls = 0;
    root->componentAddedCallbacks.Add(&added, CountCall<ContainerComponent>);
    child->componentAddedCallbacks.Add(&added, CountCall<ContainerComponent>);
    root->componentRemovedCallbacks.Add(&removedCalls, CountCall<ContainerComponent>);
    ValueComponent* component =
        static_cast<ValueComponent*>(child->CreateComponent(ValueComponent::ClassName()));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(added, 2);
    const int live = LiveComponentCount;
    AsScriptCall([&] { EXPECT_TRUE(child->RemoveComponentAt(0)); });
    // Components are deleted at once, even during a script call.
    EXPECT_EQ(LiveComponentCount, live - 1);
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(child->GetComponentCount(), 0);
}

TEST(ContainerTest, ChildAddedReachesAncestorsAndRootHooks) {
    CountingRoot root;
    root.SetRootContainer(&root);
    RegisterTestClasses();
    int calls = 0;
    root.childAddedCallbacks.Add(&calls, CountCall<Container>);
    Container* a = AddNamedChild(&root, "a");
    AddNamedChild(a, "b");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(root.added, 2);
    EXPECT_EQ(a->GetRootContainer(), &root);
    EXPECT_EQ(a->GetChild(0)->GetRootContainer(), &root);
    root.RemoveAllChildren();
    EXPECT_EQ(root.removedCount, 2);
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(ContainerTest, RemovalDuringScriptCallWaitsForTheFrameEnd) {
    std::unique_ptr<Container> root(NewRoot());
    Container* doomed = AddNamedChild(root.get(), "doomed");
    AddNamedChild(doomed, "inner");
    bool destroyed = false;
    doomed->destroyedCallbacks.Add(&destroyed, &MarkDestroyed);
    const int live = LiveContainerCount;
    AsScriptCall([&] { root->RemoveChildAt(0); });
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_TRUE(doomed->IsRemoved());
    EXPECT_EQ(doomed->GetParentContainer(), nullptr);
    EXPECT_EQ(LiveContainerCount, live - 1);
    // Still allocated and usable until the flush (ASan would object otherwise).
    EXPECT_STREQ(doomed->GetName().GetText(), "doomed");
    EXPECT_EQ(doomed->GetChildCount(), 1);
    EXPECT_EQ(RemovedContainers().GetCount(), 1);
    Container::FlushDeferredDeletes();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(RemovedContainers().GetCount(), 0);
    EXPECT_EQ(LiveContainerCount, live - 2);
}

TEST(ContainerTest, RemovalOutsideScriptsDeletesAtOnce) {
    std::unique_ptr<Container> root(NewRoot());
    Container* doomed = AddNamedChild(root.get(), "doomed");
    bool destroyed = false;
    doomed->destroyedCallbacks.Add(&destroyed, &MarkDestroyed);
    root->RemoveChildAt(3);
    EXPECT_FALSE(destroyed);
    root->RemoveChildAt(0);
    EXPECT_TRUE(destroyed);
}

TEST(ContainerTest, RemoveAllChildrenDuringScriptCallQueuesEveryLevel) {
    std::unique_ptr<Container> root(NewRoot());
    Container* a = AddNamedChild(root.get(), "a");
    AddNamedChild(a, "a1");
    AddNamedChild(root.get(), "b");
    AsScriptCall([&] { root->RemoveAllChildren(); });
    EXPECT_EQ(RemovedContainers().GetCount(), 3);
    EXPECT_EQ(a->GetChildCount(), 0);
    Container::FlushDeferredDeletes();
    EXPECT_EQ(RemovedContainers().GetCount(), 0);
}

// Each child ends after everything below it, side by side in their order. What an end adds to the
// container being emptied (or below it) goes with it, and so does what it adds to its own object.
TEST(ContainerTest, EmptyingEndsEachChildAfterThoseBelowItAndTakesWhatTheEndsAdd) {
    std::unique_ptr<Container> root(NewRoot());
    const int live = LiveContainerCount;
    std::vector<std::string> ends;
    const auto add = [&](Container* parent, const char* name, Container* addTo) {
        Container* child = AddNamedChild(parent, name);
        child->AddComponent(new EndingComponent(&ends, addTo));
        return child;
    };
    Container* a = add(root.get(), "a", nullptr);
    add(a, "a1", a);
    add(a, "a2", nullptr);
    Container* b = add(root.get(), "b", root.get());
    add(b, "b1", nullptr);
    Container* c = add(root.get(), "c", nullptr);
    static_cast<EndingComponent*>(c->GetComponent(0))->addTo = c;
    root->RemoveAllChildren();
    const std::vector<std::string> expected = {"a1", "a2", "after a1", "a",      "b1",
                                               "b",  "c",  "after c",  "after b"};
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(root->FindByPath(NamePath("after b")), nullptr);
    EXPECT_EQ(LiveContainerCount, live);
}

// Notes, as its object ends, what the container watched holds then: its child count and which of the
// names asked for it finds by path, by name and among its children. It answers to the script class, as
// only a script's end looks around.
class LookingComponent : public ContainerComponent {
public:
    LookingComponent(std::vector<std::string>* seen, Container* watched) : seen(seen), watched(watched) {}
    bool IsKindOf(InternString className) const override {
        return std::string(className.GetText()) == "ScriptComponent" ||
               ContainerComponent::IsKindOf(className);
    }
    bool OnRemoved() override {
        std::string line =
            std::string(owner->GetName().GetText()) + ":" + std::to_string(watched->GetChildCount());
        for (const char* name : {"a", "b", "c"}) {
            Container* byPath = watched->FindByPath(NamePath(name));
            Container* byName = watched->FindDescendantByName(name, true);
            bool listed = false;
            for (int i = 0; i < watched->GetChildCount(); ++i)
                listed = listed || watched->GetChild(i) == byPath;
            if (byPath != nullptr && byPath == byName && listed)
                line += std::string(" ") + name;
        }
        seen->push_back(line);
        return ContainerComponent::OnRemoved();
    }
    std::vector<std::string>* seen;
    Container* watched;
};

// An ending object still finds every object whose turn has not come, at a scene's end and when the
// group holding them is deleted; the one ending is out already.
TEST(ContainerTest, AnEndingObjectFindsThoseWhoseTurnHasNotCome) {
    const std::vector<std::string> expected = {"a1:3 a b c", "a:2 b c", "b:1 c", "c:0"};
    for (const bool deleteGroup : {false, true}) {
        SCOPED_TRACE(deleteGroup ? "group deleted" : "scene ended");
        std::unique_ptr<Container> root(NewRoot());
        Container* group = deleteGroup ? AddNamedChild(root.get(), "group") : root.get();
        std::vector<std::string> seen;
        for (const char* name : {"a", "b", "c"})
            AddNamedChild(group, name)->AddComponent(new LookingComponent(&seen, group));
        AddNamedChild(group->GetChild(0), "a1")->AddComponent(new LookingComponent(&seen, group));
        if (deleteGroup)
            root->RemoveChildAt(0);
        else
            root->RemoveAllChildren();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(root->GetChildCount(), 0);
    }
}

// A group deleted while its members' ends add named objects to it: each member ends once, after the
// one before it, what they add goes in a further round, and nothing is left.
TEST(ContainerTest, AGroupWhoseMembersAddToItAsTheyEndIsDeletedWhole) {
    std::unique_ptr<Container> root(NewRoot());
    const int live = LiveContainerCount;
    Container* group = AddNamedChild(root.get(), "group");
    std::vector<std::string> ends;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "m" + std::to_string(i);
        AddNamedChild(group, name.c_str())->AddComponent(new EndingComponent(&ends, group));
        expected.push_back(name);
    }
    for (int i = 0; i < 40; ++i)
        expected.push_back("after m" + std::to_string(i));
    root->RemoveChildAt(0);
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(LiveContainerCount, live);
}

// As a script's OnDestroy may ("take my marker away with me"): notes its object's name as it ends and
// deletes the object `target` names, inside a script call (the deleted one waits for the call to
// return). It answers to the script class: only a script's end looks around.
class KillingComponent : public ContainerComponent {
public:
    KillingComponent(std::vector<std::string>* ends, std::string target)
        : ends(ends), target(std::move(target)) {}
    bool IsKindOf(InternString className) const override {
        return std::string(className.GetText()) == "ScriptComponent" ||
               ContainerComponent::IsKindOf(className);
    }
    bool OnRemoved() override {
        ends->push_back(owner->GetName().GetText());
        const bool immediate = DataCollection::ImmediateDelete;
        DataCollection::ImmediateDelete = false;
        Container* victim = owner->GetRootContainer()->FindDescendantByName(target.c_str(), true);
        Container* parent = victim != nullptr ? victim->GetParentContainer() : nullptr;
        if (parent != nullptr)
            parent->RemoveChildAt(parent->IndexOfChild(victim));
        DataCollection::ImmediateDelete = immediate;
        return ContainerComponent::OnRemoved();
    }
    std::vector<std::string>* ends;
    std::string target;
};

// An ending object deletes another whose turn has not come: a later sibling, one a level down in a later
// group, its own parent. The deleted one ends once inside the scene's end, what its end adds goes with the
// scene, and nothing is left waiting for the end of the frame (at the program's end that comes after the
// scripting is gone).
TEST(ContainerTest, WhatAnEndingObjectDeletesEndsInsideTheEnd) {
    struct Row {
        const char* name;
        bool killerUnderVictim;
        bool victimInGroup;
        std::vector<std::string> ends;
    };
    const Row rows[] = {
        {"later sibling", false, false, {"killer", "other", "victim", "after victim"}},
        {"a level down in a later group",
         false,
         true,
         {"killer", "group", "other", "victim", "after victim"}},
        {"its own parent", true, false, {"killer", "other", "victim", "after victim"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Container> root(NewRoot());
        const int live = LiveContainerCount;
        std::vector<std::string> ends;
        Container* victimParent = root.get();
        Container* victim = nullptr;
        Container* killer = nullptr;
        if (row.killerUnderVictim) {
            victim = AddNamedChild(root.get(), "victim");
            killer = AddNamedChild(victim, "killer");
        } else {
            killer = AddNamedChild(root.get(), "killer");
            if (row.victimInGroup) {
                victimParent = AddNamedChild(root.get(), "group");
                victimParent->AddComponent(new EndingComponent(&ends, nullptr));
            }
            victim = AddNamedChild(victimParent, "victim");
        }
        killer->AddComponent(new KillingComponent(&ends, "victim"));
        victim->AddComponent(new EndingComponent(&ends, root.get()));
        AddNamedChild(root.get(), "other")->AddComponent(new EndingComponent(&ends, nullptr));
        root->RemoveAllChildren();
        EXPECT_EQ(ends, row.ends);
        EXPECT_EQ(RemovedContainers().GetCount(), 0);
        EXPECT_EQ(root->GetChildCount(), 0);
        EXPECT_EQ(LiveContainerCount, live);
    }
}

// A script that empties a container (as a model does when its file changes) may still hold what it
// deleted before: nothing waiting is deleted until the call has returned.
TEST(ContainerTest, AnEndInsideAScriptCallDeletesNothingTheCallMayHold) {
    std::unique_ptr<Container> root(NewRoot());
    Container* held = AddNamedChild(root.get(), "held");
    Container* model = AddNamedChild(root.get(), "model");
    AddNamedChild(model, "node");
    bool destroyed = false;
    held->destroyedCallbacks.Add(&destroyed, &MarkDestroyed);
    AsScriptCall([&] {
        root->RemoveChildAt(0);
        model->RemoveAllChildren();
        EXPECT_FALSE(destroyed);
        EXPECT_STREQ(held->GetName().GetText(), "held");
    });
    Container::FlushDeferredDeletes();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(RemovedContainers().GetCount(), 0);
}

// Deleted during play by a script that then replaces the scene: it ends in the scene it was deleted from,
// before that scene's objects.
TEST(ContainerTest, WhatAScriptDeletedEndsBeforeAPendingLoadReplacesItsScene) {
    std::unique_ptr<Container> root(NewRoot());
    std::vector<std::string> ends;
    for (const char* name : {"kept", "deleted"})
        AddNamedChild(root.get(), name)->AddComponent(new EndingComponent(&ends, nullptr));
    AsScriptCall([&] { root->RemoveChildAt(1); });
    FileIO::Path empty;
    empty.SetAbsolute("<new>");
    root->SetPendingLoad(empty);
    EXPECT_TRUE(root->ProcessPendingLoad());
    EXPECT_EQ(ends, (std::vector<std::string>{"deleted", "kept"}));
    EXPECT_EQ(RemovedContainers().GetCount(), 0);
}

// A chain deeper than any call stack holds ends, whether its scene ends or its top is deleted.
TEST(ContainerTest, AChainTwentyThousandDeepEnds) {
    for (const bool deleteTop : {false, true}) {
        SCOPED_TRACE(deleteTop ? "top deleted" : "scene ended");
        std::unique_ptr<Container> root(NewRoot());
        const int live = LiveContainerCount;
        Container* link = root.get();
        for (int i = 0; i < 20000; ++i) {
            Container* next = new Container;
            link->AppendChild(next);
            link = next;
        }
        std::vector<std::string> ends;
        link->Rename("last");
        link->AddComponent(new EndingComponent(&ends, nullptr));
        root->GetChild(0)->Rename("first");
        root->GetChild(0)->AddComponent(new EndingComponent(&ends, nullptr));
        if (deleteTop)
            root->RemoveChildAt(0);
        else
            root->RemoveAllChildren();
        EXPECT_EQ(ends, (std::vector<std::string>{"last", "first"}));
        EXPECT_EQ(LiveContainerCount, live);
    }
}

// An object taken out and put nowhere ends with the scene it came from, after the scene's objects; one
// put elsewhere again is no longer the scene's to end, and one deleted meanwhile is not ended twice.
TEST(ContainerTest, ADetachedObjectEndsWithTheSceneItCameFrom) {
    // Before the other scene, which ends its objects as it goes.
    std::vector<std::string> ends;
    std::unique_ptr<Container> other(NewRoot());
    for (const bool byDeletion : {false, true}) {
        SCOPED_TRACE(byDeletion ? "root deleted" : "scene ended");
        ends.clear();
        std::unique_ptr<Container> root(NewRoot());
        const int live = LiveContainerCount;
        for (const char* name : {"loose", "moved", "gone", "kept"})
            AddNamedChild(root.get(), name)->AddComponent(new EndingComponent(&ends, nullptr));
        AddNamedChild(root->GetChild(0), "under loose")->AddComponent(new EndingComponent(&ends, nullptr));
        root->DetachChildAt(0);
        other->AppendChild(root->DetachChildAt(0));
        delete root->DetachChildAt(0);
        EXPECT_EQ(ends, (std::vector<std::string>{"gone"}));
        if (byDeletion)
            root.reset();
        else
            root->RemoveAllChildren();
        EXPECT_EQ(ends, (std::vector<std::string>{"gone", "kept", "under loose", "loose"}));
        // Only the one moved elsewhere is left (and the root, while it stands).
        EXPECT_EQ(LiveContainerCount, byDeletion ? live : live + 1);
    }
    EXPECT_EQ(other->GetChildCount(), 2);
}

// Children stand in the order they were made (their index for GetChild, the file's order when
// saved), whatever their names; the lookups by name find each of them.
TEST(ContainerTest, ChildrenStandInTheOrderTheyWereMadeWhateverTheirNames) {
    std::unique_ptr<Container> root(NewRoot());
    const char* names[] = {"zone", "container", "alpha", "container", "Mid", "beta"};
    for (const char* name : names) {
        Container* child = root->CreateChild(InternString("Container"));
        if (std::string(name) != "container")
            child->Rename(name);
    }
    ASSERT_EQ(root->GetChildCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(root->GetChild(i)->GetName().GetText(), names[i]) << i;
    for (const char* name : {"zone", "alpha", "Mid", "beta"}) {
        EXPECT_EQ(root->FindByPath(NamePath(name)), root->FindDescendantByName(name, true)) << name;
        EXPECT_EQ(root->HasChildNamed(InternString(name)), root.get()) << name;
    }
}

TEST(ContainerTest, EnablePushesSetActiveThroughTheSubtreeUpToAChildThatIsOff) {
    std::unique_ptr<Container> root(NewRoot());
    Container* a = AddNamedChild(root.get(), "a");
    Container* b = AddNamedChild(a, "b");
    auto* top = static_cast<ValueComponent*>(a->CreateComponent(ValueComponent::ClassName()));
    auto* deep = static_cast<ValueComponent*>(b->CreateComponent(ValueComponent::ClassName()));
    b->GetInstance().enabled.value = false;  // a child that is off keeps what it holds still
    a->SetEnabledValue(false);
    EXPECT_EQ(top->disables, 1);
    EXPECT_EQ(deep->disables, 0);
    a->SetEnabledValue(true);
    EXPECT_EQ(top->enables, 1);
    EXPECT_EQ(deep->enables, 0);
    // Below a root that is off, switching a reaches nothing; the root's switch-on does.
    root->SetEnabledValue(false);
    EXPECT_EQ(top->disables, 2);
    a->SetEnabledValue(false);
    a->SetEnabledValue(true);
    EXPECT_EQ(top->disables, 2);
    EXPECT_EQ(top->enables, 1);
    root->SetEnabledValue(true);
    EXPECT_EQ(top->enables, 2);
    EXPECT_TRUE(a->IsEnabledInTree());
    EXPECT_FALSE(b->IsEnabledInTree());
    a->EnableComponents();
    a->DisableComponents();
    EXPECT_EQ(top->enables, 3);
    EXPECT_EQ(top->disables, 3);
    EXPECT_EQ(deep->enables, 0);
}

namespace {

// Holds whether its container last told it on or off, and whether the branch above then answered on.
class ActiveProbe : public ContainerComponent {
public:
    bool SetActive(bool on) override {
        active = on;
        answeredOn = owner->IsEnabledInTree();
        ++calls;
        return true;
    }
    bool active = false;
    bool answeredOn = false;
    int calls = 0;
};

// As its container first switches it on, switches `target` off (a menu that closes itself as it is
// shown).
class SwitchOffOnEnable : public ContainerComponent {
public:
    explicit SwitchOffOnEnable(Container* target) : target(target) {}
    bool SetActive(bool on) override {
        if (on && target != nullptr) {
            Container* switched = target;
            target = nullptr;
            switched->SetEnabledValue(false);
        }
        return true;
    }
    Container* target;
};

ActiveProbe* AddProbe(Container* container) {
    auto* probe = new ActiveProbe;
    container->AddComponent(probe);
    return probe;
}

}  // namespace

// Top > Mid > Menu (the switching component, then a probe) > Under; Mid > Beside after Menu; Top >
// After after Mid. The switch-on of Top reaches Menu, whose component switches off Menu itself, Mid
// or Top: nothing below the object switched off is on afterwards, the probes after the switching
// component on Menu included, and the rest of the branch is.
TEST(ContainerTest, AComponentThatSwitchesOffItsObjectOrOneAboveAsItIsSwitchedOnStopsThePushThere) {
    struct Case {
        const char* switched;
        bool menuOn, besideOn, afterOn;
    };
    const Case cases[] = {
        {"Menu", false, true, true},
        {"Mid", false, false, true},
        {"Top", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switched);
        std::unique_ptr<Container> root(NewRoot());
        Container* top = AddNamedChild(root.get(), "Top");
        Container* mid = AddNamedChild(top, "Mid");
        Container* menu = AddNamedChild(mid, "Menu");
        Container* under = AddNamedChild(menu, "Under");
        Container* beside = AddNamedChild(mid, "Beside");
        Container* after = AddNamedChild(top, "After");
        Container* target = root->FindDescendantByName(c.switched, true);
        ASSERT_NE(target, nullptr);
        top->SetEnabledValue(false);
        menu->AddComponent(new SwitchOffOnEnable(target));
        ActiveProbe* onMenu = AddProbe(menu);
        ActiveProbe* onUnder = AddProbe(under);
        ActiveProbe* onBeside = AddProbe(beside);
        ActiveProbe* onAfter = AddProbe(after);
        top->SetEnabledValue(true);
        EXPECT_FALSE(target->IsEnabled());
        const std::pair<ActiveProbe*, bool> expected[] = {
            {onMenu, c.menuOn}, {onUnder, c.menuOn}, {onBeside, c.besideOn}, {onAfter, c.afterOn}};
        for (const auto& [probe, on] : expected) {
            SCOPED_TRACE(probe->owner->GetName().GetText());
            EXPECT_EQ(probe->active, on);
            EXPECT_EQ(probe->owner->IsEnabledInTree(), on);
            // One switched on was told so while its branch answered on.
            if (probe->active)
                EXPECT_TRUE(probe->answeredOn);
        }
        // Switching the object on again shows the rest.
        target->SetEnabledValue(true);
        for (ActiveProbe* probe : {onMenu, onUnder, onBeside, onAfter})
            EXPECT_TRUE(probe->active) << probe->owner->GetName().GetText();
    }
}

// The answer kept for a branch found on holds only while nothing is switched or moved: each change
// below makes the next answer false.
TEST(ContainerTest, TheAnswerKeptForABranchFoundOnFollowsEverySwitchAndMove) {
    const std::pair<const char*, std::function<void(Container*, Container*, Container*)>> changes[] = {
        {"an object above switched off",
         [](Container*, Container* mid, Container*) { mid->SetEnabledValue(false); }},
        {"the branch moved under one that is off",
         [](Container* root, Container* mid, Container* off) {
             off->AppendChild(root->GetChild(0)->DetachChildAt(root->GetChild(0)->IndexOfChild(mid)));
         }},
        {"the branch detached and put at rest",
         [](Container* root, Container* mid, Container*) {
             // Kept by the test's root: it ends with it.
             root->GetChild(0)->DetachChildAt(root->GetChild(0)->IndexOfChild(mid));
             Container::RestDetached();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        std::unique_ptr<Container> root(NewRoot());
        Container* top = AddNamedChild(root.get(), "Top");
        Container* mid = AddNamedChild(top, "Mid");
        Container* leaf = AddNamedChild(mid, "Leaf");
        Container* off = AddNamedChild(root.get(), "Off");
        off->SetEnabledValue(false);
        ActiveProbe* probe = AddProbe(leaf);
        ASSERT_TRUE(leaf->IsEnabledInTree());
        change(root.get(), mid, off);
        EXPECT_FALSE(leaf->IsEnabledInTree());
        EXPECT_FALSE(probe->active);
    }
}

// A detached object acts as before until the frame comes (Container::RestDetached): then, still out,
// it rests as under an object switched off. Put back at once (the GUI moving a widget, the curve
// editors), its components hear nothing; put back after its rest, or under an object that is off,
// they hear the switch.
TEST(ContainerTest, ADetachedObjectRestsWhenTheFrameComesAndOnlyIfStillOut) {
    const std::pair<const char*, std::function<void(Container*, Container*)>> putBacks[] = {
        {"appended", [](Container* to, Container* d) { to->AppendChild(d); }},
        {"inserted", [](Container* to, Container* d) { to->InsertChildAt(0, d); }},
    };
    for (const auto& [how, putBack] : putBacks) {
        SCOPED_TRACE(how);
        std::unique_ptr<Container> root(NewRoot());
        Container* from = AddNamedChild(root.get(), "From");
        Container* to = AddNamedChild(root.get(), "To");
        Container* moved = AddNamedChild(from, "Moved");
        auto* held = static_cast<ValueComponent*>(
            AddNamedChild(moved, "Below")->CreateComponent(ValueComponent::ClassName()));
        Container* below = held->owner;
        // Put back before the frame: nothing heard, and no frame later puts it at rest.
        putBack(to, from->DetachChildAt(0));
        Container::RestDetached();
        EXPECT_EQ(held->enables + held->disables, 0);
        EXPECT_TRUE(below->IsEnabledInTree());
        // Still out at the frame: at rest; put back, on again.
        Container* out = to->DetachChildAt(to->IndexOfChild(moved));
        EXPECT_TRUE(below->IsEnabledInTree());
        Container::RestDetached();
        EXPECT_EQ(held->disables, 1);
        EXPECT_FALSE(below->IsEnabledInTree());
        // Switched while out and at rest: nothing heard.
        out->SetEnabledValue(false);
        out->SetEnabledValue(true);
        EXPECT_EQ(held->enables + held->disables, 1);
        putBack(from, out);
        EXPECT_EQ(held->enables, 1);
        EXPECT_TRUE(below->IsEnabledInTree());
        // Moved under an object that is off: off with it.
        to->SetEnabledValue(false);
        putBack(to, from->DetachChildAt(from->IndexOfChild(moved)));
        EXPECT_EQ(held->disables, 2);
        EXPECT_FALSE(below->IsEnabledInTree());
        Container::RestDetached();
        EXPECT_EQ(held->enables + held->disables, 3);
    }
}

// What a removal or an end parks is marked as it is parked: a child below, one added there meanwhile,
// and none moved out of it again.
TEST(ContainerTest, WhatARemovalOrAnEndParksIsMarkedAndAMoveOutUnmarksIt) {
    std::unique_ptr<Container> root(NewRoot());
    Container* group = AddNamedChild(root.get(), "Group");
    Container* deep = AddNamedChild(AddNamedChild(group, "Mid"), "Deep");
    Container* kept = AddNamedChild(root.get(), "Kept");
    AsScriptCall([&] {
        root->RemoveChildAt(0);
        EXPECT_TRUE(IsInRemovedTree(deep));
        EXPECT_TRUE(IsInRemovedTree(AddNamedChild(deep, "Added")));
        // Taken out of the parked group and kept elsewhere: no longer parked.
        Container* mid = group->GetChild(0);
        kept->AppendChild(group->DetachChildAt(0));
        EXPECT_FALSE(IsInRemovedTree(mid));
        EXPECT_FALSE(IsInRemovedTree(deep->GetChild(0)));
        EXPECT_FALSE(IsInRemovedTree(kept));
    });
    Container::FlushDeferredDeletes();
    EXPECT_FALSE(IsInRemovedTree(deep));
}

TEST(ContainerTest, LookupsByPathNameIdAndClass) {
    std::unique_ptr<Container> root(NewRoot());
    Container* lamp = AddNamedChild(root.get(), "lamp");
    lamp->SetEnabledValue(false);
    Container* innerButton = AddNamedChild(lamp, "button");
    Container* ui = AddNamedChild(root.get(), "ui");
    Container* panel = AddNamedChild(ui, "panel");
    Container* button = AddNamedChild(panel, "button");

    EXPECT_EQ(root->FindByPath(NamePath("ui/panel/button")), button);
    EXPECT_EQ(root->FindByPath(NamePath("ui/panel/")), panel);
    EXPECT_EQ(root->FindByPath(NamePath("ui/nothing")), nullptr);
    EXPECT_EQ(button->FindByPath(BasicType::NamePath(BasicType::String("/ui/panel"))), panel);
    EXPECT_EQ(root->FindByPath(NamePath("lamp/button")), innerButton);

    // "lamp" was made before "ui"; the first match in index order lies under the disabled lamp,
    // whose children are still searched.
    ASSERT_EQ(root->GetChild(0), lamp);
    EXPECT_EQ(root->FindDescendantByName("button", false), innerButton);
    EXPECT_EQ(ui->FindDescendantByName("button", false), button);
    EXPECT_EQ(root->FindDescendantByName("lamp", false), nullptr);
    EXPECT_EQ(root->FindDescendantByName("lamp", true), lamp);
    EXPECT_EQ(lamp->FindDescendantByName("button", false), innerButton);  // a disabled parent is searched

    EXPECT_EQ(root->FindById(button->id), button);
    EXPECT_EQ(root->FindById(root->id), root.get());
    EXPECT_EQ(root->FindById(12345), nullptr);

    EXPECT_EQ(root->HasChildNamed(InternString("ui")), root.get());
    EXPECT_EQ(root->HasChildNamed(InternString("panel")), nullptr);

    ContainerComponent* v0 = panel->CreateComponent(ValueComponent::ClassName());
    ContainerComponent* tg = panel->CreateComponent(InternString("TransformGroup"));
    ContainerComponent* v1 = panel->CreateComponent(ValueComponent::ClassName());
    EXPECT_EQ(panel->FindComponent(ValueComponent::ClassName(), 0), v0);
    EXPECT_EQ(panel->FindComponent(ValueComponent::ClassName(), 1), v1);
    EXPECT_EQ(panel->FindComponent(ValueComponent::ClassName(), 2), nullptr);
    EXPECT_EQ(panel->FindComponentOfKind(Names::ContainerComponent), v0);
    EXPECT_EQ(panel->FindComponentOfKind(InternString("TransformGroup")), tg);
    EXPECT_EQ(panel->CreateComponent<TestTransformGroup>(), nullptr);  // the class name is "SlotComponent"
    EXPECT_TRUE(panel->HasEnabledComponentOfClass(ValueComponent::ClassName()));
    EXPECT_EQ(panel->FindValueAnimator(), nullptr);
}

TEST(ContainerTest, ClassNameOfIsTheLastPartOfTheQualifiedName) {
    EXPECT_STREQ(ClassNameOf<Container>().GetText(), "Container");
    EXPECT_STREQ(ClassNameOf<SceneTest::ValueComponent>().GetText(), "ValueComponent");
    EXPECT_EQ(ClassNameOf<ContainerComponent>(), Names::ContainerComponent);
}

TEST(ContainerTest, RenameKeepsOrderAndUpdatesLookups) {
    std::unique_ptr<Container> root(NewRoot());
    Container* a = AddNamedChild(root.get(), "a");
    Container* m = AddNamedChild(root.get(), "m");
    int renamed = 0;
    root->renamedCallbacks.Add(&renamed, CountCall<Container>);
    ASSERT_EQ(root->GetChild(0), a);
    ASSERT_EQ(root->GetChild(1), m);
    a->Rename("zz");
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->FindByPath(NamePath("zz")), a);
    EXPECT_EQ(root->FindByPath(NamePath("a")), nullptr);
    EXPECT_EQ(root->FindByPath(NamePath("m")), m);
}

TEST(ContainerTest, EqualNamesAreBothKeptAndThePathFindsTheFirstMade) {
    std::unique_ptr<Container> root(NewRoot());
    Container* first = AddNamedChild(root.get(), "twin");
    Container* second = AddNamedChild(root.get(), "twin");
    EXPECT_EQ(root->FindByPath(NamePath("twin")), first);
    EXPECT_EQ(root->HasChildNamed(InternString("twin")), root.get());
    EXPECT_EQ(root->FindDescendantByName("twin", false), root->GetChild(0));
    root->RemoveChildAt(root->IndexOfChild(first));
    EXPECT_EQ(root->FindByPath(NamePath("twin")), second);
}

// Which of several equal names the bisection meets depends on the other children: the path must
// not follow it.
TEST(ContainerTest, OfEqualNamesThePathFindsTheFirstMadeWhateverOtherChildrenStandBeside) {
    struct Case {
        const char* name;
        bool othersFirst;
    };
    const Case cases[] = {{"others made after", false}, {"others made before", true}};
    for (const Case& c : cases) {
        for (int others = 0; others <= 40; ++others) {
            std::unique_ptr<Container> root(NewRoot());
            // Names on both sides of the shared one, so the bisection's middle moves with each.
            auto addOthers = [&] {
                for (int i = 0; i < others; ++i)
                    AddNamedChild(root.get(), ((i % 2 == 0 ? "A" : "z") + std::to_string(i)).c_str());
            };
            if (c.othersFirst)
                addOthers();
            Container* dups[3];
            for (Container*& dup : dups) {
                dup = AddNamedChild(root.get(), "Dup");
                AddNamedChild(dup, "leaf");
            }
            if (!c.othersFirst)
                addOthers();
            EXPECT_EQ(root->FindByPath(NamePath("Dup")), dups[0]) << c.name << ", " << others;
            EXPECT_EQ(root->FindByPath(NamePath("Dup/leaf")), dups[0]->GetChild(0))
                << c.name << ", " << others;
            EXPECT_EQ(root->FindByPath(NamePath("Dup")), root->FindDescendantByName("Dup", true));
            // The first gone, the next made answers.
            dups[0]->Rename("gone");
            EXPECT_EQ(root->FindByPath(NamePath("Dup")), dups[1]) << c.name << ", " << others;
        }
    }
}

// The guide's rule read from the children themselves: of equal names the first in GetChild order.
Container* FirstInChildOrder(Container* parent, const std::string& name) {
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (name == parent->GetChild(i)->GetName().GetText())
            return parent->GetChild(i);
    }
    return nullptr;
}

// Renames in every direction, with children coming and going between them: after each step the path
// of each name finds the first of that name in GetChild order; at the end every run of equal names
// is followed whole, its first renamed away each time.
TEST(ContainerTest, OfEqualNamesThePathFindsTheFirstInChildOrderAfterRenamesEveryWay) {
    // child -1: a new child of that name put before all others; a null name: the child removed.
    struct Step {
        int child;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"to a name that sorts before the rest", {"m", "m", "m", "q"}, {{2, "a"}, {0, "a"}, {1, "a"}}},
        {"to a name that sorts after the rest", {"m", "m", "m", "b"}, {{1, "z"}, {2, "z"}, {0, "z"}}},
        {"to the name of an earlier sibling", {"k", "x", "y", "k"}, {{2, "k"}, {1, "k"}}},
        {"to the name of a later sibling", {"x", "y", "k", "k"}, {{0, "k"}, {1, "k"}}},
        {"away from a shared name and back",
         {"d", "d", "d", "d"},
         {{0, "e"}, {2, "e"}, {0, "d"}, {1, "c"}, {1, "d"}}},
        {"to its own name again", {"d", "d", "d"}, {{1, "d"}, {0, "d"}, {2, "d"}}},
        {"with children put first and removed between",
         {"p", "q", "p"},
         {{-1, "p"}, {3, "a"}, {-1, "q"}, {1, nullptr}, {0, "p"}, {2, "q"}, {0, nullptr}}},
    };
    // Many children and few names, renamed in a fixed scrambled order.
    Case scrambled{"many renames among few names", {}, {}};
    const char* const pool[] = {"a", "m", "m2", "z"};
    for (int i = 0; i < 40; ++i)
        scrambled.names.push_back(pool[i % 4]);
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        scrambled.steps.push_back({static_cast<int>((seed >> 8) % 40), pool[(seed >> 20) % 4]});
    }
    cases.push_back(scrambled);

    for (const Case& c : cases) {
        std::unique_ptr<Container> root(NewRoot());
        std::set<std::string> used(c.names.begin(), c.names.end());
        for (const char* name : c.names)
            AddNamedChild(root.get(), name);
        auto expectPaths = [&](size_t step) {
            for (const std::string& name : used) {
                EXPECT_EQ(root->FindByPath(NamePath(name.c_str())), FirstInChildOrder(root.get(), name))
                    << c.what << ", step " << step << ", name " << name;
            }
        };
        expectPaths(0);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.name == nullptr) {
                root->RemoveChildAt(step.child);
                expectPaths(i + 1);
                continue;
            }
            used.insert(step.name);
            if (step.child < 0) {
                Container* added = new Container;
                added->Rename(step.name);
                root->InsertChildAt(0, added);
            } else {
                root->GetChild(step.child)->Rename(step.name);
            }
            expectPaths(i + 1);
        }
        int peeled = 0;
        for (const std::string& name : used) {
            while (Container* found = root->FindByPath(NamePath(name.c_str()))) {
                ASSERT_EQ(found, FirstInChildOrder(root.get(), name)) << c.what << ", name " << name;
                found->Rename(("peeled " + std::to_string(peeled++)).c_str());
            }
        }
        EXPECT_EQ(peeled, root->GetChildCount()) << c.what;
    }
}

TEST(ContainerTest, ChildArrayOperations) {
    std::unique_ptr<Container> root(NewRoot());
    Container* a = AddNamedChild(root.get(), "a");
    Container* loose = new Container;
    loose->Rename("loose");
    EXPECT_EQ(root->AppendChild(loose), 1);
    EXPECT_EQ(loose->GetParentContainer(), root.get());
    EXPECT_EQ(loose->GetRootContainer(), root.get());
    EXPECT_EQ(root->IndexOfChild(loose), 1);
    EXPECT_EQ(root->FindChildIndex(loose), 1);
    Container* detached = root->DetachChildAt(0);
    EXPECT_EQ(detached, a);
    EXPECT_EQ(a->GetParentContainer(), nullptr);
    EXPECT_EQ(root->FindByPath(NamePath("a")), nullptr);
    root->InsertChildAt(0, a);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->FindByPath(NamePath("a")), a);
    ContainerComponent stray;
    EXPECT_EQ(root->AppendChild(nullptr), -1);
    EXPECT_EQ(root->GetChild(5), nullptr);
    EXPECT_EQ(root->IndexOfChild(nullptr), -1);
}

TEST(ContainerTest, TreeNodeSelectionNotifiesOnlyOnChange) {
    std::unique_ptr<Container> root(NewRoot());
    int changes = 0;
    root->GetInstance().selected.changed.Add(&changes, CountCall<TypeBase>);
    DataCollection::InterfaceTreeNode* node = root.get();
    node->SetSelected(true);
    node->SetSelected(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(node->IsSelected());
    root->SetSelected(false);  // the component's own operation stores without notification
    EXPECT_EQ(changes, 1);
    node->SetName("tree");
    EXPECT_STREQ(node->GetName().GetText(), "tree");
    EXPECT_EQ(node->GetRoot(), root.get());
    EXPECT_EQ(node->GetParent(), nullptr);
}

TEST(ContainerTest, LoadsOfAHeldIdGetFreshOnesAndEqualIdsLeaveOnlyTheirOwnRecords) {
    RegisterTestClasses();
    Container source;
    const std::vector<uint8_t> bytes = SaveToBytes(source);
    // The stored id is the live source's: each load gives its container an id of its own.
    auto first = std::make_unique<Container>();
    auto second = std::make_unique<Container>();
    ASSERT_TRUE(LoadFromBytes(*first, bytes));
    ASSERT_TRUE(LoadFromBytes(*second, bytes));
    EXPECT_NE(first->id, source.id);
    EXPECT_NE(second->id, source.id);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(FindComponentById(source.id), &source);
    EXPECT_EQ(FindComponentById(first->id), first.get());
    EXPECT_EQ(FindComponentById(second->id), second.get());
    // Ids made equal by hand stand side by side; each object removes only its own record.
    auto& registry = LinkableManager<ComponentBase>::Instance();
    registry.SetId(first.get(), source.id);
    registry.SetId(second.get(), source.id);
    const int count = registry.GetCount();
    first.reset();
    EXPECT_EQ(registry.GetCount(), count - 1);
    EXPECT_NE(FindComponentById(source.id), nullptr);
    // Re-keying removes only the object's own record.
    registry.SetId(second.get(), registry.NewId());
    EXPECT_EQ(FindComponentById(source.id), &source);
    EXPECT_EQ(FindComponentById(second->id), second.get());
}

// Every change of a tree's children or components moves the structure revision, so that a walk
// kept by it is made again; a name or a switch does not (those are read as they are).
TEST(ContainerTest, TheStructureRevisionMovesOnEveryChangeOfChildrenOrComponents) {
    struct Tree {
        std::unique_ptr<Container> root;
        Container* first;
        Container* second;
        // Taken out of the tree by a change; deleted after the revision was read.
        std::vector<std::unique_ptr<Container>> kept;
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        bool moves;
    } cases[] = {
        {"child created", [](Tree& t) { AddNamedChild(t.root.get(), "c"); }, true},
        {"child appended", [](Tree& t) { t.root->AppendChild(new Container); }, true},
        {"child inserted", [](Tree& t) { t.root->InsertChildAt(0, new Container); }, true},
        {"child detached", [](Tree& t) { t.kept.emplace_back(t.root->DetachChildAt(0)); }, true},
        {"child removed", [](Tree& t) { t.root->RemoveChildAt(1); }, true},
        {"children removed", [](Tree& t) { t.root->RemoveAllChildren(); }, true},
        {"child moved below its sibling",
         [](Tree& t) { t.second->AppendChild(t.root->DetachChildAt(t.root->IndexOfChild(t.first))); }, true},
        {"component added", [](Tree& t) { t.first->CreateComponent(ValueComponent::ClassName()); }, true},
        {"component removed", [](Tree& t) { t.first->RemoveComponentAt(0); }, true},
        {"renamed", [](Tree& t) { t.first->Rename("other"); }, false},
        {"disabled", [](Tree& t) { t.first->SetEnabledValue(false); }, false},
    };
    RegisterTestClasses();
    for (const Case& c : cases) {
        Tree tree;
        tree.root.reset(NewRoot());
        tree.first = AddNamedChild(tree.root.get(), "first");
        tree.first->CreateComponent(ValueComponent::ClassName());
        tree.second = AddNamedChild(tree.root.get(), "second");
        const uint64_t before = Container::StructureRevision();
        c.change(tree);
        EXPECT_EQ(Container::StructureRevision() != before, c.moves) << c.name;
    }
}
