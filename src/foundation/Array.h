#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Tovra {
namespace DataCollection {

// Growable contiguous array. The capacity is computed afresh from 5, times the growth
// factor until it holds the requested count (5, 7, 11, 16, 25, ...), and never shrinks.
// ArgT is the type in which the adding operations take an element.
template <class T, class ArgT = const T&>
class Array {
public:
    Array() noexcept {}
    Array(const Array& other) { CopyFrom(other); }
    Array(Array&& other) noexcept { Steal(other); }
    ~Array() { Clear(); }

    Array& operator=(const Array& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            Clear();
            Steal(other);
        }
        return *this;
    }

    void SetCount(int n);
    // Room for n elements without changing the count, so that adding a known number of them
    // allocates once.
    void Reserve(int n);
    int Add(ArgT value);
    void InsertAt(int index, ArgT value);
    void RemoveAt(int index);
    // Takes the first n elements off without moving the rest: their room stays unused until the
    // block is next reallocated, so that emptying an array from its front costs what it held.
    void RemoveFront(int n);
    void Clear();

    T& operator[](int index) { return data[index]; }
    const T& operator[](int index) const { return data[index]; }
    T GetCopyAt(int index) const { return data[index]; }

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    T* GetData() { return data; }
    const T* GetData() const { return data; }

    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

    T* data = nullptr;
    int count = 0;
    int capacity = 0;
    float growFactor = 1.5f;

private:
    // Elements RemoveFront took off the block's front: the block begins that many before data.
    int front = 0;

    static constexpr bool kPlain = std::is_trivially_copyable<T>::value;

    void CopyFrom(const Array& other) {
        growFactor = other.growFactor;
        SetCount(other.count);
        for (int i = 0; i < count; ++i)
            data[i] = other.data[i];
    }
    void Steal(Array& other) {
        data = other.data;
        count = other.count;
        capacity = other.capacity;
        growFactor = other.growFactor;
        front = other.front;
        other.data = nullptr;
        other.count = 0;
        other.capacity = 0;
        other.front = 0;
    }
    static T* Allocate(int n) {
        void* block = std::malloc(sizeof(T) * static_cast<size_t>(n));
        if (!block)
            std::abort();  // nothing in the engine recovers from a failed allocation
        return static_cast<T*>(block);
    }
};

template <class T, class ArgT>
void Array<T, ArgT>::SetCount(int n) {
    if (n < 0)
        n = 0;
    const int oldCount = count;
    T* block = data;
    if (n > capacity) {
        float a = 5.0f;
        if (n > 5) {
            while (static_cast<int>(a) < n)
                a *= growFactor;
        }
        const int newCapacity = static_cast<int>(a);
        block = Allocate(newCapacity);
        const int keep = oldCount < n ? oldCount : n;
        if (data) {
            if (kPlain) {
                std::memcpy(static_cast<void*>(block), static_cast<const void*>(data), sizeof(T) * keep);
            } else {
                for (int i = 0; i < keep; ++i) {
                    new (&block[i]) T(std::move(data[i]));
                    data[i].~T();
                }
            }
        }
        capacity = newCapacity;
    }
    if (!std::is_trivially_destructible<T>::value) {
        for (int i = n; i < oldCount; ++i)
            block[i].~T();
    }
    for (int i = oldCount; i < n; ++i)
        new (&block[i]) T();
    if (block != data) {
        std::free(data - front);
        data = block;
        front = 0;
    }
    count = n;
}

template <class T, class ArgT>
void Array<T, ArgT>::Reserve(int n) {
    if (n <= capacity)
        return;
    T* block = Allocate(n);
    if (data) {
        if (kPlain) {
            std::memcpy(static_cast<void*>(block), static_cast<const void*>(data), sizeof(T) * count);
        } else {
            for (int i = 0; i < count; ++i) {
                new (&block[i]) T(std::move(data[i]));
                data[i].~T();
            }
        }
    }
    std::free(data - front);
    data = block;
    front = 0;
    capacity = n;
}

template <class T, class ArgT>
int Array<T, ArgT>::Add(ArgT value) {
    T copy(value);  // the value may live in this array's block, which SetCount may move
    const int index = count;
    SetCount(count + 1);
    data[index] = std::move(copy);
    return index;
}

template <class T, class ArgT>
void Array<T, ArgT>::InsertAt(int index, ArgT value) {
    T copy(value);
    SetCount(count + 1);
    if (kPlain) {
        std::memmove(static_cast<void*>(data + index + 1), static_cast<const void*>(data + index),
                     sizeof(T) * (count - 1 - index));
    } else {
        for (int i = count - 1; i > index; --i)
            data[i] = std::move(data[i - 1]);
    }
    data[index] = std::move(copy);
}

template <class T, class ArgT>
void Array<T, ArgT>::RemoveAt(int index) {
    if (kPlain) {
        std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + 1),
                     sizeof(T) * (count - 1 - index));
    } else {
        for (int i = index; i < count - 1; ++i)
            data[i] = std::move(data[i + 1]);
    }
    --count;
    data[count].~T();
}

template <class T, class ArgT>
void Array<T, ArgT>::RemoveFront(int n) {
    if (!std::is_trivially_destructible<T>::value) {
        for (int i = 0; i < n; ++i)
            data[i].~T();
    }
    data += n;
    count -= n;
    capacity -= n;
    front += n;
}

template <class T, class ArgT>
void Array<T, ArgT>::Clear() {
    if (!std::is_trivially_destructible<T>::value) {
        for (int i = 0; i < count; ++i)
            data[i].~T();
    }
    std::free(data - front);
    data = nullptr;
    count = 0;
    capacity = 0;
    front = 0;
}

}  // namespace DataCollection
}  // namespace Tovra
