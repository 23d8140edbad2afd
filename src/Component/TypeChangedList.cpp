#include "Component/TypeChangedList.h"

#include <cstring>

#include "foundation/NodeArena.h"

namespace Tovra {
namespace Component {

namespace {

bool TypeChangedAlwaysTrue(void*, TypeBase*) {
    return true;
}

}  // namespace

TypeChangedList::Block* TypeChangedList::NewBlock(int capacity) {
    static_assert(sizeof(Block) % alignof(Entry) == 0, "the entries follow the header aligned");
    const size_t bytes = sizeof(Block) + sizeof(Entry) * static_cast<size_t>(capacity);
    // Every node value has observers: during a scene load their blocks sit beside the node.
    return static_cast<Block*>(Memory::AllocateNode(bytes));
}

TypeChangedList::~TypeChangedList() {
    Memory::ReleaseNode(block);
}

void TypeChangedList::Add(void* context, Function function) {
    if (block == nullptr || block->count == block->capacity) {
        const int capacity = block == nullptr ? 2 : block->capacity * 2;
        Block* grown = NewBlock(capacity);
        grown->count = 0;
        if (block != nullptr) {
            std::memcpy(grown->Entries(), block->Entries(), sizeof(Entry) * block->count);
            grown->count = block->count;
            Memory::ReleaseNode(block);
        }
        grown->capacity = capacity;
        block = grown;
    }
    block->Entries()[block->count++] = Entry{context, function};
}

void TypeChangedList::AddContext(void* context) {
    Add(context, &TypeChangedAlwaysTrue);
}

bool TypeChangedList::Remove(void* context) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (block->Entries()[i].context == context) {
            std::memmove(&block->Entries()[i], &block->Entries()[i + 1], sizeof(Entry) * (count - 1 - i));
            --block->count;
            return true;
        }
    }
    return false;
}

bool TypeChangedList::Invoke(TypeBase* value) {
    if (!enabled) {
        ++missedCount;
        return false;
    }
    const int n = GetCount();
    bool result = true;
    // An observer may add or remove entries while it runs: the block is read afresh for each call and
    // never past the live entries.
    for (int i = 0; i < n && result && i < GetCount(); ++i) {
        const Entry entry = block->Entries()[i];
        result = entry.function(entry.context, value);
    }
    missedCount = 0;
    return result;
}

int TypeChangedList::GetCount() const {
    return block != nullptr ? block->count : 0;
}

}  // namespace Component
}  // namespace Tovra
