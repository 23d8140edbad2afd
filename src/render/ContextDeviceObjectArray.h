#pragma once
// The context's two registries, both ordered by object address and owning none
// of their entries.
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Context {

class ContextObject;
class ContextDeviceObject;

class ContextDeviceObjectArray : public DataCollection::PointerSortedArray<ContextDeviceObject*> {
public:
    ContextDeviceObjectArray() { growFactor = 1.5f; }
    // Releases every entry's GPU resources, last entry first.
    virtual bool ReleaseAll();
    // Restores level by level: kind 0, 1, 2 ... up to the highest kind present,
    // then the entries of negative kind.
    virtual bool RestoreByKind();
};

class ContextObjectArray : public DataCollection::PointerSortedArray<ContextObject*> {
public:
    ContextObjectArray() { growFactor = 1.5f; }
};

}  // namespace Context
}  // namespace Tovra
