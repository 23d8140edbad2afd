#pragma once

namespace Tovra {
namespace Component {

class TypeBase;

// The change observers of one value (context, function), called in order until one returns false;
// invocations while disabled are counted in missedCount. Most values never get an observer: the list
// is one pointer until the first is added, and its entries then share one block.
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

    bool enabled = true;
    int missedCount = 0;

private:
    struct Entry {
        void* context;
        Function function;
    };
    // The entries follow the block's header in the same allocation.
    struct Block {
        int count;
        int capacity;
        Entry* Entries() { return reinterpret_cast<Entry*>(this + 1); }
    };
    static Block* NewBlock(int capacity);

    Block* block = nullptr;
};

}  // namespace Component
}  // namespace Tovra
