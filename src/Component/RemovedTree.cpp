#include "Component/RemovedTree.h"

#include "Component/Container.h"

namespace Tovra {
namespace Component {

bool IsInRemovedTree(Container* container) {
    // The removal and the end mark what lies below, so no walk up is needed.
    return container != nullptr &&
           (container->IsRemoved() || container->IsEnding() || container->IsUnderRemoved());
}

}  // namespace Component
}  // namespace Tovra
