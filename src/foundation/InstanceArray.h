#pragma once

#include "foundation/Array.h"
#include "foundation/List.h"

namespace Tovra {
namespace DataCollection {

// True except while script code runs; owning arrays with a deferred-delete list then queue
// the elements they drop instead of deleting them.
extern bool ImmediateDelete;

template <class P>
class InstanceArray;

// An Array of pointers that owns the pointed-to objects. Null elements are skipped when dropping.
template <class T>
class InstanceArray<T*> : public Array<T*, T*> {
public:
    InstanceArray() {}
    InstanceArray(const InstanceArray&) = delete;
    InstanceArray& operator=(const InstanceArray&) = delete;
    ~InstanceArray() { Clear(); }

    void RemoveAt(int index) {
        Drop(this->data[index]);
        Array<T*, T*>::RemoveAt(index);
    }

    void Clear() {
        for (int i = 0; i < this->count; ++i)
            Drop(this->data[i]);
        Array<T*, T*>::Clear();
    }

    InstanceList<T*>* deferredDeleteList = nullptr;

private:
    void Drop(T* element) {
        if (!element)
            return;
        if (deferredDeleteList && !ImmediateDelete) {
            deferredDeleteList->Add(element);
        } else {
            delete element;
        }
    }
};

}  // namespace DataCollection
}  // namespace Tovra
