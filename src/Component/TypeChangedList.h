#pragma once

#include <cstdint>

namespace Tovra {
namespace Component {

class TypeBase;

// The change observers of one value (context, function), called in order until one returns false;
// invocations while disabled are counted. Most values never get an observer and are never disabled:
// the list is one word until then. Most of the rest have one observer, which the word holds itself
// (the context's address beside a small index of its function); a second observer, or switching the
// list off, moves the entries and the switch into one block.
class TypeChangedList {
public:
    using Function = bool (*)(void* context, TypeBase* value);

    TypeChangedList() noexcept {}
    ~TypeChangedList();
    TypeChangedList(const TypeChangedList&) = delete;
    TypeChangedList& operator=(const TypeChangedList&) = delete;

    void Add(void* context, Function function);
    void AddContext(void* context);
    bool Remove(void* context);
    bool Invoke(TypeBase* value);
    int GetCount() const;

    // While disabled, Invoke calls nobody and counts the call; an enabled Invoke resets the count.
    void SetEnabled(bool on);
    bool IsEnabled() const { return !HasBlock() || AsBlock()->enabled; }
    int GetMissedCount() const { return HasBlock() ? AsBlock()->missedCount : 0; }
    void ClearMissedCount();

    // Whether the entries live in a block of their own (for tests: one observer needs none).
    bool HasBlock() const { return word != 0 && (word & kInlineTag) == 0; }

private:
    struct Entry {
        void* context;
        Function function;
    };
    // The entries follow the block's header in the same allocation.
    struct Block {
        int count;
        int capacity;
        int missedCount;
        bool enabled;
        Entry* Entries() { return reinterpret_cast<Entry*>(this + 1); }
    };
    // A block with room for capacity entries that carries over the list's entries and switch.
    Block* NewBlock(int capacity) const;
    Block* AsBlock() const { return reinterpret_cast<Block*>(word); }
    bool IsInline() const { return (word & kInlineTag) != 0; }
    Entry InlineEntry() const;
    // The word for one entry, or 0 when the context or the function does not fit it.
    static uintptr_t InlineWord(void* context, Function function);

    // 0: no observer, no switch. Tagged: one observer held in the word. Otherwise the block's address
    // (blocks are 16-byte aligned, so the tag bit is free).
    static constexpr uintptr_t kInlineTag = 1;
    uintptr_t word = 0;
};

}  // namespace Component
}  // namespace Tovra
