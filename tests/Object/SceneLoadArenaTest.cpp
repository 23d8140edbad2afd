// Scenes whose nodes a load made in its arena: single nodes destroyed out of them, nodes made after
// the load, other scenes merged in and loaded again, and teardown giving every chunk back. The
// sanitized build reports any node used after its chunk went.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "app/RegisterEngine.h"
#include "foundation/InstanceArray.h"
#include "foundation/InternString.h"
#include "foundation/NodeArena.h"
#include "foundation/Path.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Math3D::Vector3;
using Tovra::Scene::TransformGroup;
namespace Memory = Tovra::Memory;

// Must stay a multiple of 20 for the counts below to come out whole: 200 gives scene "a" 20 leaves
// and scene "b", half as long, 10, and the merge test divides it by four.
const int kChildren = 200;

// The root is named its own root container before it gets any child, because CheckedChildren
// expects each child to answer exactly this root. The caller owns it, and resetting the pointer is
// the teardown under test.
std::unique_ptr<Container> NewSceneRoot() {
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    return root;
}

// Looks through direct children only and returns the first match, or null. Leaves all share one
// name, so they have to be looked up from their own parent.
Container* ChildNamed(Container* parent, const std::string& name) {
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (name == parent->GetChild(i)->GetName().GetText()) {
            return parent->GetChild(i);
        }
    }
    return nullptr;
}

TransformGroup* GroupOf(Container* node) {
    return static_cast<TransformGroup*>(node->FindComponentOfKind(InternString("TransformGroup")));
}

// The position is relative to the parent: (0, 0, 3) under a child standing at (2, 0, 0) ends up at
// (2, 0, 3) in the world.
Container* AddPlacedChild(Container* parent, const std::string& name, const Vector3& local) {
    Container* child = parent->CreateChild(InternString("Container"));
    child->Rename(name.c_str());
    auto* group = static_cast<TransformGroup*>(child->CreateComponent(InternString("TransformGroup")));
    group->SetLocalPosition(local.x, local.y, local.z);
    return child;
}

// A World and `count` children "<prefix><i>" at (i, row, 0); every tenth holds a "leaf" one up.
void WriteScene(const Tovra::FileIO::Path& path, const std::string& prefix, int count, float row) {
    std::unique_ptr<Container> root = NewSceneRoot();
    root->CreateComponent(InternString("World"));
    for (int i = 0; i < count; ++i) {
        Container* child = AddPlacedChild(root.get(), prefix + std::to_string(i), Vector3(float(i), row, 0));
        if (i % 10 == 0) {
            AddPlacedChild(child, "leaf", Vector3(0, 1, 0));
        }
    }
    // A failed ASSERT leaves only this helper, so the caller goes on after it with the failure
    // recorded.
    ASSERT_TRUE(root->SaveToPath(path));
}

// Compares world positions, so a wrong parent transform shows as well as a wrong local one. A node
// without a group answers false, but the node itself must not be null.
bool At(Container* node, const Vector3& expected) {
    TransformGroup* group = GroupOf(node);
    if (group == nullptr) {
        return false;
    }
    const Vector3 world = group->GetWorldTranslation();
    return std::fabs(world.x - expected.x) < 1e-4f && std::fabs(world.y - expected.y) < 1e-4f &&
           std::fabs(world.z - expected.z) < 1e-4f;
}

// Every child "<prefix><i>" still in the root stands where the file put it, with its leaf.
int CheckedChildren(Container& root, const std::string& prefix, int count, float row) {
    int found = 0;
    for (int i = 0; i < count; ++i) {
        Container* child = ChildNamed(&root, prefix + std::to_string(i));
        // A missing child is no failure here, since tests remove some on purpose. The caller
        // compares the returned count with how many should be left.
        if (child == nullptr) {
            continue;
        }
        ++found;
        EXPECT_EQ(child->GetRootContainer(), &root) << child->GetName().GetText();
        EXPECT_TRUE(At(child, Vector3(float(i), row, 0))) << child->GetName().GetText();
        if (i % 10 == 0) {
            // The null check has to come first because At goes straight to the node's components.
            // The leaf of "a20" is expected at (20, 1, 0), one above its parent.
            Container* leaf = ChildNamed(child, "leaf");
            EXPECT_TRUE(leaf != nullptr && At(leaf, Vector3(float(i), row + 1, 0)))
                << child->GetName().GetText();
        }
    }
    return found;
}

void StepWorld(Container& root) {
    auto* world = static_cast<Tovra::Scene::World*>(root.FindComponentOfKind(InternString("World")));
    ASSERT_NE(world, nullptr);
    world->Update();
}

class SceneLoadArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tovra::Tool::RegisterEngine();
        const char* base = getenv("TMPDIR");
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer, and the folder can be copied only after the call.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vl-arena-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        // Baselines are taken before anything is written, so later checks compare against them and
        // don't depend on the process-wide counts starting at zero.
        chunksBefore = Memory::LiveNodeChunkCount();
        arenaNodesBefore = Memory::LiveArenaNodeCount();
        // The two scenes differ in name prefix and in row, 0 against 5, so their children can be
        // told apart once merged.
        WriteScene(FilePath("a.fsf"), "a", kChildren, 0);
        WriteScene(FilePath("b.fsf"), "b", kChildren / 2, 5);
        // Writing the files made its nodes one by one: nothing in chunks.
        EXPECT_EQ(Memory::LiveNodeChunkCount(), chunksBefore);
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    Tovra::FileIO::Path FilePath(const char* name) const {
        return Tovra::FileIO::Path((folder + "/" + name).c_str());
    }
    std::unique_ptr<Container> LoadA() {
        std::unique_ptr<Container> root = NewSceneRoot();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(root->LoadFromPath(FilePath("a.fsf")));
        return root;
    }
    // Call only after the root has been reset; nodes still alive in a loaded scene would count
    // against the baseline.
    void ExpectEveryChunkBack() {
        EXPECT_EQ(Memory::LiveNodeChunkCount(), chunksBefore);
        EXPECT_EQ(Memory::LiveArenaNodeCount(), arenaNodesBefore);
    }
    std::string folder;
    int chunksBefore = 0;
    int64_t arenaNodesBefore = 0;
};

}  // namespace

TEST_F(SceneLoadArenaTest, ALoadedScenesNodesShareChunksThatTeardownGivesBack) {
    std::unique_ptr<Container> root = LoadA();
    ASSERT_EQ(root->GetChildCount(), kChildren);
    EXPECT_FALSE(Memory::IsArenaNode(root.get()));  // made before the load
    Container* first = root->GetChild(0);
    EXPECT_TRUE(Memory::IsArenaNode(first));
    EXPECT_TRUE(Memory::IsArenaNode(GroupOf(first)));
    // The root's own components come before the file announces its children: too few to start one.
    EXPECT_FALSE(Memory::IsArenaNode(root->GetComponent(0)));
    EXPECT_TRUE(Memory::IsArenaNode(ChildNamed(first, "leaf")));
    // 200 children and 20 leaves, each a container with a group, make at least 440 arena nodes.
    EXPECT_GT(Memory::LiveNodeChunkCount(), chunksBefore);
    // Containers, their groups and the leaves' at least.
    EXPECT_GE(Memory::LiveArenaNodeCount() - arenaNodesBefore, 2 * (kChildren + kChildren / 10));
    EXPECT_EQ(CheckedChildren(*root, "a", kChildren, 0), kChildren);
    StepWorld(*root);
    root.reset();
    ExpectEveryChunkBack();
}

TEST_F(SceneLoadArenaTest, NodesDestroyedOneByOneAndNodesMadeAfterTheLoadLiveSideBySide) {
    // Each way of destroying gets a direct child of the root and must leave that pointer dead. The
    // detaching case deletes the node itself, since detaching hands it over.
    struct Case {
        const char* name;
        std::function<void(Container& root, Container* node)> destroy;
    };
    const Case cases[] = {
        {"removed now",
         [](Container& root, Container* node) { root.RemoveChildAt(root.IndexOfChild(node)); }},
        {"removed while a script runs, deleted at the frame's end",
         [](Container& root, Container* node) {
             // The flag is global, so it is set back before anything else is removed. The flush
             // then deletes the waiting node here, well before the chunk counts are checked.
             Tovra::DataCollection::ImmediateDelete = false;
             root.RemoveChildAt(root.IndexOfChild(node));
             Tovra::DataCollection::ImmediateDelete = true;
             Container::FlushDeferredDeletes();
         }},
        {"detached and deleted",
         [](Container& root, Container* node) { delete root.DetachChildAt(root.IndexOfChild(node)); }},
        {"its leaf and then itself removed",
         [](Container& root, Container* node) {
             // Only every tenth child has a leaf, so of the multiples of seven just 0, 70 and 140
             // take this branch.
             if (node->GetChildCount() > 0) {
                 node->RemoveChildAt(0);
             }
             root.RemoveChildAt(root.IndexOfChild(node));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Container> root = LoadA();
        int removed = 0;
        // Takes out 29 nodes, 0 to 196, found by name because indices shift with each removal.
        // "a2", "a3" and "a4" are not among them and stay for the steps below.
        for (int i = 0; i < kChildren; i += 7) {
            Container* node = ChildNamed(root.get(), "a" + std::to_string(i));
            ASSERT_NE(node, nullptr);
            c.destroy(*root, node);
            ++removed;
        }
        // A group taken out of a loaded node goes alone; a group made now takes its place.
        Container* regrouped = ChildNamed(root.get(), "a4");
        ASSERT_NE(regrouped, nullptr);
        // Removal wants an index while GroupOf gives a pointer, so the slot is searched for first.
        int groupIndex = 0;
        while (groupIndex < regrouped->GetComponentCount() &&
               regrouped->GetComponent(groupIndex) != GroupOf(regrouped)) {
            ++groupIndex;
        }
        ASSERT_TRUE(regrouped->RemoveComponentAt(groupIndex));
        EXPECT_EQ(GroupOf(regrouped), nullptr);
        auto* newGroup =
            static_cast<TransformGroup*>(regrouped->CreateComponent(InternString("TransformGroup")));
        ASSERT_NE(newGroup, nullptr);
        EXPECT_FALSE(Memory::IsArenaNode(newGroup));
        // Puts "a4" back where the file had it, as CheckedChildren expects it at (4, 0, 0) further
        // down.
        newGroup->SetLocalPosition(4, 0, 0);
        // Nodes made now come from malloc and sit among the loaded ones, both ways round.
        Container* late = AddPlacedChild(root.get(), "late", Vector3(500, 0, 0));
        EXPECT_FALSE(Memory::IsArenaNode(late));
        Container* loaded = ChildNamed(root.get(), "a2");
        ASSERT_NE(loaded, nullptr);
        Container* lateUnderLoaded = AddPlacedChild(loaded, "lateLeaf", Vector3(0, 0, 3));
        // Between the detach and the append the node belongs to no parent. A loaded node then
        // hangs under one made later, the reverse of "lateLeaf" under "a2".
        Container* moved = root->DetachChildAt(root->IndexOfChild(ChildNamed(root.get(), "a3")));
        late->AppendChild(moved);
        // The local position (3, 0, 0) now counts from "late" at (500, 0, 0), which gives the 503
        // checked below.
        GroupOf(moved)->UpdateWorldMatrix();
        StepWorld(*root);

        // 200 less 29 is 171: "late" came in and "a3" moved out, which cancel. The count by name
        // below is 170, because "a3" is no longer a direct child.
        EXPECT_EQ(root->GetChildCount(), kChildren - removed);
        EXPECT_TRUE(At(late, Vector3(500, 0, 0)));
        EXPECT_TRUE(At(lateUnderLoaded, Vector3(2, 0, 3)));
        EXPECT_TRUE(At(moved, Vector3(503, 0, 0)));
        EXPECT_EQ(CheckedChildren(*root, "a", kChildren, 0), kChildren - removed - 1);
        EXPECT_GT(Memory::LiveNodeChunkCount(), chunksBefore);
        root.reset();
        ExpectEveryChunkBack();
    }
}

TEST_F(SceneLoadArenaTest, ASceneMergedIntoALoadedOneKeepsWorking) {
    std::unique_ptr<Container> root = LoadA();
    ASSERT_TRUE(root->MergeFromFile(FilePath("b.fsf")));
    ASSERT_EQ(root->GetChildCount(), kChildren + kChildren / 2);
    EXPECT_TRUE(Memory::IsArenaNode(ChildNamed(root.get(), "b0")));
    EXPECT_EQ(CheckedChildren(*root, "a", kChildren, 0), kChildren);
    EXPECT_EQ(CheckedChildren(*root, "b", kChildren / 2, 5), kChildren / 2);

    // Half of each load goes, one node at a time, in turns.
    for (int i = 0; i < kChildren; i += 2) {
        // i / 2 walks "b0" to "b99" once while i walks the even "a" names, so removals from the
        // two loads alternate.
        for (const std::string& name : {"a" + std::to_string(i), "b" + std::to_string(i / 2)}) {
            Container* node = ChildNamed(root.get(), name);
            // Every even "a" goes, but a "b" only when its own number is even: at i = 6 "a6" goes
            // and "b3" stays. That leaves 100 of "a" and 50 of "b".
            if (node != nullptr && (name[0] == 'a' || i % 4 == 0)) {
                root->RemoveChildAt(root->IndexOfChild(node));
            }
        }
    }
    StepWorld(*root);
    // The survivors have odd numbers and the leaves hung on multiples of ten, so these two checks
    // cover positions and roots but no leaf.
    EXPECT_EQ(CheckedChildren(*root, "a", kChildren, 0), kChildren / 2);
    EXPECT_EQ(CheckedChildren(*root, "b", kChildren / 2, 5), kChildren / 4);

    // The first scene loaded again in place of what is left.
    ASSERT_TRUE(root->LoadFromPath(FilePath("a.fsf")));
    // The 150 children left over are replaced, not added to: 200 are expected, not 350.
    EXPECT_EQ(root->GetChildCount(), kChildren);
    EXPECT_EQ(CheckedChildren(*root, "a", kChildren, 0), kChildren);
    StepWorld(*root);
    // This teardown has to give back the chunks of three loads into one root: "a", the merged "b",
    // and "a" again.
    root.reset();
    ExpectEveryChunkBack();
}
