// The heap layouts that the order tests run the program in are meant to lay objects out in more than
// one address order, or a test that passes in all of them shows nothing about the order. A probe,
// this test program started again in each layout, makes objects as a scene and its set-up script do
// (the decoys made and deleted first) and tells the address order of two objects made in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "app/RegisterEngine.h"
#include "foundation/InstanceArray.h"
#include "foundation/InternString.h"
#include "support/HeapDecoyScript.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace HeapLayoutProbe {

// Set in the probe's environment: the number of decoys to make and delete first.
const char kProbeVariable[] = "VL_HEAP_LAYOUT_PROBE_DECOYS";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The probe's part: decoys switched off and deleted, then two objects; prints which lies lower.
void Probe(int decoys) {
    Tool::RegisterEngine();
    std::unique_ptr<Component::Container> root(new Component::Container());
    root->SetRootContainer(root.get());
    root->CreateComponent(BasicType::InternString("TransformGroup"));
    for (int i = 0; i < decoys; ++i) {
        Component::Container* decoy = ProgramScene::AddObject(root.get(), "Decoy", "0,0,0");
        decoy->CreateComponent(BasicType::InternString("Cube"));
    }
    // In the order made, as the decoy script deletes them.
    while (root->GetChildCount() > 0)
        root->RemoveChildAt(0);
    Component::Container::FlushDeferredDeletes();
    Component::Container* first = ProgramScene::AddObject(root.get(), "First", "0,0,0");
    Component::Container* second = ProgramScene::AddObject(root.get(), "Second", "0,0,0");
    std::printf("Probe order: %s\n", first < second ? "made order" : "reversed");
    std::fflush(stdout);
}

TEST(HeapLayoutProbeTest, TheLayoutsOfTheOrderTestsGiveTwoAddressOrders) {
    if (const char* decoys = std::getenv(kProbeVariable)) {
        Probe(std::atoi(decoys));
        return;
    }
    if (kOwnAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator lays objects out by its own rules, whatever the layout";
    }
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    ASSERT_FALSE(self.empty()) << error.message();
    TestSupport::ScratchFolder scratch;
    std::set<std::string> orders;
    for (const ProgramScene::HeapLayout& layout : ProgramScene::kHeapLayouts) {
        SCOPED_TRACE(layout.name);
        // The probe runs its one case whatever shard the caller is.
        std::vector<std::string> environment = {std::string(kProbeVariable) + "=" + std::to_string(layout.decoys),
                                                "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"};
        if (*layout.environment)
            environment.push_back(layout.environment);
        const TestSupport::Outcome outcome = TestSupport::RunTool(
            self, {"--gtest_filter=HeapLayoutProbeTest.TheLayoutsOfTheOrderTestsGiveTwoAddressOrders"},
            scratch.Get(), environment);
        ASSERT_EQ(0, outcome.status) << outcome.log;
        const std::vector<std::string> said = outcome.Printed("Probe order: [a-z ]+");
        ASSERT_EQ(said.size(), 1u) << outcome.log;
        orders.insert(said[0]);
    }
    EXPECT_EQ(orders.size(), 2u) << "the layouts put two objects made in turn in one address order";
}

}  // namespace HeapLayoutProbe
