#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/Array.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace DataCollection {

// An array kept ordered by key and searched by bisection. Storage is an Array or an
// InstanceArray of Value; concrete classes say how to get and compare keys.
template <class Key, class Value, class Storage>
class SortedArrayBase : public Storage {
public:
    virtual ~SortedArrayBase() {}

    virtual Key KeyOf(const Value& element) const = 0;
    // Negative, zero or positive as elementKey orders before, equal to or after key.
    virtual int CompareKeys(Key elementKey, Key key) const = 0;

    virtual int IndexOf(Key key) const {
        if (this->count <= 0)
            return -1;
        int index = -1;
        Value element{};
        return Search(key, 0, this->count - 1, index, element) ? index : -1;
    }

    // Bisection over lo..hi inclusive: true with the position of an equal key, or false with
    // the position at which the key is to be inserted. element is the last one compared.
    bool Search(Key key, int lo, int hi, int& index, Value& element) const {
        while (lo != hi) {
            const int mid = (lo + hi) / 2;
            element = this->data[mid];
            const int c = CompareKeys(KeyOf(element), key);
            if (c == 0) {
                index = mid;
                return true;
            }
            if (c < 0) {
                lo = mid + 1;
            } else {
                if (mid == lo) {
                    index = mid;
                    return false;
                }
                hi = mid;
            }
        }
        element = this->data[lo];
        const int c = CompareKeys(KeyOf(element), key);
        if (c == 0) {
            index = lo;
            return true;
        }
        index = c < 0 ? hi + 1 : hi;
        return false;
    }

    // Inserts at the bisection's position; an equal key is not refused and goes in front of
    // the equal element that the bisection met.
    int Add(Value value) {
        int index = 0;
        if (this->count > 0) {
            Value element{};
            Search(KeyOf(value), 0, this->count - 1, index, element);
        }
        if (index >= this->count) {
            Storage::Add(value);
        } else {
            Storage::InsertAt(index, value);
        }
        return index;
    }

    void Remove(Value value) {
        if (this->count <= 0)
            return;
        int index = -1;
        Value element{};
        if (Search(KeyOf(value), 0, this->count - 1, index, element))
            Storage::RemoveAt(index);
    }
};

template <class Key, class Value>
class SortedArray : public SortedArrayBase<Key, Value, Array<Value>> {};

// Owns its elements (Value is a pointer type).
template <class Key, class Value>
class SortedInstanceArray : public SortedArrayBase<Key, Value, InstanceArray<Value>> {};

inline int CompareTextKeys(const char* a, const char* b) {
    const int c = std::strcmp(a ? a : "", b ? b : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Keyed by a C text, compared byte by byte as unsigned bytes; KeyOf is the concrete class's.
template <class Value>
class StringSortedArray : public SortedArray<const char*, Value> {
public:
    int CompareKeys(const char* elementKey, const char* key) const override {
        return CompareTextKeys(elementKey, key);
    }
};

template <class Value>
class StringSortedInstanceArray : public SortedInstanceArray<const char*, Value> {
public:
    int CompareKeys(const char* elementKey, const char* key) const override {
        return CompareTextKeys(elementKey, key);
    }
};

template <class P>
class PointerSortedArray;

// Sorted by the address of the elements themselves.
template <class T>
class PointerSortedArray<T*> : public SortedArray<T*, T*> {
public:
    T* KeyOf(T* const& element) const override { return element; }
    int CompareKeys(T* elementKey, T* key) const override {
        const auto a = reinterpret_cast<std::uintptr_t>(elementKey);
        const auto b = reinterpret_cast<std::uintptr_t>(key);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};

}  // namespace DataCollection
}  // namespace Tovra
