// Branches of any depth in a scene file: saved, read back, appended and copied whole, with the
// objects after them, without a line, and each object's OnLoaded run a bounded number of times in
// the file's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "foundation/Path.h"
#include "script/QXInterfaceApi.h"
#include "support/DeepChain.h"
#include "support/ShallowStack.h"
#include "support/TestFolders.h"

using namespace SceneTest;

namespace {

// Every descendant's name, each before its children, without a call a level.
std::vector<std::string> NamesBelow(Container* top) {
    std::vector<std::string> names;
    std::vector<std::pair<Container*, int>> levels{{top, 0}};
    while (!levels.empty()) {
        auto& level = levels.back();
        if (level.second >= level.first->GetChildCount()) {
            levels.pop_back();
            continue;
        }
        Container* child = level.first->GetChild(level.second++);
        names.push_back(child->GetName().GetText());
        levels.push_back({child, 0});
    }
    return names;
}

Container* Named(Container* parent, const char* name) {
    Container* child = AddNamedChild(parent, name);
    child->CreateComponent(TestTransformGroup::ClassName());
    return child;
}

// Under parent, as a script builds it: Before; Chain with L1 … L(n−1) each under the one before
// (each with its group, the deepest with values of its own) and ChainSibling after L1; After; Last.
void BuildBranch(Container* parent, int n) {
    Named(parent, "Before");
    Container* chain = Named(parent, "Chain");
    Container* node = chain;
    for (int i = 1; i < n; ++i) {
        node = Named(node, ("L" + std::to_string(i)).c_str());
    }
    auto* values = static_cast<ValueComponent*>(node->CreateComponent(ValueComponent::ClassName()));
    values->values.number.value = n;
    Named(chain, "ChainSibling");
    Named(parent, "After");
    Named(parent, "Last");
}

// The deepest object of the chain under top (its first children all the way down).
Container* Deepest(Container* top) {
    Container* chain = nullptr;
    for (int i = 0; i < top->GetChildCount() && chain == nullptr; ++i) {
        chain = top->GetChild(i)->GetName().IsSameText("Chain") ? top->GetChild(i) : nullptr;
    }
    if (chain == nullptr) {
        return nullptr;
    }
    while (chain->GetChildCount() > 0) {
        chain = chain->GetChild(0);
    }
    return chain;
}

// The branch under top as it was built: names in order, the deepest with its values, every object
// with its group.
void ExpectWhole(Container* top, const std::vector<std::string>& names, int n) {
    EXPECT_EQ(NamesBelow(top), names);
    Container* deepest = Deepest(top);
    ASSERT_NE(deepest, nullptr);
    EXPECT_STREQ(deepest->GetName().GetText(), ("L" + std::to_string(n - 1)).c_str());
    auto* values = static_cast<ValueComponent*>(deepest->FindComponent(ValueComponent::ClassName(), 0));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->values.number.value, n);
    EXPECT_NE(deepest->GetComponentBySlot(0), nullptr);
}

void Dismantle(Container* top) {
    for (int i = 0; i < top->GetChildCount(); ++i) {
        TestSupport::DismantleChain(top->GetChild(i));
    }
}

}  // namespace

// 199, 200 and 201 stand about the depth a reader that recursed stopped at; 20,000 is the depth the
// program's deep-branch run builds. The save, the reads and the copy run on a small stack: none
// takes a call a level.
TEST(SceneFileDepthTest, ABranchOfAnyDepthIsSavedReadAppendedAndCopiedWholeWithWhatFollowsIt) {
    RegisterTestClasses();
    TestSupport::ScratchFolder folder;
    for (const int n : {199, 200, 201, 250, 20000}) {
        SCOPED_TRACE("chain of " + std::to_string(n));
        std::unique_ptr<Container> scene(NewRoot());
        scene->CreateComponent(TestWorld::ClassName());
        BuildBranch(scene.get(), n);
        const std::vector<std::string> names = NamesBelow(scene.get());
        ASSERT_EQ(names.size(), static_cast<size_t>(n) + 4);
        const FileIO::Path file((folder / "chain.fsf").c_str());
        bool saved = false;
        ASSERT_TRUE(TestSupport::RunOnShallowStack([&] { saved = scene->SaveToPath(file); }));
        ASSERT_TRUE(saved);

        std::unique_ptr<Container> read(NewRoot());
        std::unique_ptr<Container> appended(NewRoot());
        AddNamedChild(appended.get(), "Existing");
        std::unique_ptr<Container> copies(NewRoot());
        Container* holder = AddNamedChild(copies.get(), "Holder");
        BuildBranch(holder, n);
        LogCapture log;
        bool loaded = false, merged = false;
        int64_t copyId = 0;
        ASSERT_TRUE(TestSupport::RunOnShallowStack([&] {
            loaded = read->LoadFromPath(file);
            merged = appended->MergeFromFile(file);
            copyId = ENG_CAPI_Container_CopyContainer(
                static_cast<uint32_t>(copies->GetId()), static_cast<uint32_t>(copies->GetId() >> 32),
                static_cast<uint32_t>(holder->GetId()), static_cast<uint32_t>(holder->GetId() >> 32));
        }));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front() << " of " << log.lines.size();

        EXPECT_TRUE(loaded);
        EXPECT_NE(read->FindComponent(TestWorld::ClassName(), 0), nullptr);
        ExpectWhole(read.get(), names, n);

        EXPECT_TRUE(merged);
        std::vector<std::string> withExisting{"Existing"};
        withExisting.insert(withExisting.end(), names.begin(), names.end());
        ExpectWhole(appended.get(), withExisting, n);

        ASSERT_EQ(copies->GetChildCount(), 2);
        Container* copy = copies->GetChild(1);
        EXPECT_EQ(copyId, static_cast<int64_t>(copy->GetId()));
        ExpectWhole(copy, names, n);

        for (Container* top : {scene.get(), read.get(), appended.get(), holder, copy}) {
            Dismantle(top);
        }
    }
}

namespace {

// A component whose OnLoaded notes its object's name, in the order the calls come.
class OrderComponent : public ValueComponent {
public:
    InternString GetClassName() const override { return ClassName(); }
    bool IsKindOf(InternString n) const override { return n == ClassName() || ValueComponent::IsKindOf(n); }
    static InternString ClassName() {
        static const InternString name("OrderComponent");
        return name;
    }
    static bool IsKindOfClass(InternString n) { return n == ClassName() || ValueComponent::IsKindOfClass(n); }
    static ComponentBase* Create() { return new OrderComponent; }
    void OnLoaded() override {
        ValueComponent::OnLoaded();
        if (owner != nullptr) {
            Seen() += (Seen().empty() ? "" : " ") + std::string(owner->GetName().GetText());
        }
    }
    static std::string& Seen() {
        static std::string seen;
        return seen;
    }
};

}  // namespace

// Each object's components hear OnLoaded when its record ends, with their AfterLoad, and once more
// when the branch it stands in has been read, each object before those below it: the deeper walks
// after every level, which made a branch cost the square of its depth, are not made.
TEST(SceneFileDepthTest, OnLoadedComesAtEachRecordsEndAndOnceInItsBranchAfterTheBranchIsRead) {
    RegisterTestClasses();
    static const bool registered = [] {
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            OrderComponent::ClassName(), &OrderComponent::Create, &OrderComponent::IsKindOfClass,
            InternString("Test"));
        return true;
    }();
    ASSERT_TRUE(registered);
    std::unique_ptr<Container> scene(NewRoot());
    for (Container* node : {scene.get(), AddNamedChild(scene.get(), "Before")}) {
        node->CreateComponent(OrderComponent::ClassName());
    }
    Container* node = AddNamedChild(scene.get(), "Chain");
    node->CreateComponent(OrderComponent::ClassName());
    for (const char* name : {"L1", "L2", "L3"}) {
        node = AddNamedChild(node, name);
        node->CreateComponent(OrderComponent::ClassName());
    }
    AddNamedChild(scene.get(), "After")->CreateComponent(OrderComponent::ClassName());
    scene->Rename("root");
    const std::vector<uint8_t> bytes = SaveToBytes(*scene);

    OrderComponent::Seen().clear();
    std::unique_ptr<Container> read(NewRoot());
    ASSERT_TRUE(LoadFromBytes(*read, bytes));
    EXPECT_EQ(OrderComponent::Seen(), "Before Before L3 L2 L1 Chain Chain L1 L2 L3 After After root");
    Container* deepest = Deepest(read.get());
    ASSERT_NE(deepest, nullptr);
    auto* values = static_cast<ValueComponent*>(deepest->FindComponent(OrderComponent::ClassName(), 0));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->loads, 2);
    EXPECT_EQ(values->afterLoadOffsets.size(), 1u);
}
