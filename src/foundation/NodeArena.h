#pragma once
// Memory for the nodes of a scene load. A scene of thousands of containers and components made one
// malloc at a time spends much of its load first touching scattered pages; while a load scope is
// open on a thread, its nodes come instead from a few large chunks (huge pages where the kernel
// allows them), sized from the child counts the file announces. Nodes are still deleted one by one
// (Destroy, reload, merge, scripts): each knows its chunk, and a chunk is freed when its last node
// goes and no load fills it any more.
#include <cstddef>
#include <cstdint>

namespace Tovra {
namespace Memory {

// The allocation of every scene node (the class-level operator new and delete of the node base).
// Outside a load scope, and for small loads, this is malloc with a small header.
void* AllocateNode(size_t size);
void ReleaseNode(void* node) noexcept;

// Chunks alive in the process (held by a load or by a node in them); 0 once every node made by a
// load is gone.
int LiveNodeChunkCount();
// Nodes alive in chunks, over all chunks.
int64_t LiveArenaNodeCount();
// The bytes those nodes take in their chunks, headers included: what the chunks hold whatever
// pages back them.
int64_t LiveArenaNodeBytes();
// Whether this node's memory came from a chunk (for tests).
bool IsArenaNode(const void* node);

// Opens a load's arena on this thread for its lifetime; a scope opened inside another one leaves
// the outer arena in charge. Chunks are made only once the announced nodes reach kSmallestLoad, so
// a load of a few nodes stays on malloc.
class NodeArenaScope {
public:
    static constexpr int64_t kSmallestLoad = 64;

    NodeArenaScope();
    ~NodeArenaScope();
    NodeArenaScope(const NodeArenaScope&) = delete;
    NodeArenaScope& operator=(const NodeArenaScope&) = delete;

    // The file announced this many more nodes (a container's child count, already bounded by the
    // bytes left in the file); no-op without an open scope.
    static void ExpectNodes(int64_t count);
    // One announced node is being made now; no-op without an open scope.
    static void NodeStarted();

private:
    bool owner;
};

}  // namespace Memory
}  // namespace Tovra
