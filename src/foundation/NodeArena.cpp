#include "foundation/NodeArena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VL_NODE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_NODE_ARENA_ASAN 1
#endif
#endif
#ifdef VL_NODE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace Tovra {
namespace Memory {

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallestChunk = size_t(256) << 10;
constexpr size_t kLargestChunk = size_t(64) << 20;
// Bytes per announced node before the load has made one: a container with a transform group.
constexpr size_t kFirstGuessPerNode = 4096;

struct Chunk {
    // Nodes in the chunk, plus one while a load still fills it.
    std::atomic<int64_t> holds;
    size_t mapped;
    char* next;
    char* end;
};

// Before every node: its chunk (null when it came from malloc) and its size. Keeps nodes aligned
// as malloc would.
struct alignas(16) NodeHeader {
    Chunk* chunk;
    size_t size;
};
static_assert(sizeof(NodeHeader) == 16, "a node header is 16 bytes");

constexpr size_t kChunkHeader = (sizeof(Chunk) + 15) & ~size_t(15);

std::atomic<int> liveChunks{0};
std::atomic<int64_t> liveArenaNodes{0};

struct Arena {
    Chunk* current = nullptr;
    int64_t expected = 0;  // announced nodes not yet started
    int64_t started = 0;   // announced nodes started so far
    size_t nodeBytes = 0;  // bytes of every node made while the scope is open
    size_t lastChunk = 0;  // bytes of the chunk made last
};

thread_local Arena threadArena;
thread_local Arena* active = nullptr;

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

void Poison(const void* start, size_t bytes) {
#ifdef VL_NODE_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}

void Unpoison(const void* start, size_t bytes) {
#ifdef VL_NODE_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}

Chunk* NewChunk(size_t wanted) {
    size_t bytes = wanted < kSmallestChunk ? kSmallestChunk : wanted > kLargestChunk ? kLargestChunk : wanted;
    const bool huge = bytes >= kHugePage;
    bytes = RoundUp(bytes, huge ? kHugePage : kPage);
    // Huge pages need a 2 MiB aligned range: map a little more and give back both ends.
    const size_t mapBytes = huge ? bytes + kHugePage : bytes;
    void* mapped =
        mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    char* base = static_cast<char*>(mapped);
    if (huge) {
        char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(base), kHugePage));
        if (aligned > base) {
            munmap(base, static_cast<size_t>(aligned - base));
        }
        const size_t tail = static_cast<size_t>(base + mapBytes - (aligned + bytes));
        if (tail > 0) {
            munmap(aligned + bytes, tail);
        }
        base = aligned;
        // Refused where the kernel has no transparent huge pages; small pages do then.
        madvise(base, bytes, MADV_HUGEPAGE);
    }
    Chunk* chunk = new (base) Chunk;
    chunk->holds.store(1, std::memory_order_relaxed);
    chunk->mapped = bytes;
    chunk->next = base + kChunkHeader;
    chunk->end = base + bytes;
#ifdef VL_NODE_ARENA_ASAN
    // Pointers held only by nodes in the chunk keep what they point at alive for the leak checker.
    __lsan_register_root_region(base, bytes);
#endif
    Poison(chunk->next, static_cast<size_t>(chunk->end - chunk->next));
    liveChunks.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void FreeChunk(Chunk* chunk) {
    void* base = chunk;
    const size_t bytes = chunk->mapped;
#ifdef VL_NODE_ARENA_ASAN
    __lsan_unregister_root_region(base, bytes);
#endif
    Unpoison(base, bytes);
    chunk->~Chunk();
    munmap(base, bytes);
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
}

void DropHold(Chunk* chunk) {
    if (chunk->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        FreeChunk(chunk);
    }
}

void* TakeFromArena(Arena& arena, size_t size) {
    const size_t need = sizeof(NodeHeader) + RoundUp(size, 16);
    if (need > kLargestChunk / 4) {
        return nullptr;  // a block this large would keep a chunk alive on its own
    }
    Chunk* chunk = arena.current;
    if (chunk == nullptr || static_cast<size_t>(chunk->end - chunk->next) < need) {
        if (chunk == nullptr && arena.expected + arena.started < NodeArenaScope::kSmallestLoad) {
            return nullptr;
        }
        // Room for the nodes still announced, at what each has cost so far.
        const size_t perNode =
            arena.started > 0 ? arena.nodeBytes / static_cast<size_t>(arena.started) + 2 * sizeof(NodeHeader)
                              : kFirstGuessPerNode;
        const size_t announced = static_cast<size_t>(arena.expected > 0 ? arena.expected : 0) + 1;
        size_t wanted = announced < kLargestChunk / perNode ? announced * perNode : kLargestChunk;
        // A load that announces its nodes a few at a time (a deep branch, each level announcing its
        // one child) still takes few chunks: each at least twice the one before.
        if (wanted < 2 * arena.lastChunk) {
            wanted = 2 * arena.lastChunk;
        }
        Chunk* fresh = NewChunk(kChunkHeader + (wanted > need ? wanted : need));
        if (fresh == nullptr) {
            return nullptr;
        }
        if (chunk != nullptr) {
            DropHold(chunk);
        }
        arena.current = chunk = fresh;
        arena.lastChunk = fresh->mapped;
    }
    NodeHeader* header = reinterpret_cast<NodeHeader*>(chunk->next);
    chunk->next += need;
    Unpoison(header, need);
    header->chunk = chunk;
    header->size = size;
    chunk->holds.fetch_add(1, std::memory_order_relaxed);
    liveArenaNodes.fetch_add(1, std::memory_order_relaxed);
    return header + 1;
}

}  // namespace

void* AllocateNode(size_t size) {
    if (Arena* arena = active) {
        arena->nodeBytes += size;
        if (void* node = TakeFromArena(*arena, size)) {
            return node;
        }
    }
    void* memory = std::malloc(sizeof(NodeHeader) + size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    NodeHeader* header = static_cast<NodeHeader*>(memory);
    header->chunk = nullptr;
    header->size = size;
    return header + 1;
}

void ReleaseNode(void* node) noexcept {
    if (node == nullptr) {
        return;
    }
    NodeHeader* header = static_cast<NodeHeader*>(node) - 1;
    Chunk* chunk = header->chunk;
    if (chunk == nullptr) {
        std::free(header);
        return;
    }
    liveArenaNodes.fetch_sub(1, std::memory_order_relaxed);
#ifdef VL_NODE_ARENA_ASAN
    // Stale pointers in a dead node must not keep anything alive for the leak checker, and any
    // later use of the node is reported.
    const size_t bytes = sizeof(NodeHeader) + RoundUp(header->size, 16);
    std::memset(static_cast<void*>(header), 0, bytes);
    Poison(header, bytes);
#endif
    DropHold(chunk);
}

int LiveNodeChunkCount() {
    return liveChunks.load(std::memory_order_relaxed);
}

int64_t LiveArenaNodeCount() {
    return liveArenaNodes.load(std::memory_order_relaxed);
}

bool IsArenaNode(const void* node) {
    return node != nullptr && (static_cast<const NodeHeader*>(node) - 1)->chunk != nullptr;
}

NodeArenaScope::NodeArenaScope() : owner(active == nullptr) {
    if (owner) {
        threadArena = Arena();
        active = &threadArena;
    }
}

NodeArenaScope::~NodeArenaScope() {
    if (!owner) {
        return;
    }
    Arena& arena = *active;
    active = nullptr;
    if (arena.current != nullptr) {
        DropHold(arena.current);
        arena.current = nullptr;
    }
}

void NodeArenaScope::ExpectNodes(int64_t count) {
    if (active != nullptr && count > 0) {
        active->expected += count;
    }
}

void NodeArenaScope::NodeStarted() {
    if (Arena* arena = active) {
        ++arena->started;
        if (arena->expected > 0) {
            --arena->expected;
        }
    }
}

}  // namespace Memory
}  // namespace Tovra
