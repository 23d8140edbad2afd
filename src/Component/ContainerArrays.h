#pragma once

#include "foundation/InstanceArray.h"
#include "foundation/List.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Component {

class Container;
class ContainerComponent;

// Owning array of a container's components in the order they were added.
typedef DataCollection::InstanceArray<ContainerComponent*> ComponentArray;

// Owning array of child containers in the order they were added (a loaded file's in its order).
typedef DataCollection::InstanceArray<Container*> ContainerInstanceArray;

// Containers held without owning them.
typedef DataCollection::Array<Container*, Container*> ContainerPointerArray;

// Non-owning index of the same children, kept sorted by Name text for lookups.
class ContainerSortedArray : public DataCollection::StringSortedArray<Container*> {
public:
    const char* KeyOf(Container* const& child) const override;
};

typedef DataCollection::InstanceList<Container*> ContainerInstanceList;

}  // namespace Component
}  // namespace Tovra
