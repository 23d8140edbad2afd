#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CallbackList.h"
#include "foundation/NodeArena.h"

namespace {

using Tovra::Memory::AllocateNode;
using Tovra::Memory::IsArenaNode;
using Tovra::Memory::LiveArenaNodeCount;
using Tovra::Memory::LiveNodeChunkCount;
using Tovra::Memory::NodeArenaScope;
using Tovra::Memory::ReleaseNode;

// Nodes of the given sizes made in one scope that announced `announced` nodes; each is filled
// with its own byte so that overlapping nodes show.
std::vector<void*> MakeNodes(int64_t announced, const std::vector<size_t>& sizes) {
    std::vector<void*> nodes;
    NodeArenaScope scope;
    NodeArenaScope::ExpectNodes(announced);
    for (size_t i = 0; i < sizes.size(); ++i) {
        NodeArenaScope::NodeStarted();
        void* node = AllocateNode(sizes[i]);
        std::memset(node, static_cast<int>(i & 0xFF), sizes[i]);
        nodes.push_back(node);
    }
    return nodes;
}

bool NodesKeptTheirBytes(const std::vector<void*>& nodes, const std::vector<size_t>& sizes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(nodes[i]);
        for (size_t b = 0; b < sizes[i]; ++b) {
            if (bytes[b] != static_cast<unsigned char>(i & 0xFF)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(NodeArenaTest, WhereNodesComeFromAndWhenTheirChunksGo) {
    struct Case {
        const char* name;
        int64_t announced;
        std::vector<size_t> sizes;
        bool fromChunks;
        // Indices released in this order; every node is released in the end.
        std::vector<size_t> releaseOrder;
    };
    const std::vector<size_t> mixed = {920, 1712, 48, 64, 920, 1712, 48, 8, 1, 4000};
    const std::vector<size_t> many(3000, 1712);  // more than one chunk's guess
    std::vector<size_t> backwards;
    for (size_t i = many.size(); i-- > 0;) {
        backwards.push_back(i);
    }
    const Case cases[] = {
        {"a small load stays on malloc", NodeArenaScope::kSmallestLoad - 1, mixed, false, {}},
        {"a large load fills chunks, released in order", 1000, mixed, true, {}},
        {"released last first", 1000, mixed, true, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"released from the middle out", 1000, mixed, true, {5, 4, 6, 3, 7, 2, 8, 1, 9, 0}},
        {"a load that outgrows its chunk", 100, many, true, backwards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int chunksBefore = LiveNodeChunkCount();
        const int64_t arenaNodesBefore = LiveArenaNodeCount();
        std::vector<void*> nodes = MakeNodes(c.announced, c.sizes);
        ASSERT_EQ(nodes.size(), c.sizes.size());
        EXPECT_TRUE(NodesKeptTheirBytes(nodes, c.sizes));
        for (void* node : nodes) {
            EXPECT_EQ(IsArenaNode(node), c.fromChunks);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 16, 0u);
        }
        if (c.fromChunks) {
            EXPECT_GT(LiveNodeChunkCount(), chunksBefore);
            EXPECT_EQ(LiveArenaNodeCount(), arenaNodesBefore + static_cast<int64_t>(nodes.size()));
        } else {
            EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
        }
        std::vector<size_t> order = c.releaseOrder;
        if (order.empty()) {
            for (size_t i = 0; i < nodes.size(); ++i) {
                order.push_back(i);
            }
        }
        // A chunk stays while any node in it lives; the nodes still alive keep their bytes.
        for (size_t step = 0; step < order.size(); ++step) {
            ReleaseNode(nodes[order[step]]);
            nodes[order[step]] = nullptr;
            if (step + 1 < order.size() && c.fromChunks) {
                EXPECT_GT(LiveNodeChunkCount(), chunksBefore);
            }
        }
        EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
        EXPECT_EQ(LiveArenaNodeCount(), arenaNodesBefore);
    }
}

TEST(NodeArenaTest, AChunkBeingFilledOutlivesItsNodesUntilTheLoadEnds) {
    const int chunksBefore = LiveNodeChunkCount();
    {
        NodeArenaScope scope;
        NodeArenaScope::ExpectNodes(500);
        void* first = AllocateNode(1000);
        ASSERT_TRUE(IsArenaNode(first));
        ReleaseNode(first);
        // The load goes on filling the same chunk after its only node went.
        EXPECT_EQ(LiveNodeChunkCount(), chunksBefore + 1);
        void* second = AllocateNode(1000);
        EXPECT_TRUE(IsArenaNode(second));
        EXPECT_EQ(LiveNodeChunkCount(), chunksBefore + 1);
        ReleaseNode(second);
    }
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
}

TEST(NodeArenaTest, NodesOutsideAScopeAndInAnInnerScopeFollowTheOuterLoad) {
    const int chunksBefore = LiveNodeChunkCount();
    void* outside = AllocateNode(256);
    EXPECT_FALSE(IsArenaNode(outside));
    void* inner = nullptr;
    void* afterInner = nullptr;
    {
        NodeArenaScope outer;
        NodeArenaScope::ExpectNodes(200);
        {
            // A load inside a load (a prefab read by a loading component) joins the outer one.
            NodeArenaScope nested;
            inner = AllocateNode(256);
        }
        afterInner = AllocateNode(256);
    }
    EXPECT_TRUE(IsArenaNode(inner));
    EXPECT_TRUE(IsArenaNode(afterInner));
    void* later = AllocateNode(256);
    EXPECT_FALSE(IsArenaNode(later));
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore + 1);
    for (void* node : {outside, inner, afterInner, later}) {
        ReleaseNode(node);
    }
    ReleaseNode(nullptr);
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
    // Announcements without an open scope change nothing.
    NodeArenaScope::ExpectNodes(1000000);
    NodeArenaScope::NodeStarted();
    void* alone = AllocateNode(64);
    EXPECT_FALSE(IsArenaNode(alone));
    ReleaseNode(alone);
}

TEST(NodeArenaTest, AHostileAnnouncementCostsNoMoreThanTheNodesMade) {
    // A file may announce far more children than it holds: chunks are capped, and only what
    // nodes use is ever touched.
    const int chunksBefore = LiveNodeChunkCount();
    std::vector<void*> nodes;
    {
        NodeArenaScope scope;
        NodeArenaScope::ExpectNodes(INT64_C(1) << 40);
        for (int i = 0; i < 10; ++i) {
            nodes.push_back(AllocateNode(2000));
        }
        // A node larger than a chunk is worth comes from malloc.
        nodes.push_back(AllocateNode(size_t(40) << 20));
    }
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore + 1);
    EXPECT_FALSE(IsArenaNode(nodes.back()));
    for (void* node : nodes) {
        ReleaseNode(node);
    }
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
}

namespace {

struct ObserverLog {
    std::string calls;
};

bool LogA(void* context, int value) {
    static_cast<ObserverLog*>(context)->calls += "a" + std::to_string(value);
    return true;
}

bool LogBAndStop(void* context, int value) {
    static_cast<ObserverLog*>(context)->calls += "b" + std::to_string(value);
    return false;
}

}  // namespace

TEST(OnDemandCallbackListTest, BehavesAsACallbackListWithoutOneUntilTheFirstAdd) {
    Tovra::DataCollection::OnDemandCallbackList<int> list;
    ObserverLog first, second;
    EXPECT_TRUE(list.Invoke(1));  // nobody to ask: as an empty list answers
    EXPECT_FALSE(list.Remove(&first));
    EXPECT_EQ(list.GetCount(), 0);
    list.Clear();

    list.Add(&first, &LogA);
    list.Add(&second, &LogBAndStop);
    list.Add(&first, &LogA);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.Invoke(2));
    EXPECT_EQ(first.calls, "a2");
    EXPECT_EQ(second.calls, "b2");
    EXPECT_TRUE(list.Remove(&second));
    EXPECT_TRUE(list.Invoke(3));
    EXPECT_EQ(first.calls, "a2a3a3");

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Invoke(4));
    list.AddContext(&first);
    EXPECT_TRUE(list.Invoke(5));
    EXPECT_EQ(first.calls, "a2a3a3");
}

// A load that announces its nodes one at a time, as a deep branch does (each level its one child),
// takes a few chunks, each twice the one before, not one of the smallest size for every few nodes:
// 20,000 nodes of 1,712 bytes fill some 130 chunks of 256 KiB, or 8 that double.
TEST(NodeArenaTest, NodesAnnouncedOneAtATimeTakeFewChunks) {
    const int chunksBefore = LiveNodeChunkCount();
    std::vector<void*> nodes;
    {
        NodeArenaScope scope;
        for (int i = 0; i < 20000; ++i) {
            NodeArenaScope::ExpectNodes(1);
            NodeArenaScope::NodeStarted();
            nodes.push_back(AllocateNode(1712));
        }
    }
    EXPECT_TRUE(IsArenaNode(nodes.back()));
    EXPECT_LE(LiveNodeChunkCount() - chunksBefore, 12);
    for (void* node : nodes) {
        ReleaseNode(node);
    }
    EXPECT_EQ(LiveNodeChunkCount(), chunksBefore);
}
