#pragma once

namespace Tovra {
namespace Component {

class TypeBase;

// The change observers of one value (context, function), called in order until one returns false;
// invocations while disabled are counted. Most values never get an observer and are never disabled:
// the list is one pointer until then, and its entries and switch then share one block.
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
    bool IsEnabled() const { return block == nullptr || block->enabled; }
    int GetMissedCount() const { return block != nullptr ? block->missedCount : 0; }
    void ClearMissedCount();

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
    // A block with room for capacity entries that carries over the old block's entries and switch.
    static Block* NewBlock(int capacity, const Block* old);

    Block* block = nullptr;
};

}  // namespace Component
}  // namespace Tovra
