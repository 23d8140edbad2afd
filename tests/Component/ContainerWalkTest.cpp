// The walks over a container's subtree keep their levels off the call stack: a chain far deeper than
// a small stack holds is searched, switched, renamed, announced loaded, saved, read back and copied
// whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ContainerWalk.h"
#include "SceneTestSupport.h"
#include "support/DeepChain.h"
#include "support/ShallowStack.h"

using namespace SceneTest;

namespace {

constexpr int kDepth = 30000;

// kDepth containers under parent, each under the one before; answers the deepest.
Container* Chain(Container* parent, int depth) {
    Container* node = parent;
    for (int i = 0; i < depth; ++i) {
        node = node->CreateChild(InternString("Container"));
    }
    return node;
}

int LevelsBelow(Container* top) {
    int levels = 0;
    for (Container* node = top; node->GetChildCount() > 0; node = node->GetChild(0)) {
        ++levels;
    }
    return levels;
}

}  // namespace

TEST(ContainerWalkTest, AChainDeeperThanASmallStackIsSearchedSwitchedRenamedLoadedAndSaved) {
    std::unique_ptr<Container> root(NewRoot());
    Container* top = nullptr;
    Container* deepest = nullptr;
    ValueComponent* held = nullptr;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TestSupport::RunOnShallowStack([&] {
        top = AddNamedChild(root.get(), "Top");
        deepest = Chain(top, kDepth - 1);
        deepest->Rename("Deepest");
        held = static_cast<ValueComponent*>(deepest->CreateComponent(ValueComponent::ClassName()));
        EXPECT_EQ(root->FindById(deepest->GetId()), deepest);
        EXPECT_EQ(root->FindById(0xFFFFFFFFFFFFull), nullptr);
        EXPECT_EQ(root->FindDescendantByName("Deepest", false), deepest);
        top->SetEnabledValue(false);
        EXPECT_EQ(held->disables, 1);
        EXPECT_FALSE(deepest->IsEnabledInTree());
        top->SetEnabledValue(true);
        EXPECT_EQ(held->enables, 1);
        EXPECT_TRUE(deepest->IsEnabledInTree());
        root->RebuildNameIndexRecursive();
        EXPECT_NE(deepest->GetParentContainer()->HasChildNamed(InternString("Deepest")), nullptr);
        const int loadsBefore = held->loads;
        root->OnLoaded();
        EXPECT_EQ(held->loads, loadsBefore + 1);
        bytes = SaveToBytes(*root);
    }));
    // The file holds every level, and the reader and the copy keep every one, without a line.
    EXPECT_GT(bytes.size(), static_cast<size_t>(kDepth) * 16);
    {
        LogCapture log;
        std::unique_ptr<Container> read(NewRoot());
        Container* copy = nullptr;
        bool loaded = false;
        ASSERT_TRUE(TestSupport::RunOnShallowStack([&] {
            loaded = LoadFromBytes(*read, bytes);
            copy = root->InstantiateFrom(top);
        }));
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front() << " of " << log.lines.size();
        EXPECT_EQ(LevelsBelow(read.get()), kDepth);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(LevelsBelow(copy), kDepth - 1);
        for (Container* levels : {read.get(), copy}) {
            Container* last = levels;
            while (last->GetChildCount() > 0) {
                last = last->GetChild(0);
            }
            EXPECT_STREQ(last->GetName().GetText(), "Deepest");
            EXPECT_NE(last->FindComponent(ValueComponent::ClassName(), 0), nullptr);
        }
        TestSupport::DismantleChain(read.get());
        TestSupport::DismantleChain(copy);
    }
    TestSupport::DismantleChain(top);
}

// Each container is entered before its children and left after them; one skipped is neither walked
// into nor left, a stop ends everything, and a child added while its parent's children are walked
// waits for the next walk.
TEST(ContainerWalkTest, EachContainerIsEnteredBeforeAndLeftAfterItsChildren) {
    std::unique_ptr<Container> root(NewRoot());
    Container* a = AddNamedChild(root.get(), "a");
    AddNamedChild(a, "a1");
    AddNamedChild(AddNamedChild(a, "a2"), "a2x");
    Container* b = AddNamedChild(root.get(), "b");
    AddNamedChild(b, "b1");
    AddNamedChild(root.get(), "c");
    struct Case {
        const char* skip;
        const char* stop;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "+container +a +a1 -a1 +a2 +a2x -a2x -a2 -a +b +b1 -b1 -b +c -c -container"},
        {"a2", "", "+container +a +a1 -a1 +a2 -a +b +b1 -b1 -b +c -c -container"},
        {"b", "", "+container +a +a1 -a1 +a2 +a2x -a2x -a2 -a +b +c -c -container"},
        {"", "a2x", "+container +a +a1 -a1 +a2 +a2x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("skip ") + c.skip + ", stop " + c.stop);
        std::string seen;
        WalkTree(
            root.get(),
            [&](Container* entered) {
                const std::string name = entered->GetName().GetText();
                seen += (seen.empty() ? "+" : " +") + name;
                // A child added to a container whose children are being walked waits.
                if (name == "b1") {
                    AddNamedChild(b, "late");
                }
                if (name == c.stop) {
                    return WalkStep::Stop;
                }
                return name == c.skip ? WalkStep::Skip : WalkStep::Descend;
            },
            [&](Container* left) { seen += std::string(" -") + left->GetName().GetText(); });
        EXPECT_EQ(seen, c.expected);
        if (b->GetChild(b->GetChildCount() - 1)->GetName().IsSameText("late")) {
            b->RemoveChildAt(b->GetChildCount() - 1);
        }
    }
}
