#include "Component/TypeChangedList.h"

#include <atomic>
#include <cstring>

#include "foundation/NodeArena.h"

namespace Tovra {
namespace Component {

namespace {

bool TypeChangedAlwaysTrue(void*, TypeBase*) {
    return true;
}

// Observer functions by the small index an inline entry keeps: an open-addressed table that only
// grows, so an index, once given, names the same function for the process's life. Lock-free: lists
// are filled on loading threads too. Few distinct functions ever observe values; past the probe limit
// a list keeps its entries in a block instead.
constexpr int kFunctionIndexBits = 12;
constexpr int kFunctionSlots = 1 << kFunctionIndexBits;
constexpr int kFunctionProbes = 64;
std::atomic<TypeChangedList::Function> changedFunctionSlots[kFunctionSlots];

int ChangedFunctionIndex(TypeChangedList::Function function) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(function);
    const int start = static_cast<int>((address >> 4) ^ (address >> 16)) & (kFunctionSlots - 1);
    for (int probe = 0; probe < kFunctionProbes; ++probe) {
        const int slot = (start + probe) & (kFunctionSlots - 1);
        TypeChangedList::Function held = changedFunctionSlots[slot].load(std::memory_order_acquire);
        if (held == nullptr &&
            changedFunctionSlots[slot].compare_exchange_strong(held, function, std::memory_order_acq_rel)) {
            return slot;
        }
        if (held == function) {
            return slot;
        }
    }
    return -1;
}

// Word layout of an inline entry: bit 0 the tag, then the function's index, then the context.
constexpr int kContextShift = 1 + kFunctionIndexBits;
constexpr uintptr_t kFunctionIndexMask = (uintptr_t(1) << kFunctionIndexBits) - 1;

}  // namespace

uintptr_t TypeChangedList::InlineWord(void* context, Function function) {
    static_assert(sizeof(uintptr_t) == 8, "an inline entry needs a 64-bit word");
    const uintptr_t address = reinterpret_cast<uintptr_t>(context);
    if (function == nullptr || (address >> (64 - kContextShift)) != 0) {
        return 0;
    }
    const int index = ChangedFunctionIndex(function);
    if (index < 0) {
        return 0;
    }
    return kInlineTag | (static_cast<uintptr_t>(index) << 1) | (address << kContextShift);
}

TypeChangedList::Entry TypeChangedList::InlineEntry() const {
    const size_t index = (word >> 1) & kFunctionIndexMask;
    return Entry{reinterpret_cast<void*>(word >> kContextShift),
                 changedFunctionSlots[index].load(std::memory_order_relaxed)};
}

TypeChangedList::Block* TypeChangedList::NewBlock(int capacity) const {
    static_assert(sizeof(Block) % alignof(Entry) == 0, "the entries follow the header aligned");
    const size_t bytes = sizeof(Block) + sizeof(Entry) * static_cast<size_t>(capacity);
    // Values with two or more observers: during a scene load their blocks sit beside the node.
    Block* block = static_cast<Block*>(Memory::AllocateNode(bytes));
    block->capacity = capacity;
    block->count = 0;
    block->missedCount = 0;
    block->enabled = true;
    if (HasBlock()) {
        const Block* old = AsBlock();
        block->count = old->count;
        block->missedCount = old->missedCount;
        block->enabled = old->enabled;
        std::memcpy(block->Entries(), const_cast<Block*>(old)->Entries(), sizeof(Entry) * old->count);
    } else if (IsInline()) {
        block->count = 1;
        block->Entries()[0] = InlineEntry();
    }
    return block;
}

void TypeChangedList::SetEnabled(bool on) {
    if (!HasBlock()) {
        if (on) {
            return;
        }
        word = reinterpret_cast<uintptr_t>(NewBlock(IsInline() ? 1 : 0));
    }
    AsBlock()->enabled = on;
}

void TypeChangedList::ClearMissedCount() {
    if (HasBlock()) {
        AsBlock()->missedCount = 0;
    }
}

TypeChangedList::~TypeChangedList() {
    if (HasBlock()) {
        Memory::ReleaseNode(AsBlock());
    }
}

void TypeChangedList::Add(void* context, Function function) {
    if (word == 0) {
        word = InlineWord(context, function);
        if (word != 0) {
            return;
        }
    }
    if (!HasBlock() || AsBlock()->count == AsBlock()->capacity) {
        const int capacity = !HasBlock() || AsBlock()->capacity == 0 ? 2 : AsBlock()->capacity * 2;
        Block* grown = NewBlock(capacity);
        if (HasBlock()) {
            Memory::ReleaseNode(AsBlock());
        }
        word = reinterpret_cast<uintptr_t>(grown);
    }
    Block* block = AsBlock();
    block->Entries()[block->count++] = Entry{context, function};
}

void TypeChangedList::AddContext(void* context) {
    Add(context, &TypeChangedAlwaysTrue);
}

bool TypeChangedList::Remove(void* context) {
    if (IsInline()) {
        if (InlineEntry().context != context) {
            return false;
        }
        word = 0;
        return true;
    }
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        Block* block = AsBlock();
        if (block->Entries()[i].context == context) {
            std::memmove(&block->Entries()[i], &block->Entries()[i + 1], sizeof(Entry) * (count - 1 - i));
            --block->count;
            return true;
        }
    }
    return false;
}

bool TypeChangedList::Invoke(TypeBase* value) {
    if (IsInline()) {
        const Entry entry = InlineEntry();
        return entry.function(entry.context, value);
    }
    if (!IsEnabled()) {
        ++AsBlock()->missedCount;
        return false;
    }
    const int n = GetCount();
    bool result = true;
    // An observer may add or remove entries while it runs: the block is read afresh for each call and
    // never past the live entries.
    for (int i = 0; i < n && result && i < GetCount(); ++i) {
        const Entry entry = AsBlock()->Entries()[i];
        result = entry.function(entry.context, value);
    }
    ClearMissedCount();
    return result;
}

int TypeChangedList::GetCount() const {
    if (IsInline()) {
        return 1;
    }
    return word != 0 ? AsBlock()->count : 0;
}

}  // namespace Component
}  // namespace Tovra
