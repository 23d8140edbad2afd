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

TypeChangedList::Block* TypeChangedList::NewBlock(int capacity, const Block* old) {
    static_assert(sizeof(Block) % alignof(Entry) == 0, "the entries follow the header aligned");
    const size_t bytes = sizeof(Block) + sizeof(Entry) * static_cast<size_t>(capacity);
    // Many node values have observers: during a scene load their blocks sit beside the node.
    Block* block = static_cast<Block*>(Memory::AllocateNode(bytes));
    block->capacity = capacity;
    block->count = old != nullptr ? old->count : 0;
    block->missedCount = old != nullptr ? old->missedCount : 0;
    block->enabled = old != nullptr ? old->enabled : true;
    if (old != nullptr && old->count > 0) {
        std::memcpy(block->Entries(), const_cast<Block*>(old)->Entries(), sizeof(Entry) * old->count);
    }
    return block;
}

void TypeChangedList::SetEnabled(bool on) {
    if (block == nullptr) {
        if (on) {
            return;
        }
        block = NewBlock(0, nullptr);
    }
    block->enabled = on;
}

void TypeChangedList::ClearMissedCount() {
    if (block != nullptr) {
        block->missedCount = 0;
    }
}

TypeChangedList::~TypeChangedList() {
    Memory::ReleaseNode(block);
}

void TypeChangedList::Add(void* context, Function function) {
    if (block == nullptr || block->count == block->capacity) {
        const int capacity = block == nullptr || block->capacity == 0 ? 2 : block->capacity * 2;
        Block* grown = NewBlock(capacity, block);
        Memory::ReleaseNode(block);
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
    if (!IsEnabled()) {
        ++block->missedCount;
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
    ClearMissedCount();
    return result;
}

int TypeChangedList::GetCount() const {
    return block != nullptr ? block->count : 0;
}

}  // namespace Component
}  // namespace Tovra
