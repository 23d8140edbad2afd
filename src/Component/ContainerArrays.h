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

// Owning array of child containers, searched by Name text. Renames do not move entries, so the
// order is the order of insertion at the searched positions.
class ContainerSortedInstanceArray : public DataCollection::StringSortedInstanceArray<Container*> {
public:
    const char* KeyOf(Container* const& child) const override;
};

// Non-owning index of the same children, kept sorted by Name text for lookups.
class ContainerSortedArray : public DataCollection::StringSortedArray<Container*> {
public:
    const char* KeyOf(Container* const& child) const override;
};

typedef DataCollection::InstanceList<Container*> ContainerInstanceList;

}  // namespace Component
}  // namespace Tovra
